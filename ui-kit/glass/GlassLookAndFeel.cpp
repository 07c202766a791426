/*
 * Implements the kit's LookAndFeel. The constructor sets palette colours on the standard JUCE
 * widgets and a default accent pair. The draw overrides paint buttons, combo boxes, slider value
 * labels and linear and rotary sliders from that accent and the shared panel helpers. Button and
 * slider drawing saves the graphics state and runs inside a DisabledLayer, so disabled controls
 * show at 38% opacity. Knob and thumb dots come from a small cache of pre-rendered glow sprites,
 * keyed by size, display scale and a quantised accent.
 */
#include "ui-kit/glass/GlassLookAndFeel.h"

#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/PanelDrawing.h"
#include "ui-kit/glass/Palette.h"

#include <algorithm>
#include <cmath>

namespace rarozed::glass
{
namespace
{
// Negative sizes clamp to zero, so a tiny component never yields an inverted rectangle; e.g. a 3
// px wide button gives width 0, not -1.
juce::Rectangle<float> rect (float x, float y, float w, float h)
{
    return { x, y, std::max (0.0f, w), std::max (0.0f, h) };
}

// Disabled controls are drawn at reduced opacity; the layer ends on every way out.
class DisabledLayer
{
public:
    // The layer begins in the constructor and ends in the destructor, so an early return still
    // balances the two. Declared after a ScopedSaveState, it ends before that state is restored,
    // since locals are destroyed in reverse order.
    DisabledLayer (juce::Graphics& graphics, const juce::Component& component)
        : g (graphics),
          active (! component.isEnabled())
    {
        if (active)
            g.beginTransparencyLayer (0.38f);
    }
    ~DisabledLayer()
    {
        if (active)
            g.endTransparencyLayer();
    }

private:
    juce::Graphics& g;
    const bool active;

    JUCE_DECLARE_NON_COPYABLE (DisabledLayer)
};

// Angles run clockwise from twelve o'clock, as JUCE rotary angles do: 0 gives the point straight
// above the centre, and pi/2 the point to its right.
juce::Point<float> pointOnCircle (float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

juce::Path arc (float cx, float cy, float radius, float from, float to)
{
    juce::Path p;
    // The arc starts its own subpath, so it never joins to anything drawn earlier in the path.
    p.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    return p;
}

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Never below 1, so sprites are always rendered at least at their logical size.
float physicalScale (juce::Graphics& g)
{
    return std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void drawSpriteCentred (juce::Graphics& g, const juce::Image& sprite, float cx, float cy, float scale)
{
    if (! sprite.isValid())
        return;
    // The sprite stores about size times scale pixels, so dividing by the scale draws it at
    // logical size; e.g. 40 pixels at scale 2 cover 20 units.
    const auto w = static_cast<float> (sprite.getWidth()) / scale;
    const auto h = static_cast<float> (sprite.getHeight()) / scale;
    g.setOpacity (1.0f);
    g.drawImage (sprite, { cx - w / 2.0f, cy - h / 2.0f, w, h });
}

float quantise (float value, float steps)
{
    // Rounds to the nearest 1/steps; e.g. hue 0.53 with 24 steps gives round(12.72) / 24 = 13/24,
    // about 0.542.
    return std::round (value * steps) / steps;
}
} // namespace

GlassLookAndFeel::GlassLookAndFeel()
{
    const auto none = juce::Colour (palette::none);
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (palette::backdrop));
    setColour (juce::Label::textColourId, juce::Colour (palette::text));
    setColour (juce::Label::textWhenEditingColourId, juce::Colour (palette::textBright));
    setColour (juce::Slider::textBoxBackgroundColourId, none);
    setColour (juce::Slider::textBoxOutlineColourId, none);
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (palette::textBright));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (palette::panel));
    setColour (juce::TextEditor::outlineColourId, none);
    setColour (juce::TextEditor::focusedOutlineColourId, none);
    setColour (juce::TextEditor::textColourId, juce::Colour (palette::textBright));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (palette::panel));
    setColour (juce::ComboBox::outlineColourId, none);
    setColour (juce::ComboBox::textColourId, juce::Colour (palette::text));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (palette::textMuted));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (palette::panel));
    setColour (juce::PopupMenu::textColourId, juce::Colour (palette::text));

    // Set last, because setAccent also sets the menu highlight, text selection and caret colours
    // that depend on the accent.
    setAccent (juce::Colour (palette::ember), juce::Colour (palette::emberBright));
}

