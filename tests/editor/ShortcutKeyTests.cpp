// Which key presses trigger a registered shortcut key.
#include "editor/ShortcutKeys.h"

#include <gtest/gtest.h>

// Each row gives a registered key and a pressed one, and the expected results set the rules: any
// modifier the registration lacks (shift, ctrl) refuses the match, letters match in either case,
// and a differing text character refuses it too.
TEST (ShortcutKeys, ModifiersMustMatchExactlyAndLettersIgnoreCase)
{
    const juce::KeyPress one ('1', juce::ModifierKeys(), 0);
    const juce::KeyPress b ('b', juce::ModifierKeys(), 0);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    struct Case
    {
        const char* name;
        juce::KeyPress registered, pressed;
        bool matches;
    };
    // The name is streamed with each failing row so it can be found; the last row shows that case
    // folding does not reach codes above 256.
    const Case cases[] = {
        { "typed 1", one, juce::KeyPress ('1', {}, '1'), true },
        { "shift 1", one, juce::KeyPress ('1', shift, '!'), false },
        { "typed b", b, juce::KeyPress ('b', {}, 'b'), true },
        { "B with caps lock", b, juce::KeyPress ('B', {}, 'B'), true },
        { "shift B", b, juce::KeyPress ('B', shift, 'B'), false },
        { "ctrl B", b, juce::KeyPress ('b', ctrl, 'b'), false },
        { "another key", b, juce::KeyPress ('n', {}, 'n'), false },
        { "different characters", juce::KeyPress ('1', {}, '1'), juce::KeyPress ('1', {}, '&'), false },
        { "keys above 256 compare exactly", juce::KeyPress (0x10041, {}, 0), juce::KeyPress (0x10061, {}, 0), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (compui::keyPressMatches (c.registered, c.pressed), c.matches) << c.name;
}
