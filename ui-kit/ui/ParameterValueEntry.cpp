/*
 * Keeps a value box in step with one parameter: the attachment writes plainValue, and paint shows
 * it through formatValue. Edits go three ways: typed text commits through setParameterAsGesture,
 * wheel and arrow steps through the coalescer, and a reset click to the default. Each edit first
 * calls notifyGestureStart, then flushes the coalescer, then checks the gate again. Owner
 * callbacks and host gesture calls may delete the box, so methods that make them hold a
 * SafePointer and stop once it is null.
 */
#include "ui-kit/ui/ParameterValueEntry.h"

#include "ui-kit/glass/KitFont.h"
#include "ui-kit/ui/ParseFloatValue.h"

#include <cmath>

namespace rarozed::ui
{
using glass::kitFont;
using glass::kitFontKerned;

namespace
{
// Outline colour while typed text is refused.
constexpr juce::uint32 errorColour = 0xffff8677u;
} // namespace

void setParameterAsGesture (juce::RangedAudioParameter& parameter, float plainValue,
                            juce::Component::SafePointer<juce::Component> owner)
{
    const auto& range = parameter.getNormalisableRange();
    const auto normalised = range.convertTo0to1 (range.snapToLegalValue (plainValue));
    // The comparison is on the snapped normalised value, so text that snaps to the current value
    // sends nothing.
    if (juce::approximatelyEqual (parameter.getValue(), normalised))
        return;
    if (owner == nullptr)
        return;

    parameter.beginChangeGesture();
    // After begin the value is sent only if the owner survived, but end is always called.
    if (owner != nullptr)
        parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

ParameterValueEntry::ParameterValueEntry (juce::RangedAudioParameter& p, const juce::String& name,
                                          const juce::String& tooltip)
    : parameter (p),
      formatValue (
          [&p] (float value)
          {
              const auto& range = p.getNormalisableRange();
              // The plain value is snapped and normalised before the parameter formats it, at most
              // 64 characters.
              return p.getText (range.convertTo0to1 (range.snapToLegalValue (value)), 64);
          }),
      parseValue ([] (const juce::String& text) { return parseFloatValue (text, {}); }),
      attachment (p,
                  [this] (float value)
                  {
                      plainValue = value;
                      repaint();
                  })
{
    setName (name);
    setTitle (name);
    setWantsKeyboardFocus (true);
    setTooltip (tooltip);

    editor.setName (name + " exact value");
    editor.setFont (kitFont (14.0f * uiScale, false));
    editor.setJustification (juce::Justification::centredLeft);
    editor.setMultiLine (false);
    editor.setSelectAllWhenFocused (true);
    editor.onReturnKey = [this] { commitEditor(); };
    editor.onEscapeKey = [this] { closeEditor(); };
    editor.onFocusLost = [this] { editorFocusLost(); };
    editor.onTextChange = [this] { editorTextChanged(); };
    addChildComponent (editor);

    coalescer.setTarget (&parameter);
    // Fills plainValue before the first paint.
    attachment.sendInitialUpdate();
    applyColours();
}

ParameterValueEntry::~ParameterValueEntry()
{
    // Tearing the editor down must commit nothing.
    editing = false;
    editor.onFocusLost = nullptr;
    coalescer.flush();
    coalescer.dispose();
}

bool ParameterValueEntry::interactionAllowed()
{
    // The gate is copied so reassigning canInteract from inside it is harmless; self is checked
    // after because the gate may delete the box.
    auto gate = canInteract;
    if (gate == nullptr)
        return true;
    juce::Component::SafePointer<ParameterValueEntry> self (this);
    return gate() && self != nullptr;
}

bool ParameterValueEntry::notifyGestureStart()
{
    juce::Component::SafePointer<ParameterValueEntry> self (this);
    if (auto callback = onGestureStart)
        callback();
    return self != nullptr && interactionAllowed();
}

void ParameterValueEntry::setTextFunctions (Formatter format, Parser parse)
{
    // Text typed in the old format is discarded, never parsed by the new parser.
    closeEditor();
    formatValue = std::move (format);
    parseValue = std::move (parse);
    repaint();
}

void ParameterValueEntry::setFeel (const FeelSettings& newFeel)
{
    juce::Component::SafePointer<ParameterValueEntry> self (this);
    // A running series ends before the new feel applies; the end reaches the host, which may
    // delete the box.
    coalescer.flush();
    if (self != nullptr)
        feel = newFeel;
}

void ParameterValueEntry::setUiScale (float scale)
{
    // For example, a scale of 3.0 is held at 2.5, giving a 35-point editor font.
    uiScale = juce::jlimit (0.75f, 2.5f, scale);
    editor.applyFontToAllText (kitFont (14.0f * uiScale, false));
    resized();
    repaint();
}

void ParameterValueEntry::openEditor()
{
    juce::Component::SafePointer<ParameterValueEntry> self (this);
    if (! isEnabled() || editing || ! interactionAllowed() || ! notifyGestureStart())
        return;

    // A series left open would compete with the typed edit.
    coalescer.flush();
    if (self == nullptr || ! interactionAllowed())
        return;

    clearErrorState();
    editing = true;
    // openedText lets commit tell an untouched edit from a real one.
    openedText = formatValue != nullptr ? formatValue (plainValue) : juce::String();
    editor.setText (openedText, juce::dontSendNotification);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
    repaint();
}

bool ParameterValueEntry::commitEditor()
{
    if (! editing)
        return true;

    const auto text = editor.getText();
    // Unchanged text closes without asking the gate or touching the parameter.
    if (text == openedText)
    {
        closeEditor();
        return true;
    }

    juce::Component::SafePointer<ParameterValueEntry> self (this);
    if (! interactionAllowed())
        return false;

    const auto parsed = parseValue != nullptr ? parseValue (text) : std::nullopt;
    const auto& range = parameter.getNormalisableRange();

    // The range test runs on the unsnapped value, so out-of-range text is refused, not clamped.
    if (parsed.has_value() && std::isfinite (*parsed) && *parsed >= range.start && *parsed <= range.end)
    {
        const auto value = range.snapToLegalValue (*parsed);
        // editing is cleared before hiding, so the focus loss from hiding returns early in
        // editorFocusLost instead of committing twice.
        editing = false;
        clearErrorState();
        editor.setVisible (false);
        if (value != plainValue)
            setParameterAsGesture (parameter, value, this);
        if (self != nullptr)
            repaint();
        return true;
    }

    // The editor stays open with the bad text. For a 0 to 10 range, the message reads "Invalid
    // value. Enter " + format(0) + " to " + format(10), with both ends passed through formatValue.
    showingError = true;
    rejectedText = text;
    const auto format = [this] (float v) { return formatValue != nullptr ? formatValue (v) : juce::String (v); };
    const auto message = "Invalid value. Enter " + format (range.start) + " to " + format (range.end);
    editor.setTooltip (message);
    setDescription (message);
    // Without a caption, the error mark takes room from the editor's width.
    resized();
    repaint();
    return false;
}

void ParameterValueEntry::closeEditor()
{
    editing = false;
    clearErrorState();
    editor.setVisible (false);
    repaint();
}

void ParameterValueEntry::clearErrorState()
{
    const bool hadError = showingError;
    showingError = false;
    rejectedText.clear();
    setDescription ({});
    // The editor falls back to the box's own tooltip.
    editor.setTooltip (getTooltip());
    if (hadError)
        resized();
}

void ParameterValueEntry::applyColours()
{
    editor.setColour (juce::TextEditor::backgroundColourId, backgroundColour);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::highlightColourId, accentColour.withAlpha (static_cast<juce::uint8> (0x4c)));
}

void ParameterValueEntry::editorFocusLost()
{
    if (! editing)
        return;
    juce::Component::SafePointer<ParameterValueEntry> self (this);
    // Changed text with a refusing gate keeps the editor open with its text.
    if (editor.getText() != openedText && canInteract != nullptr && ! interactionAllowed())
        return;
    // Unparsable text on focus loss is dropped by closing, if the box still exists.
    if (! commitEditor() && self != nullptr)
        closeEditor();
}

void ParameterValueEntry::editorTextChanged()
{
    // Retyping the refused text keeps the error shown; any other text clears it.
    if (! showingError || editor.getText() != rejectedText)
        clearErrorState();
    repaint();
}

void ParameterValueEntry::resetToDefault()
{
    juce::Component::SafePointer<ParameterValueEntry> self (this);
    if (! notifyGestureStart())
        return;
    closeEditor();
    coalescer.flush();
    if (self == nullptr || ! interactionAllowed())
        return;
    // The default is stored normalised, so it is converted to plain before the gesture snaps it
    // again.
    setParameterAsGesture (parameter, parameter.convertFrom0to1 (parameter.getDefaultValue()), this);
}

void ParameterValueEntry::mouseDown (const juce::MouseEvent& e)
{
    // Right clicks are left to other handlers.
    if (! isEnabled() || e.mods.isRightButtonDown() || ! interactionAllowed())
        return;
    if (isResetClick (e.mods))
        resetToDefault();
    else
        openEditor();
}

void ParameterValueEntry::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    // Wheel input is ignored while typing or during a drag.
    if (! isEnabled() || editing || e.mods.isAnyMouseButtonDown() || ! interactionAllowed())
        return;