void GlassLookAndFeel::setAccent (juce::Colour newAccent, juce::Colour secondary)
{
    accent = newAccent;
    secondaryAccent = secondary;
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha ((juce::uint8) 230));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (palette::ink));
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 89));
    setColour (juce::CaretComponent::caretColourId, accent);
}

// A component shows the accent when it is a toggled or focused button, a combo box with focus on
// itself or a child, or any slider.
bool GlassLookAndFeel::drawsWithAccent (const juce::Component& component)
{
    if (auto* button = dynamic_cast<const juce::Button*> (&component))
        return button->getToggleState() || button->hasKeyboardFocus (false);
    if (dynamic_cast<const juce::ComboBox*> (&component) != nullptr)
        return component.hasKeyboardFocus (true);
    return dynamic_cast<const juce::Slider*> (&component) != nullptr;
}

//==============================================================================
juce::Font GlassLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return kitFontKerned (10.5f, 0.08f, true);
}

juce::Font GlassLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return kitFontKerned (10.5f, 0.06f, true);
}

juce::Font GlassLookAndFeel::getPopupMenuFont()
{
    return kitFont (13.0f, false);
}

float GlassLookAndFeel::getValueFontSize (const juce::Slider& slider)
{
    // A missing property reads as a void var, which converts to false, so sliders get 13.5 unless
    // they carry "feTightValue".
    return static_cast<bool> (slider.getProperties()["feTightValue"]) ? 10.5f : 13.5f;
}

juce::Font GlassLookAndFeel::getLabelFont (juce::Label& label)
{
    // Only a label whose parent is a slider, i.e. its text box, gets the bold value font; other
    // labels keep their own font.
    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
        return kitFont (getValueFontSize (*slider), true);
    return label.getFont();
}

//==============================================================================
void GlassLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const juce::Graphics::ScopedSaveState state (g);
    const DisabledLayer layer (g, button);

    const auto width = static_cast<float> (button.getWidth());
    const auto height = static_cast<float> (button.getHeight());
    const auto area = rect (2.0f, 2.0f, width - 4.0f, height - 4.0f);
    const auto corner = area.getHeight() / 2.0f;

    // A toggled button becomes a raised accent panel inset by 0.6 px. Otherwise it is a plain
    // panel fill that reacts to hover and press.
    if (button.getToggleState())
        drawRaisedPanel (g, area.reduced (0.6f), accent, secondaryAccent, corner, shouldDrawButtonAsDown);
    else
        drawPanelFill (g, area, corner, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (accent.withAlpha ((juce::uint8) 166));
        // The focus ring sits just outside the panel, and its corner grows by 1.4 so it stays
        // concentric with the panel's rounded ends.
        g.drawRoundedRectangle (rect (0.6f, 0.6f, width - 1.2f, height - 1.2f), corner + 1.4f, 1.2f);
    }
}

void GlassLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                                       bool)
{
    const juce::Graphics::ScopedSaveState state (g);
    const DisabledLayer layer (g, button);

    g.setFont (getTextButtonFont (button, button.getHeight()));
    const auto text = button.getButtonText();
    const auto width = std::max (0, button.getWidth() - 8);

    if (button.getToggleState())
    {
        // On a toggled button the text is drawn first one pixel lower in a darkened, translucent
        // accent, giving a shadow under the ink text drawn after.
        g.setColour (accent.darker (0.55f).withAlpha ((juce::uint8) 140));
        g.drawFittedText (text, { 4, 1, width, button.getHeight() }, juce::Justification::centred, 1);
        g.setColour (juce::Colour (palette::ink));
    }
    else
    {
        g.setColour (juce::Colour (shouldDrawButtonAsHighlighted ? palette::textBright : palette::text));
    }
    g.drawFittedText (text, { 4, 0, width, button.getHeight() }, juce::Justification::centred, 1);
}

