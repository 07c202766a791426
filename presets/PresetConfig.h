#pragma once

#include <functional>
#include <string>
#include <vector>

namespace juce
{
class AudioProcessor;
}
namespace vorovi::presets
{
struct PresetRecord;
}

namespace vorovi
{
// How a product describes itself to the preset library: which processor presets capture and set,
// the product code stamped into preset files, the folder name, and optional hooks.
struct PresetConfig
{
    juce::AudioProcessor* processor = nullptr;
    std::string pluginCode;
    std::string productName;
    std::vector<std::string> excludedParameterIds;
    std::function<void()> beforeLoad;
    std::function<void()> afterLoad;
    std::function<bool (const std::string&)> shouldSkipParameter;
    std::function<void (presets::PresetRecord&)> addExtras;
    std::function<void (const presets::PresetRecord&)> applyExtras;
    std::vector<std::string> presetFolders;

    PresetConfig() = default;
    PresetConfig (PresetConfig&& other) noexcept;
    PresetConfig& operator= (PresetConfig&& other) noexcept;
    PresetConfig (const PresetConfig&) = delete;
    PresetConfig& operator= (const PresetConfig&) = delete;
    ~PresetConfig() = default;
};
} // namespace vorovi
