#pragma once

#include "ui-kit/ui/FeelRules.h"

namespace compui
{
// The knobs' feels. A feel resets on a double-click; the value it resets to is the parameter's
// default, which the knob that owns the feel fills in.

// The feel of a time knob whose curve runs from the shortest to the longest time (seconds): a
// wheel notch changes the time by about 10 %, 2 % with SHIFT.
rarozed::ui::FeelSettings makeTimeFeel (float shortest, float longest);
rarozed::ui::FeelSettings makeAttackFeel (int mode);
rarozed::ui::FeelSettings makeReleaseFeel (int mode);

// The threshold line's and the threshold value box's feel: the THRESHOLD knob's, resetting to the
// given threshold.
rarozed::ui::FeelSettings makeLineFeel (double resetValue);

// The feel of the knob of a parameter (ParamIds::input, ParamIds::ratio, ...); the time knobs
// follow the mode. An ID without a knob gets the kit's defaults.
rarozed::ui::FeelSettings makeKnobFeel (const juce::String& parameterId, int mode);
} // namespace compui