//==============================================================================
void GlassLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                     juce::ComboBox& box)
{
    const auto area = rect (0.8f, 0.8f, static_cast<float> (width) - 1.6f, static_cast<float> (height) - 1.6f);
    // The corner is a fixed 8 px, and hover comes from the box's own mouse-over state.
    drawPanelFill (g, area, 8.0f, box.isMouseOver (false), isButtonDown);

    if (box.hasKeyboardFocus (true))
    {
        g.setColour (accent.withAlpha ((juce::uint8) 166));
        g.drawRoundedRectangle (area, 8.0f, 1.0f);
    }

    // The chevron sits 14 px left of the right edge, 8 px wide and 4.5 px tall, centred just below
    // the middle.
    const auto ax = area.getRight() - 14.0f;
    const auto cy = area.getCentreY() + 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath (ax - 4.0f, cy - 2.0f);
    chevron.lineTo (ax, cy + 2.5f);
    chevron.lineTo (ax + 4.0f, cy - 2.0f);
    g.setColour (juce::Colour (palette::textMuted));
    g.strokePath (chevron, roundStroke (1.6f));
}

//==============================================================================
void GlassLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Labels outside a slider fall back to the V2 drawing. A slider's text box draws nothing while
    // edited, since its editor then shows the text.
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    if (slider == nullptr)
    {
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }
    if (label.isBeingEdited())
        return;

    auto colour = juce::Colour (palette::textBright);
    // Disabled value text is drawn at 40% alpha (102 of 255).
    if (! label.isEnabled())
        colour = colour.withAlpha ((juce::uint8) 102);
    g.setColour (colour);
    g.setFont (kitFont (getValueFontSize (*slider), true));
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1);
}

juce::Label* GlassLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // Starts from V4's text box so that its editing behaviour stays, then only restyles it. It is
    // transparent at rest, and while edited gets a panel background with an accent outline.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colour (palette::textBright));
    label->setColour (juce::Label::backgroundColourId, juce::Colour (palette::none));
    label->setColour (juce::Label::outlineColourId, juce::Colour (palette::none));
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (palette::panel));
    label->setColour (juce::Label::outlineWhenEditingColourId, accent.withAlpha (0.6f));
    return label;
}

