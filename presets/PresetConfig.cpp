#include "presets/PresetConfig.h"

#include <utility>

namespace vorovi
{
// A moved-from record is left empty, not merely "valid but unspecified", so a manager that took
// it over is the only one holding the hooks.
PresetConfig::PresetConfig (PresetConfig&& other) noexcept
{
    *this = std::move (other);
}

PresetConfig& PresetConfig::operator= (PresetConfig&& other) noexcept
{
    if (this == &other)
        return *this;

    processor = std::exchange (other.processor, nullptr);
    pluginCode = std::exchange (other.pluginCode, {});
    productName = std::exchange (other.productName, {});
    excludedParameterIds = std::exchange (other.excludedParameterIds, {});
    beforeLoad = std::exchange (other.beforeLoad, {});
    afterLoad = std::exchange (other.afterLoad, {});
    shouldSkipParameter = std::exchange (other.shouldSkipParameter, {});
    addExtras = std::exchange (other.addExtras, {});
    applyExtras = std::exchange (other.applyExtras, {});
    presetFolders = std::exchange (other.presetFolders, {});
    return *this;
}
} // namespace vorovi
