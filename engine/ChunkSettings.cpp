/*
 * Derives one chunk's plain settings from a parameter snapshot: detector times from the mode's
 * time curves, the gain computer, Opto's level lift, the FET flag for "All", the sidechain filter
 * state, make-up gain and link amount.
 */
#include "engine/ChunkSettings.h"

#include "engine/MakeUpGain.h"
#include "engine/ParameterIds.h"
#include "engine/TimeCurves.h"

#include <algorithm>

ChunkSettings ChunkSettings::fromSnapshot (const ParamSnapshot& params) noexcept
{
    ChunkSettings s;

    s.detector.mode = params.mode;
    s.detector.attackSeconds = attackTimeSeconds (params.mode, params.attack * 0.01f, params.fetRatio);
    s.detector.releaseSeconds = releaseTimeSeconds (params.mode, params.release * 0.01f, params.fetRatio);
    s.detector.autoRelease = params.autoRelease;

    s.gainComputer = CharacterGainComputer::fromSnapshot (params);
    // Only Opto lifts the detected level; for example, a peakReduction of 50 lifts it by 15 dB.
    s.levelOffsetDb = params.mode == CompressorMode::Opto ? 0.3f * params.peakReduction : 0.0f;
    s.fetAll = params.mode == CompressorMode::Fet && params.fetRatio == FetRatio::All;

    // The knob moves in whole hertz; its bottom two steps mean "off".
    s.filterOn = params.scHpf > 21.0f;
    // Knob values above 500 are treated as a 500 Hz cutoff.
    s.filterCutoffHz = std::min (params.scHpf, 500.0f);

    s.makeUpDb = makeUpGainDb (params);
    // The link percent becomes 0..1; for example, 150 gives 1 and -10 gives 0.
    s.linkAmount = std::clamp (params.link / 100.0f, 0.0f, 1.0f);
    return s;
}
