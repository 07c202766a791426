/*
 * Make-up gain is zero unless autoGain is on in Tube or Clean; otherwise it is half the static
 * curve's reduction at 0 dBFS, held to 0..24 dB.
 */
#include "engine/MakeUpGain.h"

#include "engine/GainComputer.h"
#include "engine/ParameterIds.h"

#include <algorithm>

float makeUpGainDb (const ParamSnapshot& params) noexcept
{
    if (! params.autoGain || (params.mode != CompressorMode::Tube && params.mode != CompressorMode::Clean))
        return 0.0f;

    const float ratio = params.mode == CompressorMode::Tube && ! params.legacy ? std::clamp (params.ratio, 1.5f, 10.0f)
                                                                               : params.ratio;

    // For example, threshold -18 and ratio 4 give slope 0.75, so 0.75 x 18 x 0.5 = 6.75 dB.
    return std::clamp (ratioSlope (ratio) * (-params.threshold) * 0.5f, 0.0f, 24.0f);
}
