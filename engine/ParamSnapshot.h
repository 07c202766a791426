#pragma once

// One block's values of all eighteen parameters plus the legacy flag, read once at the start of
// the block by the processor and handed to the engine. Initial values equal the defaults.
struct ParamSnapshot
{
    int mode = 3;
    int fetRatio = 0;
    float input = 0.0f;
    float threshold = -18.0f;
    float ratio = 4.0f;
    float peakReduction = 40.0f;
    float attack = 35.0f;
    float release = 50.0f;
    bool autoRelease = false;
    float knee = 6.0f;
    float mix = 100.0f;
    float output = 0.0f;
    bool autoGain = false;
    float scHpf = 20.0f;
    bool extSc = false;
    bool scListen = false;
    float link = 100.0f;
    bool bypass = false;
    bool legacy = false;
};
