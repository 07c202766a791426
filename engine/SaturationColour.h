#pragma once

#include "engine/ParameterIds.h"
#include "engine/PreciseTanh.h"

#include <algorithm>

// The colour of the FET, Opto and Tube characters: a soft clip whose drive grows with the gain
// reduction. FET adds even harmonics, Opto and Tube an asymmetric curve that keeps silence at 0.
// Clean is left uncoloured.
namespace saturation
{
// Drive for a reduction of reductionDb (positive dB); 0 means no colour.
inline float drive (int mode, float inputDb, float reductionDb, bool fetAll) noexcept
{
    float v = 0.0f;

    switch (mode)
    {
        case CompressorMode::Fet:
            v = 0.25f + 0.02f * (inputDb > 0.0f ? inputDb : 0.0f) + 0.015f * reductionDb;
            if (fetAll)
                v *= 2.5f;
            break;
        case CompressorMode::Opto: v = 0.12f + 0.008f * reductionDb; break;
        case CompressorMode::Tube: v = 0.2f + 0.012f * reductionDb; break;
        default: return 0.0f;
    }

    return v < 3.0f ? v : 3.0f;
}

inline float apply (int mode, float y, float v) noexcept
{
    if (! (v > 0.0f))
        return y;

    const float w = y < -8.0f ? -8.0f : (y > 8.0f ? 8.0f : y);

    if (mode == CompressorMode::Fet)
    {
        const float a = std::max (0.5f * v, 0.05f);
        return preciseTanh (a * (w + 0.08f * v * (w * w))) / a;
    }

    if (mode == CompressorMode::Opto || mode == CompressorMode::Tube)
    {
        const float curve = mode == CompressorMode::Opto ? 0.3f : 0.45f;
        const float k2 = std::max (curve * v, 0.05f);
        return (preciseTanh (k2 * (w + 0.15f)) - preciseTanh (0.15f * k2)) / k2;
    }

    return y;
}
} // namespace saturation
