#pragma once

// The stored form of a golden render, small enough for ten-second renders of every build.
//
// Each checked value is held as its nearest multiple R of a fine quantum (2^-19 of full scale for
// samples, well below the tolerance, and 2^-12 dB for meters), of which only the lowest four bits
// are stored, with one 64-bit hash of every R. A fresh render restores each R as the multiple with
// those bits nearest its own value; that is the stored one as long as the fresh value lies within
// 7.5 quanta (1.4e-5 for samples, 1.8e-3 dB for meters), and the hash confirms that every R came
// back. The differences are then known to half a quantum; a value further off breaks the hash.
//
// Which samples are checked: every frame of the opening 6000, then in each run of 32 frames the two
// with the loudest input in that channel, where the sound is largest and so is any drift of the
// gain. The input is rebuilt by the test, so the choice costs nothing to store.
//
// Layout (little-endian): "EGLD", format version, channels, frames, meter values (32-bit each), the
// samples' hash and the meters' hash (64-bit each), then the samples' four-bit remainders channel by
// channel in frame order and the meters', two to a byte, low half first.

#include "GoldenRenders.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace golden
{
static_assert (std::endian::native == std::endian::little, "golden files are stored little-endian");

inline constexpr char magic[4] { 'E', 'G', 'L', 'D' };
inline constexpr std::uint32_t formatVersion = 2;
inline constexpr double sampleQuantum = 1.0 / (1 << 19);
inline constexpr double meterQuantum = 1.0 / (1 << 12);
inline constexpr int openingFrames = 6000;
inline constexpr int run = 32;
inline constexpr int loudestPerRun = 2;
inline constexpr std::int64_t remainders = 16;

// The frames checked in one channel of an input.
inline std::vector<int> checkedFrames (const juce::AudioBuffer<float>& input, int channel)
{
    const float* x = input.getReadPointer (channel);
    const int frames = input.getNumSamples();
    const auto loudness = [x] (int s) { return std::isfinite (x[s]) ? std::abs (x[s]) : 0.0f; };

    std::vector<int> checked;
    for (int s = 0; s < std::min (openingFrames, frames); ++s)
        checked.push_back (s);
    for (int start = openingFrames; start < frames; start += run)
    {
        const int end = std::min (start + run, frames);
        int first = -1, second = -1; // the loudest and the next, the earlier on ties
        for (int s = start; s < end; ++s)
        {
            if (first < 0 || loudness (s) > loudness (first))
            {
                second = first;
                first = s;
            }
            else if (second < 0 || loudness (s) > loudness (second))
            {
                second = s;
            }
        }
        static_assert (loudestPerRun == 2);
        for (const int s : { std::min (first, second), std::max (first, second) })
            if (s >= 0)
                checked.push_back (s);
    }
    return checked;
}

// A track of values held as multiples of a quantum.
struct Track
{
    std::uint64_t hash = 0;
    std::vector<std::uint8_t> low; // the four lowest bits of each multiple

    // Where fresh values stand against the stored ones.
    struct Comparison
    {
        bool restored = false; // every multiple came back (otherwise some value is beyond 7.5 quanta)
        double largest = 0.0;  // the largest difference from a restored multiple
        std::size_t worst = 0; // its index
    };

    static std::uint64_t mixed (std::uint64_t hash, std::int64_t multiple)
    {
        // FNV-1a over the multiple's eight bytes.
        for (int i = 0; i < 8; ++i)
            hash = (hash ^ ((static_cast<std::uint64_t> (multiple) >> (8 * i)) & 0xffu)) * 0x100000001b3ull;
        return hash;
    }

    // A value that is not finite, or too large to be a sound, has a multiple of its own.
    static std::int64_t multipleOf (double value, double quantum)
    {
        return std::isfinite (value) && std::abs (value) < 1.0e6 ? std::llround (value / quantum) : INT64_MIN;
    }

    static Track of (const std::vector<double>& values, double quantum)
    {
        Track track;
        track.hash = 0xcbf29ce484222325ull;
        for (const double v : values)
        {
            const auto multiple = multipleOf (v, quantum);
            track.hash = mixed (track.hash, multiple);
            track.low.push_back (static_cast<std::uint8_t> (multiple & (remainders - 1)));
        }
        return track;
    }

    Comparison compare (const std::vector<double>& fresh, double quantum) const
    {
        Comparison result;
        if (fresh.size() != low.size())
            return result;

        std::uint64_t freshHash = 0xcbf29ce484222325ull;
        for (std::size_t i = 0; i < fresh.size(); ++i)
        {
            std::int64_t multiple = INT64_MIN;
            double difference = HUGE_VAL;
            if (multipleOf (fresh[i], quantum) != INT64_MIN)
            {
                // The multiple with the stored low bits nearest the fresh value.
                const double steps = std::round ((fresh[i] / quantum - low[i]) / static_cast<double> (remainders));
                multiple = static_cast<std::int64_t> (steps) * remainders + low[i];
                difference = std::abs (fresh[i] - static_cast<double> (multiple) * quantum);
            }
            freshHash = mixed (freshHash, multiple);
            if (! (difference <= result.largest))
            {
                result.largest = difference;
                result.worst = i;
            }
        }
        result.restored = freshHash == hash;
        return result;
    }
};

// What is kept of a render: its checked samples and every meter value.
struct Stored
{
    std::uint32_t channels = 0, frames = 0;
    Track samples, meters;
};

inline std::vector<double> checkedSamples (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    std::vector<double> values;
    for (int c = 0; c < output.getNumChannels(); ++c)
        for (const int s : checkedFrames (input, c))
            values.push_back (output.getSample (c, s));
    return values;
}

inline std::vector<double> meterValues (const Render& render)
{
    return { render.meters.begin(), render.meters.end() };
}

inline Stored keep (const juce::AudioBuffer<float>& input, const Render& render)
{
    Stored stored;
    stored.channels = static_cast<std::uint32_t> (render.audio.getNumChannels());
    stored.frames = static_cast<std::uint32_t> (render.audio.getNumSamples());
    stored.samples = Track::of (checkedSamples (input, render.audio), sampleQuantum);
    stored.meters = Track::of (meterValues (render), meterQuantum);
    return stored;
}

namespace detail
{
inline void writeLow (std::ofstream& out, const std::vector<std::uint8_t>& low)
{
    for (std::size_t i = 0; i < low.size(); i += 2)
    {
        const auto pair = static_cast<char> (low[i] | (i + 1 < low.size() ? low[i + 1] << 4 : 0));
        out.put (pair);
    }
}

inline bool readLow (std::ifstream& in, std::vector<std::uint8_t>& low, std::size_t count)
{
    std::vector<char> packed ((count + 1) / 2);
    if (! in.read (packed.data(), static_cast<std::streamsize> (packed.size())))
        return false;
    low.resize (count);
    for (std::size_t i = 0; i < count; ++i)
        low[i] = static_cast<std::uint8_t> ((static_cast<unsigned char> (packed[i / 2]) >> (i % 2 == 0 ? 0 : 4)) & 0x0fu);
    return true;
}
} // namespace detail

inline bool write (const std::string& path, const Stored& stored)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    const std::uint32_t header[] { formatVersion, stored.channels, stored.frames,
                                   static_cast<std::uint32_t> (stored.meters.low.size()) };
    const std::uint64_t hashes[] { stored.samples.hash, stored.meters.hash };
    out.write (magic, sizeof (magic));
    out.write (reinterpret_cast<const char*> (header), sizeof (header));
    out.write (reinterpret_cast<const char*> (hashes), sizeof (hashes));
    detail::writeLow (out, stored.samples.low);
    detail::writeLow (out, stored.meters.low);
    return static_cast<bool> (out.flush());
}