    const auto steps = wheel.getSteps (details, e.eventTime.toMilliseconds());
    if (steps == 0)
    {
        // Wheel movement too small for a whole step still keeps an open series from timing out.
        coalescer.keepAlive();
        return;
    }
    if (notifyGestureStart())
        coalescer.step (steps, feel, e.mods.isShiftDown());
}

bool ParameterValueEntry::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        openEditor();
        return true;
    }
    if (code == juce::KeyPress::escapeKey && editing)
    {
        closeEditor();
        return true;
    }

    const auto mods = key.getModifiers().withoutMouseButtons();
    // Only plain or shifted arrows step; other modifier combinations pass through.
    if (mods != juce::ModifierKeys() && mods != juce::ModifierKeys (juce::ModifierKeys::shiftModifier))
        return false;

    int direction = 0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        direction = 1;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        direction = -1;
    if (direction == 0)
        return false;

    if (interactionAllowed() && notifyGestureStart())
        coalescer.step (direction, feel, mods.isShiftDown());
    // Arrows are consumed even when refused, so they do not move focus or reach the parent.
    return true;
}

void ParameterValueEntry::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ParameterValueEntry::focusGained (FocusChangeType)
{
    repaint();
}

void ParameterValueEntry::mouseExit (const juce::MouseEvent&)
{
    juce::Component::SafePointer<ParameterValueEntry> self (this);
    // Leaving with the pointer ends the series at once instead of after the idle timeout.
    coalescer.flush();
    if (self != nullptr)
        repaint();
}

