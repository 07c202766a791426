#pragma once

#include "engine/DetectorSettings.h"
#include "engine/GainComputer.h"
#include "engine/ParamSnapshot.h"

// Everything the engine derives from the block's parameters once per chunk, so that the
// per-sample loop only reads plain numbers.
struct ChunkSettings
{
    DetectorSettings detector;
    CharacterGainComputer gainComputer;
    float levelOffsetDb = 0.0f;   // Opto's "peakReduction" lift of the detected level
    bool fetAll = false;          // FET with "fetRatio" at "ALL"
    bool filterOn = false;        // sidechain high-pass active
    float filterCutoffHz = 20.0f; // meaningful only while filterOn
    float makeUpDb = 0.0f;
    float linkAmount = 1.0f; // 0 = independent channels, 1 = fully linked

    static ChunkSettings fromSnapshot (const ParamSnapshot& params) noexcept;
};