//==============================================================================
void GlassLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                         juce::Slider& slider)
{
    const juce::Graphics::ScopedSaveState state (g);
    const DisabledLayer layer (g, slider);

    // A 6 px margin is kept all round, and the knob's diameter is the smaller free side, centred
    // on the other. E.g. 80 by 100 gives d = 68 and top = y + 16. The track radius rt lies 4.5
    // inside the edge, and the face radius ri is 66% of it.
    const auto availW = static_cast<float> (std::max (0, width - 12));
    const auto availH = static_cast<float> (std::max (0, height - 12));
    const auto d = std::min (availW, availH);
    const auto left = static_cast<float> (x) + 6.0f + (availW - d) / 2.0f;
    const auto top = static_cast<float> (y) + 6.0f + (availH - d) / 2.0f;
    const auto r = d / 2.0f;
    const auto cx = left + r, cy = top + r;
    const auto rt = r - 4.5f;
    const auto ri = 0.66f * rt;
    const auto valueAngle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    // Knob dot.
    const auto scale = physicalScale (g);
    // The sprite's diameter is the face's, at least 10 px, so the dot depends on the accent
    // through the glow cache.
    const auto& sprite = getGlowSprite (std::max (10, juce::roundToInt (2.0f * ri)), scale);
    drawSpriteCentred (g, sprite, cx, cy, scale);

    // Hover and focus ring.
    const bool focused = slider.hasKeyboardFocus (true);
    // Focus draws a stronger, thicker ring than mere hover or drag.
    if (focused || slider.isMouseOverOrDragging())
    {
        g.setColour (juce::Colour (palette::textBright).withAlpha (focused ? 0.65f : 0.25f));
        g.drawEllipse (left - 1.0f, top - 1.0f, d + 2.0f, d + 2.0f, focused ? 1.3f : 0.8f);
    }

    // Scale ticks, only where there is room for them.
    if (rt - ri >= 10.5f)
    {
        // Ticks need at least 10.5 px between face and track. There are 21 of them from start to
        // end angle, every fifth brighter, and each stops 5 px inside the track or 5.8 px past the
        // face, whichever is nearer.
        const auto outer = std::min (rt - 5.0f, ri + 5.8f);
        for (int i = 0; i <= 20; ++i)
        {
            const auto angle = rotaryStartAngle + static_cast<float> (i) * (rotaryEndAngle - rotaryStartAngle) / 20.0f;
            g.setColour (juce::Colour (palette::textFaint).withAlpha (i % 5 == 0 ? 0.55f : 0.32f));
            g.drawLine ({ pointOnCircle (cx, cy, ri + 2.5f, angle), pointOnCircle (cx, cy, outer, angle) }, 1.0f);
        }
    }

    // Track.
    g.setColour (juce::Colour (palette::edge).withAlpha ((juce::uint8) 230));
    // The full track spans start to end angle beneath the value arc.
    g.strokePath (arc (cx, cy, rt, rotaryStartAngle, rotaryEndAngle), roundStroke (1.6f));

    // Value arc with its glow.
    if (sliderPosProportional > 0.004f)
    {
        // Positions of 0.4% or less draw no value arc. Otherwise a faint 9 px stroke glows under a
        // 3 px stroke whose gradient runs diagonally from accent to secondary accent.
        const auto value = arc (cx, cy, rt, rotaryStartAngle, valueAngle);
        g.setColour (accent.withAlpha ((juce::uint8) 41));
        g.strokePath (value, roundStroke (9.0f));
        g.setGradientFill (juce::ColourGradient (accent, cx - rt, cy + rt, secondaryAccent, cx + rt, cy - rt, false));
        g.strokePath (value, roundStroke (3.0f));
    }

    // Pointer.
    g.setColour (juce::Colour (palette::textBright).withAlpha ((juce::uint8) 235));
    // The pointer spans 45% to 88% of the face radius, so it stays inside the dot.
    g.drawLine ({ pointOnCircle (cx, cy, 0.45f * ri, valueAngle), pointOnCircle (cx, cy, 0.88f * ri, valueAngle) }, 2.0f);

    // End dot, also at the start position.
    const auto end = pointOnCircle (cx, cy, rt, valueAngle);
    // The end dot is drawn even at position 0, where it marks the start of the scale.
    g.setColour (secondaryAccent.withAlpha ((juce::uint8) 89));
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (end));
    g.setColour (secondaryAccent);
    g.fillEllipse (juce::Rectangle<float> (4.2f, 4.2f).withCentre (end));
}

void GlassLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                         juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        // Other styles, such as two-value or bar sliders, keep V4's drawing.
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    const juce::Graphics::ScopedSaveState state (g);
    const DisabledLayer layer (g, slider);

    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    // The track is 8 px shorter than the component along its axis but at least 8 px long. It is 5
    // px thick and centred.
    const auto length = std::max ((horizontal ? bounds.getWidth() : bounds.getHeight()) - 8.0f, 8.0f);
    const auto track = horizontal ? juce::Rectangle<float> (length, 5.0f).withCentre (bounds.getCentre())
                                  : juce::Rectangle<float> (5.0f, length).withCentre (bounds.getCentre());
    const auto tx = track.getX(), ty = track.getY(), tw = track.getWidth(), th = track.getHeight();

    g.setColour (juce::Colour (palette::well));
    g.fillRoundedRectangle (track, 2.5f);
    // A dark line inside the top or left edge and a faint light line just outside the bottom or
    // right edge make the groove look sunk.
    g.setColour (juce::Colour (palette::black).withAlpha ((juce::uint8) 115));
    g.fillRect (horizontal ? rect (tx + 1.5f, ty, tw - 3.0f, 1.2f) : rect (tx, ty + 1.5f, 1.2f, th - 3.0f));
    g.setColour (juce::Colour (palette::white).withAlpha ((juce::uint8) 15));
    g.fillRect (horizontal ? rect (tx + 1.5f, ty + th + 0.4f, tw - 3.0f, 1.0f)
                           : rect (tx + tw + 0.4f, ty + 1.5f, 1.0f, th - 3.0f));

    // The position is clamped to the track, so fill and thumb never leave it. Horizontal fill runs
    // from the left to the thumb, vertical fill from the thumb down to the bottom.
    const auto p = horizontal ? std::clamp (sliderPos, tx, track.getRight())
                              : std::clamp (sliderPos, ty, track.getBottom());
    const auto fill = horizontal ? rect (tx, ty, p - tx, th) : rect (tx, p, tw, track.getBottom() - p);
    if ((horizontal ? fill.getWidth() : fill.getHeight()) > 1.0f)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 51));
        g.fillRoundedRectangle (fill.expanded (2.0f), 4.5f);
        g.setGradientFill (
            juce::ColourGradient (accent, fill.getBottomLeft(), secondaryAccent, fill.getTopRight(), false));
        g.fillRoundedRectangle (fill, 2.5f);
    }

    const auto cross = horizontal ? bounds.getHeight() : bounds.getWidth();
    // The thumb's size comes from the cross dimension less 4, clamped to 12..20; e.g. a 30 px tall
    // horizontal slider gets 20.
    const auto side = std::clamp (static_cast<int> (cross) - 4, 12, 20);
    const auto scale = physicalScale (g);
    const auto centre = horizontal ? juce::Point<float> (p, track.getCentreY())
                                   : juce::Point<float> (track.getCentreX(), p);
    drawSpriteCentred (g, getGlowSprite (side, scale), centre.x, centre.y, scale);

    if (slider.hasKeyboardFocus (true))
    {
        g.setColour (juce::Colour (palette::textBright).withAlpha ((juce::uint8) 166));
        g.drawRoundedRectangle (
            rect (bounds.getX() + 1.0f, bounds.getY() + 1.0f, bounds.getWidth() - 2.0f, bounds.getHeight() - 2.0f),
            4.0f, 1.2f);
    }

    const auto half = 0.21f * static_cast<float> (side);
    g.setColour (juce::Colour (palette::textBright).withAlpha ((juce::uint8) 235));
    if (horizontal)
        g.drawLine (centre.x, centre.y - half, centre.x, centre.y + half, 1.6f);
    else
        g.drawLine (centre.x - half, centre.y, centre.x + half, centre.y, 1.6f);
}

//==============================================================================
const juce::Image& GlassLookAndFeel::getGlowSprite (int size, float scale)
{
    // The accent is quantised so a tween re-renders the dot only now and then.
    float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
    accent.getHSB (hue, saturation, brightness);
    const auto key = juce::Colour::fromHSV (quantise (hue, 24.0f), quantise (saturation, 16.0f),
                                            quantise (brightness, 16.0f), 1.0f);
    // The ARGB of the quantised colour joins size and scale as the cache key. A tiny accent change
    // that rounds to the same key reuses the sprite.
    const auto colourKey = key.getARGB();

    auto* chosen = static_cast<GlowSprite*> (nullptr);
    auto* leastRecent = &glowSprites[0];
    // Looks for the first slot already holding this size. Only when none matches is the least
    // recently used slot taken, and in that case the scan has seen every slot.
    for (auto& slot : glowSprites)
    {
        if (slot.lastUse < leastRecent->lastUse)
            leastRecent = &slot;
        if (slot.size == size)
        {
            chosen = &slot;
            break;
        }
    }
    if (chosen == nullptr)
        chosen = leastRecent;

    // A size match is reused only if colour key and scale match too; otherwise the slot is
    // rendered anew in place, so each size holds one slot.
    const bool hit = chosen->size == size && chosen->colourKey == colourKey
                     && juce::approximatelyEqual (chosen->scale, scale);
    if (! hit)
    {
        chosen->image = renderGlowSprite (size, scale, key);
        chosen->size = size;
        chosen->colourKey = colourKey;
        chosen->scale = scale;
    }

    // Each use stamps the slot with a rising count, which the least-recently-used choice compares.
    chosen->lastUse = ++spriteUseCounter;
    return chosen->image;
}

