#pragma once

// Knob position (0..1) to seconds for the "attack" and "release" knobs of each character. Pure
// functions without state: the engine calls them once per chunk, the editor for its value texts.
// Positions outside 0..1 give the value at the nearer end; the FET ratio index matters only in FET.
float attackTimeSeconds (int mode, float position, int fetRatio) noexcept;
float releaseTimeSeconds (int mode, float position, int fetRatio) noexcept;
