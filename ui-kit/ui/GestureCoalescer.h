#pragma once

#include "ui-kit/ui/FeelRules.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>

namespace rarozed::ui
{
// Groups a series of wheel or arrow steps on one parameter into one host gesture: the first step
// begins it, every step sends its value, and it ends 400 ms after the last step (checked every
// 60 ms) or at once on flush. Copies of the handle share one state. Message thread only.
class GestureCoalescer
{
public:
    GestureCoalescer();

    // A different parameter ends the open gesture first; the same one again does nothing.
    void setTarget (juce::RangedAudioParameter* parameter);

    // Moves the target by n grid steps (SHIFT held: fine).
    void step (int steps, const FeelSettings& feel, bool fine);

    // Keeps an open gesture alive (wheel events too small for a whole step).
    void keepAlive();

    // Ends the open gesture now; call before any other kind of edit of the parameter starts.
    void flush();

    // Ends the open gesture for good; later steps do nothing. Owners call it before they go.
    void dispose();

    class State;

private:
    std::shared_ptr<State> state;
};
} // namespace rarozed::ui
