/*
 * Implements FlatMeter's per-frame ballistics and its drawing. advanceBallistics eases the shown
 * peak and RMS toward the targets that the owner writes. It holds the highest peak for a while and
 * then lets it fall. It asks for a repaint only when a value as drawn, or the hold text, differs
 * from the last repaint. paint lays out the caption, two bars and the hold value from the
 * component's current size alone.
 */
#include "ui-kit/glass/FlatMeter.h"

#include "ui-kit/glass/AccessibleText.h"
#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/Palette.h"

#include <algorithm>
#include <cmath>

namespace rarozed::glass
{
namespace
{
// At one call per display frame, a new peak stays held for 24 frames and then falls 0.7 dB a
// frame.
constexpr int holdLengthFrames = 24;
constexpr float holdFallDbPerFrame = 0.7f;

float nonNegative (float v)
{
    return std::max (0.0f, v);
}
} // namespace

FlatMeter::FlatMeter (const juce::String& meterName) : name (meterName), colour (palette::meterCyan)
{
    setAccessibleText (*this, name + " level meter", "Peak and RMS level in dB");
}

void FlatMeter::setAccent (juce::Colour c)
{
    accented = true;

    // Always blended from the base colour, so repeated calls never drift.
    const auto base = juce::Colour (palette::meterCyan);
    float h0 = 0.0f, s0 = 0.0f, b0 = 0.0f, h1 = 0.0f, s1 = 0.0f, b1 = 0.0f;
    base.getHSB (h0, s0, b0);
    c.getHSB (h1, s1, b1);

    // The hue difference is wrapped into -0.5..0.5 so that the quarter step toward c goes the
    // short way round the colour wheel.
    auto dh = h1 - h0;
    if (dh > 0.5f)
        dh -= 1.0f;
    if (dh < -0.5f)
        dh += 1.0f;
    auto hue = h0 + 0.25f * dh;
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue >= 1.0f)
        hue -= 1.0f;

    colour = juce::Colour::fromHSV (hue, s0 + 0.25f * (s1 - s0), b0 + 0.25f * (b1 - b0), 1.0f);
    repaint();
}

void FlatMeter::advanceBallistics()
{
    // Rises are fast and falls slow. Going up, the peak closes 85% of the gap each frame; going
    // down, 24%. From -20 toward -60 the next value is -20 + (-40 * 0.24) = -29.6. RMS uses 50%
    // and 14%.
    peakDb += (targetPeakDb - peakDb) * (targetPeakDb > peakDb ? 0.85f : 0.24f);
    rmsDb += (targetRmsDb - rmsDb) * (targetRmsDb > rmsDb ? 0.5f : 0.14f);

    // A peak at or above the hold resets both hold and countdown. Otherwise the countdown runs to
    // zero first, and only then does the hold drop, never below the current peak.
    if (holdDb <= peakDb)
    {
        holdDb = peakDb;
        holdFrames = holdLengthFrames;
    }
    else if (holdFrames <= 0)
    {
        holdDb = std::max (holdDb - holdFallDbPerFrame, peakDb);
    }
    else
    {
        --holdFrames;
    }

    // Any move on the scale shows somewhere along a bar's rounded top, and the followers come to
    // rest exactly. Levels beyond the scale look the same as its ends, so a meter falling silent
    // stops repainting as soon as it is off the scale; the hold's number still shows its changes.
    const auto shown = [this] (float levelDb) { return std::clamp (levelDb, minDb, maxDb); };
    // The painted levels start at 1.0e9, which clamps to maxDb, while the starting levels clamp to
    // minDb, so the first call always repaints.
    if (shown (peakDb) != shown (paintedPeakDb) || shown (rmsDb) != shown (paintedRmsDb)
        || shown (holdDb) != shown (paintedHoldDb) || formatHold (holdDb) != formatHold (paintedHoldDb))
    {
        paintedPeakDb = peakDb;
        paintedRmsDb = rmsDb;
        paintedHoldDb = holdDb;
        repaint();
    }
}

juce::String FlatMeter::formatHold (float holdLevelDb)
{
    // At -90 dB or lower the text reads -inf; otherwise it has one decimal, e.g. -12.34 gives
    // -12.3.
    if (holdLevelDb <= -90.0f)
        return "-inf";
    return juce::String (holdLevelDb, 1);
}