// Empty when the file is missing, of another format or cut short. The number of checked samples
// follows from the input, which the caller rebuilds.
inline std::optional<Stored> read (const std::string& path, const juce::AudioBuffer<float>& input)
{
    std::ifstream in (path, std::ios::binary);
    char fileMagic[4] {};
    std::uint32_t header[4] {};
    std::uint64_t hashes[2] {};
    if (! in.read (fileMagic, sizeof (fileMagic)) || std::memcmp (fileMagic, magic, sizeof (magic)) != 0
        || ! in.read (reinterpret_cast<char*> (header), sizeof (header)) || header[0] != formatVersion
        || header[1] != static_cast<std::uint32_t> (input.getNumChannels())
        || header[2] != static_cast<std::uint32_t> (input.getNumSamples()) || header[3] > 10'000'000
        || ! in.read (reinterpret_cast<char*> (hashes), sizeof (hashes)))
        return std::nullopt;

    std::size_t checked = 0;
    for (int c = 0; c < input.getNumChannels(); ++c)
        checked += checkedFrames (input, c).size();

    Stored stored;
    stored.channels = header[1];
    stored.frames = header[2];
    stored.samples.hash = hashes[0];
    stored.meters.hash = hashes[1];
    if (! detail::readLow (in, stored.samples.low, checked) || ! detail::readLow (in, stored.meters.low, header[3]))
        return std::nullopt;
    return stored;
}
} // namespace golden
