#pragma once

#include <algorithm>
#include <cmath>

// Meter values in dBFS and back, with the meters' floor of -100 dB (silence), and the energy in which
// RMS values over stretches of different lengths add up. Chunks fold into a block, blocks into what
// the window takes, all with these.
namespace meterlevels
{
inline constexpr float floorDb = -100.0f;

// A linear peak or RMS in dBFS, never below the floor.
inline float decibels (double linear) noexcept
{
    if (! (linear > 0.0))
        return floorDb;
    return static_cast<float> (std::max (static_cast<double> (floorDb), 20.0 * std::log10 (linear)));
}

// A meter value back to linear; values at or below the floor count as silence.
inline double linear (float db) noexcept
{
    return db > floorDb ? std::pow (10.0, static_cast<double> (db) / 20.0) : 0.0;
}

// The energy of a stretch whose RMS is rmsDb, over `weight` samples.
inline double energy (float rmsDb, double weight) noexcept
{
    const auto level = linear (rmsDb);
    return level * level * weight;
}

// The RMS in dBFS of `energy` spread over `weight` samples (at least one).
inline float rmsDecibels (double energy, double weight) noexcept
{
    return decibels (std::sqrt (energy / std::max (1.0, weight)));
}
} // namespace meterlevels
