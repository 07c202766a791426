#pragma once

// What the envelope detectors need from one chunk's parameters: the character and its knob times.
struct DetectorSettings
{
    int mode = 3;
    float attackSeconds = 0.0f;
    float releaseSeconds = 0.0f;
    bool autoRelease = false;
};
