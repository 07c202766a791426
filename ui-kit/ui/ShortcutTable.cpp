#include "ui-kit/ui/ShortcutTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace rarozed::ui
{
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
    if (mods.isCtrlDown() || mods.isCommandDown())
        words.add ("CTRL");
    if (mods.isAltDown())
        words.add ("ALT");
    if (mods.isShiftDown())
        words.add ("SHIFT");

    const auto code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    juce::String word;

    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        word = "DELETE";
    else if (code == juce::KeyPress::tabKey)
        word = "TAB";
    else if (code == juce::KeyPress::returnKey)
        word = "ENTER";
    else if (code == juce::KeyPress::escapeKey)
        word = "ESC";
    else if (code == juce::KeyPress::spaceKey)
        word = "SPACE";
    else if (code == juce::KeyPress::leftKey)
        word = "LEFT";
    else if (code == juce::KeyPress::upKey)
        word = "UP";
    else if (code == juce::KeyPress::rightKey)
        word = "RIGHT";
    else if (code == juce::KeyPress::downKey)
        word = "DOWN";
    else if (character >= 33)
        word = juce::String::charToString (character).toUpperCase();
    else if (code <= 32 || code > 126)
        // The key alone: its modifiers are already spelled out above.
        word = juce::KeyPress (code).getTextDescription().toUpperCase();
    else
        word = juce::String::charToString (static_cast<juce::juce_wchar> (code)).toUpperCase();

    words.add (word);
    return words.joinIntoString (" ");
}

void ShortcutTable::addStandardGestures()
{
    addStandardGestures (juce::PluginHostType().isProTools());
}

void ShortcutTable::addStandardGestures (bool proTools)
{
    currentSection = "CONTROLS";
    addRow ({}, "Drag", "Adjust", {});
    addRow ({}, proTools ? "CMD + drag" : "SHIFT + drag", "Fine adjust, 10x finer", {});
    addRow ({}, "Wheel", "Step on the parameter grid", {});
    addRow ({}, "SHIFT + wheel", "Fine steps", {});
    addRow ({}, "Double-click", "Reset to default; value box: type an exact value", {});
    addRow ({}, proTools ? "ALT + click" : "CMD + click", "Reset to default", {});
    addRow ({}, "ARROWS", "Nudge one grid step; SHIFT = fine", {});
}
} // namespace rarozed::ui
