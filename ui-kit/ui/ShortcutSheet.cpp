/*
 * Shows the shortcut table as an overlay that fills its parent, dims it and centres a rounded
 * panel holding a viewport over ListComponent. resized must run before the list paints, because it
 * sets the key column from the widest label, gives the list its width, and only then measures row
 * heights to size the panel and the list. Labels split at spaces into tokens that are drawn either
 * as boxed key caps or as plain grey text. A description that wraps adds 17-pixel lines, so its
 * row grows past 25 pixels.
 */
#include "ui-kit/ui/ShortcutSheet.h"

#include "ui-kit/glass/AccessibleText.h"
#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/Palette.h"

#include <algorithm>
#include <cmath>

namespace rarozed::ui
{
namespace palette = rarozed::glass::palette;
using rarozed::glass::kitFont;
using rarozed::glass::kitFontKerned;

namespace
{
// Height of a one-line row; the key caps and the first description line are centred within it.
constexpr int rowHeight = 25;
constexpr int wrappedLineHeight = 17; // each further line of a wrapped description
constexpr int headerHeight = 24;
// Each section header is 24 pixels tall, and every header but the first has 10 more pixels above
// it.
constexpr int headerSpace = 10;
constexpr int scrollBarThickness = 8;

juce::Font plainFont()
{
    return kitFont (11.5f, false);
}
juce::Font keyCapFont()
{
    return kitFontKerned (9.5f, 0.08f, true);
}
juce::Font descriptionFont()
{
    return kitFont (13.0f, false);
}

// Must match the cap width paint draws (text plus 12 pixels of padding), so that measured labels
// fit the key column.
float tokenWidth (const juce::String& token)
{
    if (ShortcutSheet::isKeyCap (token))
        return keyCapFont().getStringWidthFloat (token) + 12.0f;
    return plainFont().getStringWidthFloat (token);
}

// Keeps rectangle sizes from going negative when the sheet is narrower than its fixed margins.
float nonNegative (float v)
{
    return std::max (0.0f, v);
}
} // namespace

juce::StringArray ShortcutSheet::splitLabel (const juce::String& label)
{
    // Split at every single space, keeping empty tokens.
    juce::StringArray tokens;
    // For "CTRL  Z" (two spaces) the tokens are "CTRL", "" and "Z"; an empty label gives one empty
    // token, which draws as nothing but still adds a 4-pixel gap.
    int start = 0;
    for (;;)
    {
        const auto space = label.indexOfChar (start, ' ');
        if (space < 0)
        {
            tokens.add (label.substring (start));
            return tokens;
        }
        tokens.add (label.substring (start, space));
        start = space + 1;
    }
}

bool ShortcutSheet::isKeyCap (const juce::String& token)
{
    if (token.isEmpty() || token == "+")
        return false;
    // For "CMD + drag", "CMD" is a cap, while "+" and "drag" are plain text; digits or punctuation
    // alone also make a cap.
    return ! token.containsAnyOf ("abcdefghijklmnopqrstuvwxyz");
}

float ShortcutSheet::getLabelWidth (const juce::String& label)
{
    float width = 0.0f;
    for (const auto& token : splitLabel (label))
        width += tokenWidth (token) + 4.0f;
    return width;
}

//==============================================================================
int ShortcutSheet::ListComponent::getContentHeight() const
{
    int total = 0;
    juce::String previous;
    for (const auto& entry : entries)
    {
        if (entry.section != previous)
        {
            // Must add up the same way paint advances y. A header is counted wherever the section
            // differs from the previous row, so a section that comes back after another one gets a
            // second header. Leading rows with an empty section get no header. The final 4 pixels
            // leave room below the last row.
            total += total == 0 ? headerHeight : headerSpace + headerHeight;
            previous = entry.section;
        }
        total += getRowHeight (entry);
    }
    return total + 4;
}

float ShortcutSheet::ListComponent::getDescriptionWidth() const
{
    // The description starts 14 pixels right of the key column.
    return nonNegative (static_cast<float> (getWidth() - keyColumnWidth) - 14.0f);
}

juce::GlyphArrangement ShortcutSheet::ListComponent::layoutDescription (const ShortcutTable::Entry& entry, float top) const
{
    // The first line sits in the middle of the row's first 25 pixels, beside the keys; the
    // description is never cut: what does not fit goes onto the next line.
    const auto font = descriptionFont();
    // Centres the text's ascent-plus-descent box in the 25-pixel row: with ascent 10 and descent 3
    // the baseline is at top + (25 + 10 - 3) / 2 = top + 16.
    const auto firstBaseline = top + (static_cast<float> (rowHeight) + font.getAscent() - font.getDescent()) * 0.5f;
    juce::GlyphArrangement glyphs;
    // The last argument is extra leading, the font's height subtracted from 17, so wrapped lines
    // are 17 pixels apart, which getRowHeight relies on. The width is at least 1 so layout never
    // gets a zero width.
    glyphs.addJustifiedText (font, entry.description, static_cast<float> (keyColumnWidth) + 14.0f, firstBaseline,
                             std::max (getDescriptionWidth(), 1.0f), juce::Justification::left,
                             static_cast<float> (wrappedLineHeight) - font.getHeight());
    return glyphs;
}

int ShortcutSheet::ListComponent::getRowHeight (const ShortcutTable::Entry& entry) const
{
    if (getWidth() <= 0) // not laid out yet
        return rowHeight;
    auto glyphs = layoutDescription (entry, 0.0f);
    const auto n = glyphs.getNumGlyphs();
    if (n == 0)
        return rowHeight;
    const auto lastBaseline = glyphs.getGlyph (n - 1).getBaselineY();
    // Extra lines follow from the spread of the first and last baselines: baselines 0 and 34 give
    // 34 / 17 = 2, so the row is 25 + 2 * 17 = 59 pixels.
    const auto extraLines = juce::roundToInt ((lastBaseline - glyphs.getGlyph (0).getBaselineY())
                                              / static_cast<float> (wrappedLineHeight));
    return rowHeight + std::max (0, extraLines) * wrappedLineHeight;
}

void ShortcutSheet::ListComponent::paint (juce::Graphics& g)
{
    const auto listWidth = static_cast<float> (getWidth());
    float y = 0.0f;
    juce::String previous;

    for (const auto& entry : entries)
    {
        if (entry.section != previous)
        {
            previous = entry.section;
            if (y > 0.0f)
                y += static_cast<float> (headerSpace);

            const auto text = entry.section.toUpperCase();
            const auto font = kitFontKerned (9.5f, 0.18f, true);
            // The header text takes its width plus 2, at most the list's width. The rule line
            // fills what remains after an 8-pixel gap, and is skipped when 1 pixel or less would
            // remain.
            const auto hw = std::min (listWidth, font.getStringWidthFloat (text) + 2.0f);
            g.setColour (juce::Colour (palette::textMuted));
            g.setFont (font);
            g.drawText (text, juce::Rectangle<float> (0.0f, y, nonNegative (hw), static_cast<float> (headerHeight)),
                        juce::Justification::centredLeft, true);

            const auto gap = std::min (listWidth - hw, 8.0f);
            const auto rest = listWidth - hw - gap;
            if (rest > 1.0f)
            {
                g.setColour (juce::Colour (palette::rule));
                g.fillRect (juce::Rectangle<float> (hw + gap, y + 11.5f, rest, 1.0f));
            }
            y += static_cast<float> (headerHeight);
        }

        const auto row = static_cast<float> (rowHeight);
        float x = 0.0f;
        // x advances by the same amounts getLabelWidth sums, so the widest label fits the key
        // column that resized derived from it.
        for (const auto& token : splitLabel (entry.label))
        {
            if (isKeyCap (token))
            {
                const auto font = keyCapFont();
                const auto cw = font.getStringWidthFloat (token) + 12.0f;
                g.setColour (juce::Colour (palette::panel));
                g.fillRoundedRectangle ({ x, y + 3.5f, cw, 17.0f }, 4.0f);
                g.setColour (juce::Colour (palette::edge));
                // Inset half a pixel within the filled 17-pixel cap, so the 1-pixel stroke lies
                // exactly on the fill's edge.
                g.drawRoundedRectangle ({ x + 0.5f, y + 4.0f, nonNegative (cw - 1.0f), 16.0f }, 4.0f, 1.0f);
                g.setColour (juce::Colour (palette::text));
                g.setFont (font);
                g.drawText (token, juce::Rectangle<float> (x, y + 3.5f, cw, 17.0f), juce::Justification::centred, false);
                x += cw + 4.0f;
            }
            else
            {
                const auto font = plainFont();
                const auto tw = font.getStringWidthFloat (token);
                g.setColour (juce::Colour (palette::textMuted));
                g.setFont (font);
                g.drawText (token, juce::Rectangle<float> (x, y, tw + 2.0f, row), juce::Justification::centredLeft,
                            false);
                x += tw + 4.0f;
            }
        }

        g.setColour (juce::Colour (palette::text));
        // Laid out again at the row's own y with the same wrap getRowHeight measured, so y then
        // advances by the height actually drawn.
        layoutDescription (entry, y).draw (g);
        y += static_cast<float> (getRowHeight (entry));
    }
}

//==============================================================================
ShortcutSheet::ShortcutSheet()
{
    rarozed::glass::setAccessibleText (*this, "Keyboard shortcuts", "The plugin's shortcut and gesture guide");
    // keyPressed sees Escape only while the sheet holds keyboard focus.
    setWantsKeyboardFocus (true);
    setTooltip (
        juce::String::fromUTF8 ("KEYBOARD SHORTCUTS \xe2\x80\x94 gesture and key guide; Esc or click outside closes"));

    // The viewport shows the list without owning it, since the list is a member. Only a vertical
    // bar is shown, and resized narrows the list by the bar's thickness.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (palette::textFaint));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (palette::none));
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (palette::none));
    addAndMakeVisible (viewport);
}