juce::Image GlassLookAndFeel::renderGlowSprite (int size, float scale, juce::Colour key) const
{
    // e is the face diameter, at least 8, with a rounded-up 30% margin for the shadow on each
    // side. E.g. size 20 gives margin 6 and canvas 32, which at scale 2 is a 64-pixel image.
    const auto e = static_cast<float> (std::max (8, size));
    const auto r = e / 2.0f;
    const auto margin = static_cast<float> (static_cast<int> (std::ceil (0.3f * e)));
    const auto s = e + 2.0f * margin;
    const auto c = s / 2.0f;
    const auto pixels = std::max (1, static_cast<int> (std::ceil (s * scale)));

    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g (image);
    // Everything below is drawn in logical units, and the transform maps them onto the physical
    // pixels.
    g.addTransform (juce::AffineTransform::scale (scale));

    const auto black = juce::Colour (palette::black);
    const auto white = juce::Colour (palette::white);
    const auto panel = juce::Colour (palette::panel);
    const auto panelHigh = juce::Colour (palette::panelHigh);

    // Shadow.
    const auto shadowY = c + 0.11f * r;
    // The radial shadow sits 11% of the radius below centre and reaches 90% of the margin past the
    // face, fading out through three stops.
    const auto a = 0.9f * margin + r;
    juce::ColourGradient shadow (black.withAlpha ((juce::uint8) 122), c, shadowY, black.withAlpha ((juce::uint8) 0),
                                 c + a, shadowY, true);
    shadow.addColour (0.6, black.withAlpha ((juce::uint8) 82));
    shadow.addColour (0.78, black.withAlpha ((juce::uint8) 33));
    shadow.addColour (0.91, black.withAlpha ((juce::uint8) 10));
    g.setGradientFill (shadow);
    g.fillEllipse (c - a, shadowY - a, 2.0f * a, 2.0f * a);

    // Face.
    const juce::Rectangle<float> face (c - r, c - r, e, e);
    // The face is lit from above, shading from brighter panel at the top to darker panel at the
    // bottom.
    juce::ColourGradient faceFill (panelHigh.brighter (0.1f), c, c - r, panel.darker (0.16f), c, c + r, false);
    faceFill.addColour (0.52, panelHigh.darker (0.03f));
    g.setGradientFill (faceFill);
    g.fillEllipse (face);

    // Top highlight inside the face.
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path circle;
        circle.addEllipse (face);
        // Clipping to the circle keeps the highlight rectangle, the top 42% of the face, inside
        // the round edge.
        g.reduceClipRegion (circle);
        g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) 17), c, c - r,
                                                 white.withAlpha ((juce::uint8) 0), c, c - r + 0.42f * e, false));
        g.fillRect (juce::Rectangle<float> (c - r, c - r, e, 0.42f * e));
    }

    // Rim shade and outline.
    g.setColour (black.withAlpha ((juce::uint8) 26));
    g.drawEllipse (c - r + 0.055f * r, c - r + 0.055f * r, e - 0.11f * r, e - 0.11f * r, std::max (0.11f * r, 1.0f));
    g.setColour (juce::Colour (palette::edge).withAlpha ((juce::uint8) 242));
    g.drawEllipse (c - r + 0.5f, c - r + 0.5f, e - 1.0f, e - 1.0f, 1.1f);

    // Lower shade through six o'clock.
    g.setColour (black.withAlpha ((juce::uint8) 87));
    // The angles are pi minus and plus 1.15 rad, an arc of about 132 degrees centred on six
    // o'clock, just inside the rim.
    g.strokePath (arc (c, c, r - 0.8f, 1.9915928f, 4.2915926f), roundStroke (1.2f));

    // Accent-tinted rim glow at the top.
    const auto glow = juce::Colour::fromHSV (key.getHue(), key.getSaturation() * 0.16f,
                                             std::clamp (0.55f + 0.4f * key.getBrightness(), 0.0f, 1.0f), 1.0f);
    struct Arc
    {
        float halfAngle, width, alpha;
    };
    // The glow keeps the key's hue, takes 16% of its saturation and has brightness 0.55 + 0.4
    // times the key's, so it is a near-white tint. Three arcs centred on twelve o'clock get
    // shorter and more opaque, from plus or minus 1.45 rad at 12% to 0.8 rad at 60%.
    for (const auto& glowArc : { Arc { 1.45f, 1.6f, 0.12f }, Arc { 1.15f, 1.3f, 0.3f }, Arc { 0.8f, 1.0f, 0.6f } })
    {
        g.setColour (glow.withAlpha (glowArc.alpha));
        g.strokePath (arc (c, c, r - 1.0f, -glowArc.halfAngle, glowArc.halfAngle), roundStroke (glowArc.width));
    }
    return image;
}
} // namespace rarozed::glass
