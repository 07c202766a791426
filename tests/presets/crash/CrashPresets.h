#pragma once

#include "presets/PresetFormat.h"

#include <string>

// The two versions of one preset that the saver alternates between. Large enough that a kill often
// lands in the middle of writing one.
namespace vorovi::presets::crash
{
inline std::string crashPresetText (int version)
{
    PresetRecord record { "Do2v", "Crash Test", {}, {} };
    for (int i = 0; i < 4000; ++i)
        record.parameters.push_back (
            { std::string ("param").append (std::to_string (i)), static_cast<float> (version * 10000 + i) });
    std::string text;
    writePreset (record, text);
    return text;
}
} // namespace vorovi::presets::crash
