#pragma once

#include "editor/GrDisplayCurveRaster.h"
#include "editor/GrDisplayModel.h"
#include "ui-kit/ui/FeelRules.h"
#include "ui-kit/ui/WheelAccumulator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace compui
{
// The large panel in the middle of the window: the last 480 frames of input level and gain
// reduction, a needle dial with peak hold and readout, and the threshold line that the user drags
// or scrolls. It keeps no timer: the editor feeds it once per frame (pushSample, setBypassed,
// setThreshold, tickNeedle) and turns its four callbacks into one host gesture per drag.
class GrDisplay : public juce::Component, public juce::TooltipClient
{
public:
    static constexpr int historySize = GrDisplayModel::historySize;

    // Parameters of the tinted glass panel behind everything.
    struct GlassTint
    {
        float baseFill = 0.0f;        // alpha of a flat wash of the light colour
        float haloStrength = 0.0f;    // the large radial halo
        float shiftedStrength = 0.0f; // the hue-shifted glow in the lower left
        float hueShift = 0.0f;        // its hue offset, a fraction of a turn
        float floorStrength = 0.0f;   // the band along the bottom
        float cornerShade = 0.0f;     // corner darkening inside the panel
        float grain = 0.0f;           // grain opacity inside the panel
        float haloX = 0.5f;           // halo centre, fractions of the size
        float haloY = 0.5f;
        float coreStrength = 0.0f; // the small bright core
    };

    GrDisplay();
    ~GrDisplay() override;

    // Raised when a line drag begins.
    std::function<void()> onDragStart;
    // Raised with the new threshold in dB during a drag; a drag can only start while it is set.
    std::function<void (float)> onThresholdChanged;
    // Raised exactly once when a line drag ends, for whatever reason.
    std::function<void()> onDragEnd;
    // Raised for whole wheel steps over the line; fine is SHIFT.
    std::function<void (int steps, bool fine)> onWheel;

    // Detent rules of the line; the editor puts its own in.
    rarozed::ui::FeelSettings lineFeel;
    // Help text of the line, shown only while the pointer is over it.
    juce::String tooltipText;

    // Feeding, once per frame in this order.
    void pushSample (float inputDb, float grDb);
    void setBypassed (bool shouldBeBypassed);
    void setThreshold (float thresholdDb, bool shown);
    void tickNeedle (float elapsedMs);

    // From layout: the IN and OUT meter areas and the knob panel's top, in this display's
    // coordinates, and the window's scale.
    void setPlotGeometry (juce::Rectangle<float> leftMeter, juce::Rectangle<float> rightMeter, float knobPanelTop,
                          float scale);
    // The part of the display that lies hidden under an opaque neighbour (the knob plate): what
    // moves there is not repainted.
    void setCoveredArea (juce::Rectangle<int> area) { coveredArea = area; }
    // The mode light that tints the background; animate cross-fades to the new background.
    void setLightColour (juce::Colour colour, bool animate);
    void setAccentColours (juce::Colour newAccent, juce::Colour newAccentLight);
    // Overall brightness 0..1 (the opening animation); shown from the next frame.
    void setGlow (float newGlow);

    // The input-scale y of the threshold shown.
    float thresholdToY() const;
    float yToThresholdDb (float y) const;
    // The lowest y at which the line may sit (above the knob panel when it overlaps).
    float lineLimitY() const;
    float lowestVisibleDb() const;
    // The lowest threshold a drag can set: the lowest 0.1 dB value that is still visible, so the
    // parameter's own rounding can never push a dragged line out of view.
    float lowestDragDb() const;
    bool isLineOnScale() const;
    bool isOverLine (juce::Point<float> p) const;

    // Ends a line drag (raising onDragEnd) and the hover.
    void endDrag();
    void setHovering (bool shouldHover);

    // The readout's number for a needle position.
    static juce::String formatReadout (float needleDb);
    // The dial's angle for a reduction, clockwise from straight up, in radians.
    static float needleAngle (float db);
    // The share 0..1 of the dial's sweep that a reduction takes.
    static float dialFraction (float db);

    static void drawGlassPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour light,
                                const GlassTint& tint, float strength);
    static void drawCornerShade (juce::Graphics& g, juce::Rectangle<float> area, float strength);
    static juce::Colour boostWarmHue (juce::Colour light, juce::Colour colour);
    // The panel tint the display uses for a light colour.
    static GlassTint tintFor (juce::Colour light);

    // The histories and the needle this display draws.
    const GrDisplayModel& getModel() const noexcept { return model; }

    // State, for the owner and for checks.
    float getThreshold() const { return threshold; }
    bool isLineShown() const { return lineShown; }
    bool isBypassed() const { return bypassed; }
    bool isHovering() const { return hovering; }
    bool isDragging() const { return dragging; }
    float getGlow() const { return glow; }
    float getCrossfade() const { return crossfade; }
    float getUiScale() const { return uiScale; }
    float getPanelTop() const { return panelTop; }
    juce::Point<float> getGaugeCentre() const { return { gaugeCentreX, gaugeCentreY }; }
    float getGaugeRadius() const { return gaugeRadius; }
    juce::Colour getLightColour() const { return lightColour; }
    const juce::Image& getCachedBackground() const { return currentBackground; }
    bool hasPreviousBackground() const { return previousBackground.isValid(); }
    bool isBackgroundDirty() const { return backgroundDirty; }

    // The part of the display that the last frame asked to have repainted (empty when the picture
    // did not change), in the display's coordinates.
    juce::Rectangle<int> getLastFrameRepaint() const { return lastFrameRepaint; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;

private:
    float inputScaleY (float db) const;
    float grScaleY (float db) const;
    juce::Point<float> dialPoint (float angle, float radius) const;

    void rebuildGaugePaths();
    void renderBackground (juce::Graphics& g);
    void drawGrid (juce::Graphics& g);
    void drawGridLabel (juce::Graphics& g, float y, const juce::String& text);
    void buildHistoryPath (juce::Path& path, bool gainReduction) const;
    void drawBackgroundLayer (juce::Graphics& g, float brightness);
    void drawDialShadow (juce::Graphics& g);
    juce::ColourGradient inputFillGradient() const;
    juce::ColourGradient reductionFillGradient() const;
    void drawInputCurve (juce::Graphics& g);
    void drawThresholdLabel (juce::Graphics& g, bool underCachedShadow);
    void drawReductionCurve (juce::Graphics& g);
    void drawDial (juce::Graphics& g);
    void drawReadout (juce::Graphics& g);

    // Each frame repaints only what moved: the history curves where their points moved on screen,
    // the dial when the needle, peak hold or readout moved, everything when anything else changed.
    // What the screen shows is kept as it was last asked for, so that changes too small to see
    // from one frame to the next are still caught once they add up.
    struct ShownDial
    {
        float needleAngle = 0.0f;
        bool arcShown = false;
        float peakAngle = 0.0f;
        bool peakShown = false;
        juce::String readout;
        bool operator== (const ShownDial&) const = default;
    };
    struct ShownLook
    {
        int width = -1, height = -1;
        float glow = -1.0f;
        bool bypassed = false;
        juce::uint32 accent = 0, accentLight = 0;
        float threshold = 0.0f;
        bool lineOnScale = false;
        bool highlighted = false;
        bool curvesShown = false;
        bool operator== (const ShownLook&) const = default;
    };
    // The needle as drawn: a needle falling back to rest settles on zero once it is a ten-thousandth
    // of a decibel away, rather than creeping towards it for seconds.
    float shownNeedleDb() const { return model.getNeedleDb() < 1.0e-4f ? 0.0f : model.getNeedleDb(); }
    ShownDial currentDial() const;
    ShownLook currentLook() const;
    juce::Rectangle<float> dialArea() const;
    juce::Rectangle<float> historyChange (bool gainReduction);
    float reductionFillDepth() const;
    void repaintWhatMoved();
    void markAllShown();

    // The dial shadow lies over the curves, and a large radial gradient is the costliest thing on the
    // panel. While the background stands still the shadowed background is kept in images with the
    // shadow's alpha beside it, and each frame composes the curves into a frame image as if under
    // the shadow (GrCurveRaster), so a frame copies rows and touches only the curves' own pixels.
    struct ShadowKey
    {
        int backgroundGeneration = -1;
        float brightness = -1.0f;
        float glow = -1.0f;
        juce::uint32 fillAccent = 0;
        bool operator== (const ShadowKey&) const = default;
    };
    bool paintUnderCachedShadow (juce::Graphics& g, float brightness);
    bool prepareShadowCache (float brightness);
    void composeCurves();
    juce::FillType underShadow (juce::Colour colour) const;
    bool isInDialShadow (juce::Rectangle<float> area) const;
    float leftLabelX() const;
    float rightLabelEdge() const;
    juce::Colour shownAccent() const;
    juce::Colour shownAccentLight() const;

    GrDisplayModel model;
    juce::Colour accent { 0xff6bd9ff };
    juce::Colour accentLight { 0xff91e2ff };
    bool bypassed = false;
    float gaugeCentreX = 0.0f, gaugeCentreY = 0.0f, gaugeRadius = 0.0f;
    juce::Path arcPath, majorTickPath, minorTickPath;
    // Their strokes, made once for the context's pixel scale: filling them draws the same pixels.
    juce::Path arcOutline, majorTickOutline, minorTickOutline;
    float outlineScale = 0.0f;
    juce::Rectangle<float> leftMeterArea, rightMeterArea;
    float panelTop = -1.0f;
    float uiScale = 1.0f;
    float threshold = -24.0f;
    bool lineShown = false;
    rarozed::ui::WheelAccumulator wheel {};
    bool hovering = false;
    bool dragging = false;
    float grabOffset = 0.0f;
    float virtualY = 0.0f;
    float lastMouseY = 0.0f;
    juce::Image previousBackground, currentBackground;
    juce::Colour lightColour { 0xff6bd9ff };
    float crossfade = 1.0f;
    float glow = 1.0f;
    float renderScale = 1.0f;
    bool backgroundDirty = true;
    bool animateSwap = false;

    // Scratch paths reused every frame.
    juce::Path inputCurve, grCurve, areaPath, needlePath;

    // A curve as the screen shows it: its points' heights by age (0 the newest) and how many there
    // are. Each curve keeps its own, since each frame compares both curves with what was shown.
    struct ShownCurve
    {
        std::array<float, historySize> y {};
        int count = 0;
    };
    ShownCurve shownInput, shownReduction;
    float shownReductionDepth = 0.0f;
    ShownDial shownDial;
    ShownLook shownLook;
    bool curvesNeedComposing = true;
    juce::Rectangle<int> lastFrameRepaint;
    juce::Rectangle<int> coveredArea;

    int backgroundGeneration = 0;
    ShadowKey shadowKey, pendingShadowKey;
    juce::Image plainBackground;      // background at the current brightness, no shadow
    juce::Image shadedBackground;     // the same with the dial shadow
    juce::Image shadedInputFill;      // its lower part with the input fill under the shadow
    int shadedLowerTop = 0;           // physical row where shadedInputFill starts
    GrCurveRaster::Shadow dialShadow; // the dial shadow pixel by pixel
    juce::Image frame;                // the composed curves over the shadowed background
    juce::Image reductionFillColumn;  // one column of the reduction fill's gradient
    std::vector<juce::PixelARGB> reductionFillRows;
    std::vector<juce::Point<float>> inputPoints, reductionPoints;
    std::unique_ptr<GrCurveRaster> curveRaster;
    std::vector<GrCurveRaster::Stroke> strokes;

    JUCE_DECLARE_NON_COPYABLE (GrDisplay)
};
} // namespace compui
