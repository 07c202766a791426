#pragma once

namespace compui
{
// The opening animation: the window's controls fade in and rise into place in three staggered
// groups (header, display and meters, knob panel) while the display's glow comes up.
struct IntroTiming
{
    float staggerMs = 40.0f; // delay between groups
    float itemMs = 280.0f;   // one group's reveal
    float slidePx = 8.0f;    // how far below its place a hidden group sits
    int groups = 3;
};

// 0 finished, 1 armed (everything hidden), 2 running.
enum IntroState : int
{
    introFinished = 0,
    introArmed = 1,
    introRunning = 2
};

struct Reveal
{
    float alpha;
    float slide;
};

// How long the intro runs: never less than 520 ms.
float introLengthMs (const IntroTiming& timing);

// Opacity and vertical offset of group k at the given state and elapsed time.
Reveal introReveal (int state, float elapsedMs, int group, const IntroTiming& timing);

// Brightness of the display over the intro: rises over its last 70 %, scaled by group 1's opacity.
float introGlow (int state, float elapsedMs, const IntroTiming& timing);
} // namespace compui
