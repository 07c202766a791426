#pragma once

#include "ui-kit/ui/FeelRules.h"

namespace compui
{
// The feel of a time knob whose curve runs from the shortest to the longest time (seconds): a
// wheel notch changes the time by about 10 %, 2 % with SHIFT.
rarozed::ui::FeelSettings makeTimeFeel (float shortest, float longest, double resetValue);
rarozed::ui::FeelSettings makeAttackFeel (int mode);
rarozed::ui::FeelSettings makeReleaseFeel (int mode);

// The threshold line's and the threshold value box's feel: the THRESHOLD knob's.
rarozed::ui::FeelSettings makeLineFeel();

// The feel of the knob of a parameter ("input", "ratio", ...); the time knobs follow the mode. An ID
// without a knob gets the kit's defaults.
rarozed::ui::FeelSettings makeKnobFeel (const juce::String& parameterId, int mode);
} // namespace compui