void ParameterValueEntry::focusLost (FocusChangeType)
{
    juce::Component::SafePointer<ParameterValueEntry> self (this);
    // Losing focus ends an arrow-key series at once.
    coalescer.flush();
    if (self != nullptr)
        repaint();
}

void ParameterValueEntry::enablementChanged()
{
    if (isEnabled())
    {
        repaint();
        return;
    }
    juce::Component::SafePointer<ParameterValueEntry> self (this);
    // Disabling drops typed text and ends any series.
    closeEditor();
    coalescer.flush();
    if (self != nullptr)
        repaint();
}

void ParameterValueEntry::resized()
{
    const auto s = uiScale;
    const auto pad = juce::roundToInt (5.0f * s);
    // The error mark sits beside the editor only when there is no caption row to hold it.
    const auto errorRoom = showingError && ! showCaption ? juce::roundToInt (16.0f * s) : 0;
    const auto x = pad;
    const auto width = juce::jmax (0, getWidth() - 2 * pad - errorRoom);
    const auto vPad = juce::roundToInt (3.0f * s);
    // For example, at scale 1 in a 100 x 40 box with a caption, pad is 5, vPad is 3 and inner is
    // 34, so the editor goes to (5, 18, 90, 19).
    const auto inner = juce::jmax (0, getHeight() - 2 * vPad);

    if (showCaption)
    {
        const auto caption = juce::roundToInt (15.0f * s);
        editor.setBounds (x, vPad + caption, width, juce::jmax (0, inner - caption));
    }
    else
    {
        editor.setBounds (x, vPad, width, inner);
    }
}

