#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace rarozed::ui
{
// The product's keyboard and gesture help: rows of a label, a description, a section, the key
// presses that trigger the row and an optional action. Used both to dispatch keys and to show help.
class ShortcutTable
{
public:
    struct Entry
    {
        juce::String label;
        juce::String description;
        juce::String section;
        juce::Array<juce::KeyPress> keys; // empty for gesture rows
        std::function<void()> action;     // empty for gesture rows
    };

    // Section given to the rows added next.
    juce::String currentSection;
    std::vector<Entry> entries;

    void addRow (const juce::Array<juce::KeyPress>& keys, const juce::String& label, const juce::String& description,
                 std::function<void()> action);

    // A row for one key, labelled with the key's words (such as "CTRL SHIFT Z").
    void addKey (const juce::KeyPress& key, const juce::String& description, std::function<void()> action);

    // The kit's mouse and wheel gestures under "CONTROLS", labelled for the running host (Pro
    // Tools swaps the fine and reset modifiers).
    void addStandardGestures();
    void addStandardGestures (bool proTools);

    // The key behind the command modifier as the keyboard names it: "CMD" on macOS, "CTRL" on
    // Windows and Linux.
    static juce::String getCommandKeyWord();

    // The words a key press is shown with: held modifiers first, then the key.
    static juce::String getKeyLabel (const juce::KeyPress& key);
};
} // namespace rarozed::ui
