/*
 * Builds a ShortcutTable's rows. Each row takes whatever currentSection holds when it is added, so
 * callers set the section before adding that section's rows. Key rows get labels made of their
 * modifier words and a key word. Gesture rows carry no keys and no action. The standard gestures
 * name the modifier keys according to whether the host is Pro Tools.
 */
#include "ui-kit/ui/ShortcutTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace rarozed::ui
{
namespace
{
// The one word a key is shown with, without its modifiers.
juce::String getKeyWord (const juce::KeyPress& key)
{
    struct Named
    {
        int code;
        const char* word;
    };
    // Named keys are checked first, so backspace and delete both read "DELETE" whatever text
    // character they carry.
    static const Named namedKeys[] = {
        { juce::KeyPress::backspaceKey, "DELETE" }, { juce::KeyPress::deleteKey, "DELETE" },
        { juce::KeyPress::tabKey, "TAB" },          { juce::KeyPress::returnKey, "ENTER" },
        { juce::KeyPress::escapeKey, "ESC" },       { juce::KeyPress::spaceKey, "SPACE" },
        { juce::KeyPress::leftKey, "LEFT" },        { juce::KeyPress::upKey, "UP" },
        { juce::KeyPress::rightKey, "RIGHT" },      { juce::KeyPress::downKey, "DOWN" },
    };

    const auto code = key.getKeyCode();
    for (const auto& named : namedKeys)
        if (named.code == code)
            return named.word;

    const auto character = key.getTextCharacter();
    // A printable text character is used as typed, upper-cased: a key whose text character is 'z'
    // reads "Z".
    if (character >= 33)
        return juce::String::charToString (character).toUpperCase();
    // Without a printable character, codes outside printable ASCII fall back to JUCE's description
    // of the bare key. The rest become the character of the code itself.
    if (code <= 32 || code > 126)
        // The key alone: its modifiers are spelled out separately.
        return juce::KeyPress (code).getTextDescription().toUpperCase();
    return juce::String::charToString (static_cast<juce::juce_wchar> (code)).toUpperCase();
}
} // namespace

juce::String ShortcutTable::getCommandKeyWord()
{
#if JUCE_MAC
    return "CMD";
#else
    return "CTRL";
#endif
}

void ShortcutTable::addRow (const juce::Array<juce::KeyPress>& keys, const juce::String& label,
                            const juce::String& description, std::function<void()> action)
{
    entries.push_back ({ label, description, currentSection, keys, std::move (action) });
}

void ShortcutTable::addKey (const juce::KeyPress& key, const juce::String& description, std::function<void()> action)
{
    addRow ({ key }, getKeyLabel (key), description, std::move (action));
}

juce::String ShortcutTable::getKeyLabel (const juce::KeyPress& key)
{
    juce::StringArray words;
    const auto mods = key.getModifiers();
    // Control and command both give "CTRL".
    if (mods.isCtrlDown() || mods.isCommandDown())
        words.add ("CTRL");
    if (mods.isAltDown())
        words.add ("ALT");
    if (mods.isShiftDown())
        words.add ("SHIFT");

    words.add (getKeyWord (key));
    return words.joinIntoString (" ");
}

void ShortcutTable::addStandardGestures()
{
    addStandardGestures (juce::PluginHostType().isProTools());
}

void ShortcutTable::addStandardGestures (bool proTools)
{
    // The kit's fine and reset modifiers are the command modifier, so name the key the user presses.
    const auto command = getCommandKeyWord();
    // Stays set for every row added after this call, including the caller's own rows.
    currentSection = "CONTROLS";
    addRow ({}, "Drag", "Adjust", {});
    // In Pro Tools the fine drag uses the command key and the reset click uses ALT. Elsewhere fine
    // is SHIFT and reset is the command key.
    addRow ({}, proTools ? command + " + drag" : "SHIFT + drag", "Fine adjust, 10x finer", {});
    addRow ({}, "Wheel", "Step on the parameter grid", {});
    addRow ({}, "SHIFT + wheel", "Fine steps", {});
    addRow ({}, "Double-click", "Reset to default; value box: type an exact value", {});
    addRow ({}, proTools ? "ALT + click" : command + " + click", "Reset to default", {});
    addRow ({}, "ARROWS", "Nudge one grid step; SHIFT = fine", {});
}
} // namespace rarozed::ui
