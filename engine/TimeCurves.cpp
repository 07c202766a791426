#include "engine/TimeCurves.h"

#include "engine/ParameterIds.h"

#include <cmath>

namespace
{
// Holds a position to 0..1; a position that is not a number counts as 0.
float heldPosition (float position) noexcept
{
    if (! (position > 0.0f))
        return 0.0f;
    return position < 1.0f ? position : 1.0f;
}

// Clean's attack spans 20 us to 300 ms; the base is the single-precision quotient of the two.
constexpr float cleanAttackBase = 0.3f / 0.00002f;
} // namespace

float attackTimeSeconds (int mode, float position, int fetRatio) noexcept
{
    const float p = heldPosition (position);

    switch (mode)
    {
        case CompressorMode::Fet:
        {
            const float seconds = 0.00002f * std::pow (40.0f, p);
            return fetRatio == FetRatio::All ? seconds * 0.7f : seconds;
        }
        case CompressorMode::Opto: return 0.01f;
        case CompressorMode::Tube: return 0.0005f * std::pow (600.0f, p);
        case CompressorMode::Clean: return 0.00002f * std::pow (cleanAttackBase, p);
        default: return 0.01f;
    }
}

float releaseTimeSeconds (int mode, float position, int fetRatio) noexcept
{
    const float p = heldPosition (position);

    switch (mode)
    {
        case CompressorMode::Fet:
        {
            const float seconds = 0.05f * std::pow (22.0f, p);
            return fetRatio == FetRatio::All ? seconds * 0.6f : seconds;
        }
        case CompressorMode::Opto: return 0.06f;
        case CompressorMode::Tube: return 0.005f * std::pow (2000.0f, p);
        case CompressorMode::Clean: return 0.005f * std::pow (800.0f, p);
        default: return 0.2f;
    }
}