void ShortcutSheet::close()
{
    // Hides first, so onClose, which may be empty, runs with the sheet already hidden.
    setVisible (false);
    if (onClose)
        onClose();
}

void ShortcutSheet::mouseDown (const juce::MouseEvent& e)
{
    if (! panelBounds.contains (e.getPosition()))
        close();
}

bool ShortcutSheet::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false so they pass on to the parent.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    close();
    return true;
}

void ShortcutSheet::parentSizeChanged()
{
    // Keeps the overlay covering its whole parent; without a parent nothing changes.
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
}

void ShortcutSheet::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // Panel width is 60 pixels less than the sheet, kept between 280 and 620. An 800-wide sheet
    // gets 620, while a 200-wide one gets 280, wider than the sheet.
    const auto pw = std::clamp (width - 60, 280, 620);

    // The rows' heights follow from the width their descriptions wrap in.
    float widest = 0.0f;
    for (const auto& entry : list.entries)
        widest = std::max (widest, getLabelWidth (entry.label));
    list.keyColumnWidth = std::clamp (static_cast<int> (std::ceil (widest)), 110, 240);
    // The width must be set before getContentHeight, because row heights depend on wrapping at
    // that width. A 620-pixel panel gives 620 - 44 - 8 - 2 = 566, and the width is never under 50.
    list.setSize (std::max (pw - 44 - scrollBarThickness - 2, 50), list.getHeight());
    const auto contentHeight = list.getContentHeight();

    // The panel fits the content plus 72 pixels of title and footer, at most 80% of the sheet and
    // never under 97. Content of 300 in a 500-high sheet gives min(400, 372) = 372.
    const auto ph = std::max (std::min (static_cast<int> (0.8 * height), contentHeight + 72), 97);
    panelBounds = { (width - pw) / 2, (height - ph) / 2, pw, ph };

    // 22 pixels in from each side, 40 below the panel top for the title and 32 above its bottom
    // for the footer; 40 + 32 is the 72 added above.
    viewport.setBounds (panelBounds.getX() + 22, panelBounds.getY() + 40, pw - 44, ph - 72);
    // The list keeps the width set above and takes its full content height, which the viewport
    // then scrolls.
    list.setSize (list.getWidth(), contentHeight);
}

