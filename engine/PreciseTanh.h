#pragma once

#include <cmath>

// Single-precision tanh, correctly rounded in all but a vanishing share of cases: formed in double
// and rounded once. The C library's float tanh is off by one unit in the last place for a few
// percent of inputs and is about twice as slow on the colour's per-sample feedback path.
inline float preciseTanh (float z) noexcept
{
    // Below 2^-12 the cubic term is under half a unit in the last place: tanh rounds to z itself.
    if (std::abs (z) < 0x1p-12f)
        return z;

    const double e = std::exp (2.0 * static_cast<double> (z));
    return static_cast<float> (1.0 - 2.0 / (e + 1.0));
}