float FlatMeter::levelToY (float levelDb, juce::Rectangle<float> bar) const
{
    // Maps minDb..maxDb (-60..6) onto bottom..top of the bar; e.g. -27 dB gives (-27 + 60) / 66 =
    // 0.5, halfway up.
    const auto proportion = (std::clamp (levelDb, minDb, maxDb) - minDb) / (maxDb - minDb);
    return bar.getBottom() - proportion * bar.getHeight();
}

void FlatMeter::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // The caption takes at most 16 px at the top and the hold text at most 14 px at the bottom.
    // The bars fill what remains, less 4 px above and below.
    const auto ch = std::min (height, 16.0f);
    g.setColour (juce::Colour (palette::textMuted));
    g.setFont (kitFontKerned (9.5f, 0.12f, true));
    g.drawText (name, juce::Rectangle<float> (2.0f, 0.0f, nonNegative (width - 4.0f), ch), juce::Justification::centred,
                true);

    const auto rest = nonNegative (height - ch);
    const auto vh = std::min (rest, 14.0f);
    g.setColour (juce::Colour (palette::textFaint));
    g.setFont (kitFont (10.0f, false));
    g.drawText (formatHold (holdDb), juce::Rectangle<float> (2.0f, ch + rest - vh, nonNegative (width - 4.0f), vh),
                juce::Justification::centred, true);

    const auto barTop = ch + 4.0f;
    const auto barHeight = nonNegative (rest - vh - 8.0f);
    const auto v = nonNegative (width - 4.0f);
    // The peak bar gets 58% of the inner width less 1.5, the gap at most 3, and RMS the rest; e.g.
    // v = 40 gives 21.7, 3 and 15.3.
    const auto pw = std::min (v, 0.58f * v - 1.5f);
    const auto gap = std::min (v - pw, 3.0f);
    const auto rmsWidth = nonNegative (v - pw - gap);
    const juce::Rectangle<float> peakArea (2.0f, barTop, nonNegative (pw), barHeight);
    drawBar (g, peakArea, peakDb, true);
    drawBar (g, { pw + 2.0f + gap, barTop, rmsWidth, barHeight }, rmsDb, false);

    if (accented)
    {
        g.setColour (juce::Colour (palette::rule));
        for (const auto mark : { -12.0f, -24.0f, -48.0f })
            g.fillRect (juce::Rectangle<float> (2.0f, levelToY (mark, peakArea) - 0.5f, v, 1.0f));

        g.setColour (juce::Colour (palette::edge).withAlpha ((juce::uint8) 178));
        g.drawRoundedRectangle ({ 0.5f, barTop - 1.0f, v + 3.0f, barHeight + 2.0f }, 3.5f, 1.0f);
    }

    // The hold line also uses the peak bar's scale and spans both bars.
    const auto holdY = levelToY (holdDb, peakArea);
    g.setColour (juce::Colour (palette::meterHold).withAlpha ((juce::uint8) 242));
    g.drawLine (2.0f, holdY, v + 2.0f, holdY, 1.6f);
}

void FlatMeter::drawBar (juce::Graphics& g, juce::Rectangle<float> area, float levelDb, bool isPeak)
{
    g.setColour (juce::Colour (palette::well));
    g.fillRoundedRectangle (area, 2.5f);

    const auto y = levelToY (levelDb, area);
    const auto fillHeight = area.getBottom() - y;
    // A fill of one pixel or less is skipped, so silence shows only the empty well.
    if (fillHeight <= 1.0f)
        return;

    // The gradient spans the whole bar, so a low level shows only the deep foot colour.
    g.setGradientFill (
        juce::ColourGradient (colour.withAlpha (isPeak ? 1.0f : 0.55f), area.getX(), area.getY(),
                              juce::Colour (palette::meterDeep).withAlpha ((juce::uint8) (isPeak ? 255 : 166)),
                              area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle ({ area.getX() + 1.0f, y, nonNegative (area.getWidth() - 2.0f), fillHeight }, 2.0f);
}
} // namespace rarozed::glass