void ShortcutSheet::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (palette::black).withAlpha ((juce::uint8) 140));

    const auto panel = panelBounds.toFloat();
    juce::Path path;
    path.addRoundedRectangle (panel, 10.0f);
    juce::DropShadow (juce::Colour (palette::black).withAlpha ((juce::uint8) 128), 22, { 0, 8 }).drawForPath (g, path);

    g.setGradientFill (juce::ColourGradient (
        juce::Colour (palette::panelLow).brighter (0.05f).withAlpha ((juce::uint8) 251), panel.getCentreX(), panel.getY(),
        juce::Colour (palette::ink).withAlpha ((juce::uint8) 251), panel.getCentreX(), panel.getBottom(), false));
    g.fillPath (path);

    {
        // The highlight line is clipped to the rounded panel so it stays inside the corners; the
        // saved state restores the clip before the outline is stroked.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (path);
        g.setColour (juce::Colour (palette::textBright).withAlpha ((juce::uint8) 14));
        g.fillRect (juce::Rectangle<float> (panel.getX() + 6.0f, panel.getY() + 0.8f,
                                            nonNegative (panel.getWidth() - 12.0f), 1.0f));
    }

    g.setColour (juce::Colour (palette::edge));
    g.strokePath (path, juce::PathStrokeType (1.0f));

    const auto x = panel.getX(), y = panel.getY(), pw = panel.getWidth(), ph = panel.getHeight();
    g.setColour (juce::Colour (palette::textMuted));
    g.setFont (kitFontKerned (11.0f, 0.22f, true));
    g.drawText ("KEYBOARD SHORTCUTS",
                juce::Rectangle<float> (x + 22.0f, y + 14.0f, nonNegative (pw - 44.0f),
                                        nonNegative (std::min (ph, 40.0f) - 14.0f)),
                juce::Justification::centredLeft, true);

    // Heights come from min with the panel height, so the footer box never reaches above the
    // panel's top.
    const auto footer = std::min (ph, 32.0f);
    g.setColour (juce::Colour (palette::textFaint));
    g.setFont (kitFontKerned (9.5f, 0.1f, true));
    g.drawText (
        "ESC OR CLICK OUTSIDE TO CLOSE",
        juce::Rectangle<float> (x + 22.0f, y + ph - footer, nonNegative (pw - 44.0f), nonNegative (footer - 14.0f)),
        juce::Justification::centredLeft, true);
}
} // namespace rarozed::ui
