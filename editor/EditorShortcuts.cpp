/*
 * Handles the window's keyboard shortcuts. registerShortcuts fills the shortcuts list with two
 * kinds of rows: key rows that carry an action (the four modes and bypass), and rows with no
 * action that only document mouse gestures. keyPressed walks that list and runs the first action
 * whose key matches under keyPressMatches. A visible shortcut sheet takes priority: it closes on
 * Escape and lets other keys through. Pressing '?' opens the sheet, which copies the current
 * entries each time it opens.
 */
#include "editor/CompressorAudioProcessorEditor.h"

#include "editor/ShortcutKeys.h"

namespace compui
{
// Modifiers must match exactly. Text characters are compared only when both are set. Key codes
// match when they are equal or, below 256, equal after lower-casing, so a registered 'b' matches a
// pressed 'B' code with the same modifiers.
bool keyPressMatches (const juce::KeyPress& registered, const juce::KeyPress& pressed)
{
    if (registered.getModifiers().getRawFlags() != pressed.getModifiers().getRawFlags())
        return false;

    const auto a = registered.getTextCharacter(), b = pressed.getTextCharacter();
    if (a != 0 && b != 0 && a != b)
        return false;

    const int x = registered.getKeyCode(), y = pressed.getKeyCode();
    if (x == y)
        return true;
    return x < 256 && y < 256
           && juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (x))
                  == juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (y));
}
} // namespace compui

void CompressorAudioProcessorEditor::registerShortcuts()
{
    shortcuts.addStandardGestures();
    shortcuts.currentSection = "VAVERAR EZOVODIDEV";

    // No modifiers and a text character of 0, so matching rests on the key code alone.
    const auto key = [] (int code) { return juce::KeyPress (code, juce::ModifierKeys(), 0); };
    shortcuts.addKey (key ('1'), "FET character", [this] { setMode (CompressorMode::Fet); });
    shortcuts.addKey (key ('2'), "OPTO character", [this] { setMode (CompressorMode::Opto); });
    shortcuts.addKey (key ('3'), "TUBE character", [this] { setMode (CompressorMode::Tube); });
    shortcuts.addKey (key ('4'), "CLEAN character", [this] { setMode (CompressorMode::Clean); });
    shortcuts.addKey (key ('b'), "Toggle bypass", [this] { toggleBypass(); });

    // Gestures that belong to the display and the selectors: listed, not dispatched.
    shortcuts.addRow ({}, "Drag threshold line",
                      "Set threshold on the display (TUBE / CLEAN, while the line is on scale)", {});
    shortcuts.addRow ({}, "SHIFT + drag the line", "Fine threshold, 0.25x; detents off", {});
    shortcuts.addRow ({}, "Wheel over the line", "Threshold in 1.0 dB steps; SHIFT = 0.1 dB", {});
    shortcuts.addRow ({}, "Wheel over MODE or RATIO", "Step the selector", {});
    shortcuts.addRow ({}, "?", "Open this shortcut sheet", {});
}

bool CompressorAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Typing into a value box or a preset name never switches anything.
    if (dynamic_cast<juce::TextEditor*> (getCurrentlyFocusedComponent()) != nullptr)
        return false;

    // While the sheet is open, only Escape is handled here. Every other key returns false,
    // unhandled.
    if (shortcutSheet != nullptr && shortcutSheet->isVisible())
    {
        if (key.getKeyCode() != juce::KeyPress::escapeKey)
            return false;
        shortcutSheet->close();
        return true;
    }

    // Checked by text character, so it works whatever key code the keyboard layout gives '?'.
    if (key.getTextCharacter() == '?')
    {
        showShortcutSheet();
        return true;
    }

    for (const auto& entry : shortcuts.entries)
    {
        if (! entry.action)
            continue;
        for (const auto& registered : entry.keys)
        {
            if (compui::keyPressMatches (registered, key))
            {
                entry.action();
                return true;
            }
        }
    }
    return false;
}

void CompressorAudioProcessorEditor::setMode (CompressorMode target)
{
    auto* mode = processorRef.apvts.getParameter (ParamIds::mode);
    if (mode == nullptr)
        return;
    const auto& range = mode->getNormalisableRange();
    // Snaps the mode's enum value to a legal value in the parameter's range, then normalises it to
    // 0..1, the scale setValueNotifyingHost takes.
    const auto value = range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (target)));
    if (juce::approximatelyEqual (value, mode->getValue()))
        return; // the current mode: nothing for the host to record

    // The begin/end pair around the set makes the host record a single change.
    mode->beginChangeGesture();
    mode->setValueNotifyingHost (value);
    mode->endChangeGesture();
}

void CompressorAudioProcessorEditor::toggleBypass()
{
    auto* bypass = processorRef.apvts.getParameter (ParamIds::bypass);
    if (bypass == nullptr)
        return;
    bypass->beginChangeGesture();
    // Any value above 0.5 counts as on and becomes 0; anything else becomes 1.
    bypass->setValueNotifyingHost (bypass->getValue() > 0.5f ? 0.0f : 1.0f);
    bypass->endChangeGesture();
}

void CompressorAudioProcessorEditor::showShortcutSheet()
{
    // Created once, on the first request, and kept as a hidden child after that.
    if (shortcutSheet == nullptr)
    {
        shortcutSheet = std::make_unique<rarozed::ui::ShortcutSheet>();
        // Keys work again at once after the sheet closes.
        shortcutSheet->onClose = [this]
        {
            if (isShowing())
                grabKeyboardFocus();
        };
        addChildComponent (*shortcutSheet);
    }

    shortcutSheet->setBounds (getLocalBounds());
    // The entries are copied each time the sheet opens, so it lists what is registered now.
    shortcutSheet->list.entries = shortcuts.entries;
    // resized is called directly because setBounds calls it only when the size changes, and the
    // newly copied entries still need laying out.
    if (shortcutSheet->getWidth() > 0)
        shortcutSheet->resized();

    shortcutSheet->setVisible (true);
    shortcutSheet->toFront (true);
    if (shortcutSheet->isShowing())
        shortcutSheet->grabKeyboardFocus();
}