void ParameterValueEntry::paint (juce::Graphics& g)
{
    const auto s = uiScale;
    const auto w = getWidth();
    const auto h = getHeight();
    const juce::Rectangle<float> r (0.5f, 0.5f, static_cast<float> (juce::jmax (0, w - 1)),
                                    static_cast<float> (juce::jmax (0, h - 1)));

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (r, 4.0f);

    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x47)));
    g.drawLine (4.5f, 1.5f, r.getWidth() + 0.5f - 4.0f, 1.5f);
    g.setColour (textColour.withAlpha (static_cast<juce::uint8> (0x0d)));
    g.drawLine (4.5f, r.getHeight() - 0.5f, r.getWidth() + 0.5f - 4.0f, r.getHeight() - 0.5f);

    // Focus inside the open editor also counts, so the accent outline stays while typing.
    const bool focused = hasKeyboardFocus (false) || editor.hasKeyboardFocus (true);
    juce::Colour outline;
    if (showingError)
        outline = juce::Colour (errorColour);
    else if (focused)
        outline = accentColour;
    else
        outline = textColour.withAlpha (isMouseOver (true) ? 0.45f : 0.16f);
    g.setColour (outline);
    g.drawRoundedRectangle (r, 4.0f, focused || showingError ? 1.4f : 1.0f);

    const auto padX = juce::roundToInt (9.0f * s);
    const auto padY = juce::roundToInt (4.0f * s);
    const auto areaW = juce::jmax (0, w - 2 * padX);
    const auto areaH = juce::jmax (0, h - 2 * padY);
    const auto errorMark = juce::roundToInt (16.0f * s);
    // Without a caption, capH covers the whole area, so the error mark is centred on the full
    // height.
    int capH = areaH;
    int rowY = padY;
    int rowH = areaH;

    if (showCaption)
    {
        capH = juce::jmin (areaH, juce::roundToInt (14.0f * s));
        rowY = padY + capH;
        rowH = areaH - capH;

        g.setFont (kitFontKerned (10.0f * s, 0.06f, false));
        g.setColour (textColour.withAlpha (isEnabled() ? 0.65f : 0.3f));
        g.drawText (getName().toUpperCase(), padX, padY, juce::jmax (0, areaW - (showingError ? errorMark : 0)), capH,
                    juce::Justification::centredLeft, false);
    }

    if (showingError)
    {
        const auto m = juce::jmin (areaW, juce::roundToInt (14.0f * s));
        g.setFont (kitFont (12.0f * s, false));
        g.setColour (textColour);
        g.drawText ("!", padX + areaW - m, padY, m, capH, juce::Justification::centred, false);
    }

    // While editing, the text editor draws the value on top.
    if (! editing)
    {
        g.setFont (kitFont (14.0f * s, false));
        g.setColour (textColour.withAlpha (isEnabled() ? 1.0f : 0.4f));
        const auto text = formatValue != nullptr ? formatValue (plainValue) : juce::String (plainValue);
        g.drawText (text, padX, rowY, juce::jmax (0, areaW - (showingError && ! showCaption ? errorMark : 0)), rowH,
                    juce::Justification::centredLeft, false);
    }
}
} // namespace rarozed::ui
