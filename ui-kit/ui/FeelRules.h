#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace rarozed::ui
{
// How one control reacts to drags, the wheel and the arrow keys. The editor builds one per control.
struct FeelSettings
{
    int gridKind = 0;                 // 0 proportional (fraction of travel), 1 linear (value units), 2 ratio (factor)
    double coarseStep = 0.05;         // wheel / arrow step without SHIFT
    double fineStep = 0.01;           // the same with SHIFT
    double gridOrigin = 0.0;          // linear: value of line 0; ratio: reference value (<= 0 means 1)
    double fineDragFactor = 0.1;      // mouse movement scale during a fine drag
    double detentInterval = 0.0;      // drag detent spacing in value units; <= 0 switches detents off
    double detentTolerance = 0.15;    // snap distance around each detent
    double detentDefault = 0.0;       // a value that attracts from further away
    double detentDefaultWindow = 0.0; // its reach; <= 0 switches it off
    bool resetOnDoubleClick = true;
    double resetValue = 0.0;
};

// The modifier keys (juce::ModifierKeys flags) that make a drag fine and a click a reset click.
struct ModifierMasks
{
    int fine = 0;
    int reset = 0;
};

// The masks for a host: Pro Tools reserves Shift and Ctrl-click for itself.
ModifierMasks modifierMasksFor (bool isProTools) noexcept;

// The masks of this process, worked out once on first use (thread-safe).
ModifierMasks getModifierMasks();

// A drag is fine while any of the fine keys is down.
bool isFineDrag (const juce::ModifierKeys& mods, const ModifierMasks& masks = getModifierMasks()) noexcept;

// A click is a reset click when the keys held, mouse buttons aside, are exactly the reset keys.
bool isResetClick (const juce::ModifierKeys& mods, const ModifierMasks& masks = getModifierMasks()) noexcept;

// A dragged value after the detents have pulled it in.
double snapToDetents (double value, const FeelSettings& feel) noexcept;

// The grid position one step from x in direction d: the next line when x lies on one (within 0.001),
// else the neighbouring line in the direction of travel.
double stepGridIndex (double x, int direction) noexcept;

// One linear or ratio grid step (kinds 1 and 2), clamped to the range between the two ends given
// in either order. Any other kind leaves the value where it is.
double stepOnGrid (double value, int direction, const FeelSettings& feel, bool fine, double rangeEndA,
                   double rangeEndB) noexcept;

// One proportional grid step (kind 0) of a position in 0..1; the position unchanged when the step is
// not positive.
double stepProportion (double proportion, int direction, const FeelSettings& feel, bool fine) noexcept;

// The values a stepped control can hold: its range, the nearest value it can hold to any value (its
// interval), and for the proportional grid its own mapping between values and positions 0..1.
struct LegalValues
{
    double start = 0.0;
    double end = 1.0;
    std::function<double (double)> snap;              // empty: every value in the range can be held
    std::function<double (double)> valueToProportion; // proportional grid only
    std::function<double (double)> proportionToValue; // proportional grid only
};

// One wheel notch or arrow press: the value the control holds after one grid step in the direction.
// Where the grid line snaps back onto the current value (a grid finer than the interval, or a value
// that the interval holds just off its line), the step goes on to the next line until the held value
// moves, so a step never stalls before the end of the range. Otherwise it is exactly one grid step.
double stepToNextLegalValue (double value, int direction, const FeelSettings& feel, bool fine, const LegalValues& legal);
} // namespace rarozed::ui
