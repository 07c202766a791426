#pragma once

#include <cmath>

// Single-precision tanh, correctly rounded in all but a vanishing share of cases: formed in double
// and rounded once. The C library's float tanh is off by one unit in the last place for a few
// percent of inputs and is about twice as slow on the colour's per-sample feedback path.
inline float preciseTanh (float z) noexcept
{
    // Below 2^-12 the cubic term is under half a unit in the last place: tanh rounds to z itself.
    const float magnitude = std::abs (z);
    if (magnitude < 0x1p-12f)
        return z;

    // Beyond 20 tanh rounds to +-1 (and the quotient below would overflow far beyond).
    if (magnitude > 20.0f)
        return std::copysign (1.0f, z);

    const double e = std::exp (2.0 * static_cast<double> (z));
    return static_cast<float> ((e - 1.0) / (e + 1.0));
}
