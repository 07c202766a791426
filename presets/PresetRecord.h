#pragma once

#include <string>
#include <vector>

namespace vorovi::presets
{
// One stored parameter: its ID and value (the manager stores normalised values; the file takes any
// finite float).
struct PresetParameter
{
    std::string id;
    float value = 0.0f;

    bool operator== (const PresetParameter&) const = default;
};

// A product's own key and value pair kept beside the parameters; the value is arbitrary bytes.
struct PresetExtra
{
    std::string key;
    std::string value;

    bool operator== (const PresetExtra&) const = default;
};

// One preset in memory, in file order.
struct PresetRecord
{
    std::string product;
    std::string name;
    std::vector<PresetParameter> parameters;
    std::vector<PresetExtra> extras;

    bool operator== (const PresetRecord&) const = default;
};
} // namespace vorovi::presets
