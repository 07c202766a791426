#pragma once

// The stored form of a golden render: the magic "EGLD", a format version, the channel count, the
// frame count and the number of meter values (all 32-bit little-endian), then the samples channel
// by channel and the meter values, as 32-bit little-endian floats.

#include "GoldenRenders.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace golden
{
static_assert (std::endian::native == std::endian::little, "golden files are stored little-endian");

inline constexpr char magic[4] { 'E', 'G', 'L', 'D' };
inline constexpr std::uint32_t formatVersion = 1;

inline bool write (const std::string& path, const Render& render)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    const std::uint32_t header[] { formatVersion, static_cast<std::uint32_t> (render.audio.getNumChannels()),
                                   static_cast<std::uint32_t> (render.audio.getNumSamples()),
                                   static_cast<std::uint32_t> (render.meters.size()) };
    out.write (magic, sizeof (magic));
    out.write (reinterpret_cast<const char*> (header), sizeof (header));
    for (int c = 0; c < render.audio.getNumChannels(); ++c)
        out.write (reinterpret_cast<const char*> (render.audio.getReadPointer (c)),
                   static_cast<std::streamsize> (sizeof (float)) * render.audio.getNumSamples());
    out.write (reinterpret_cast<const char*> (render.meters.data()),
               static_cast<std::streamsize> (sizeof (float) * render.meters.size()));
    return static_cast<bool> (out.flush());
}

// Empty when the file is missing, of another format or cut short.
inline std::optional<Render> read (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    char fileMagic[4] {};
    std::uint32_t header[4] {};
    if (! in.read (fileMagic, sizeof (fileMagic)) || std::memcmp (fileMagic, magic, sizeof (magic)) != 0
        || ! in.read (reinterpret_cast<char*> (header), sizeof (header)) || header[0] != formatVersion
        || header[1] > 2 || header[2] > 1'000'000 || header[3] > 1'000'000)
        return std::nullopt;

    Render render;
    render.audio.setSize (static_cast<int> (header[1]), static_cast<int> (header[2]));
    for (int c = 0; c < render.audio.getNumChannels(); ++c)
        if (! in.read (reinterpret_cast<char*> (render.audio.getWritePointer (c)),
                       static_cast<std::streamsize> (sizeof (float)) * render.audio.getNumSamples()))
            return std::nullopt;

    render.meters.resize (header[3]);
    if (! in.read (reinterpret_cast<char*> (render.meters.data()),
                   static_cast<std::streamsize> (sizeof (float) * render.meters.size())))
        return std::nullopt;
    return render;
}
} // namespace golden
