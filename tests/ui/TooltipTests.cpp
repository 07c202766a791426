/*
 * Tests three pieces. layoutTooltipText draws a leading label in bold bright text and the rest in
 * grey when the label sits before the dash separator. GlassTooltipLookAndFeel sizes a tooltip from
 * that layout plus padding, places it beside the mouse inside an area and paints it.
 * TooltipSupport owns the tooltip window under an owner component and adds menu items that read
 * and write the shared settings. The options fixture gives each test its own home folder, so the
 * settings file starts absent. storedValue reads that file through a fresh properties file to see
 * what reached disk.
 */
#include "tests/common/ScratchHome.h"
#include "VisualTestSupport.h"

#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/Palette.h"
#include "ui-kit/ui/GlassTooltipLookAndFeel.h"
#include "ui-kit/ui/TooltipSupport.h"
#include "ui-kit/ui/TooltipText.h"

using rarozed::ui::layoutTooltipText;
using rarozed::ui::TooltipSupport;
namespace palette = rarozed::glass::palette;

namespace
{
const juce::String dash = juce::String::fromUTF8 ("\xe2\x80\x94");

// Builds a label, a space, the dash, a space and the explanation: the form that layoutTooltipText
// splits.
juce::String tip (const juce::String& label, const juce::String& explanation)
{
    return label + " " + dash + " " + explanation;
}

// The runs of a layout as (text, bold, colour).
struct RunInfo
{
    juce::String text;
    bool bold;
    juce::Colour colour;
};

// Flattens the runs of all lines and recovers each run's text from its string range in the source
// text.
std::vector<RunInfo> runsOf (const juce::TextLayout& layout, const juce::String& text)
{
    std::vector<RunInfo> runs;
    for (int l = 0; l < layout.getNumLines(); ++l)
        for (auto* run : layout.getLine (l).runs)
            runs.push_back ({ text.substring (run->stringRange.getStart(), run->stringRange.getEnd()),
                              run->font.isBold(), run->colour });
    return runs;
}
} // namespace

TEST (TooltipTextTest, LabelBeforeTheDashIsBoldAndBright)
{
    const auto text = tip ("THRESHOLD", "Level above which the compressor starts to work");
    const auto runs = runsOf (layoutTooltipText (text, 316.0f), text);
    ASSERT_FALSE (runs.empty());
    EXPECT_EQ (runs.front().text, "THRESHOLD");
    EXPECT_TRUE (runs.front().bold);
    EXPECT_EQ (runs.front().colour, palette::textBright);
    for (size_t i = 1; i < runs.size(); ++i)
    {
        EXPECT_FALSE (runs[i].bold) << runs[i].text;
        EXPECT_EQ (runs[i].colour, palette::text);
    }
    // The separator stays visible in the grey part.
    EXPECT_TRUE (runs[1].text.startsWith (" " + dash));
}

// Labels of 1 to 47 characters are bold. A 48-character label, text that starts with the
// separator, text with no separator, and a plain hyphen all give a grey first run, and then every
// run is grey.
TEST (TooltipTextTest, LabelsOutsideOneTo47CharactersAreAllGrey)
{
    struct Case
    {
        juce::String text;
        bool boldLabel;
    };
    const Case cases[] = {
        { tip ("A", "one character"), true },
        { tip (juce::String::repeatedString ("X", 47), "longest label"), true },
        { tip (juce::String::repeatedString ("X", 48), "label too long"), false },
        { " " + dash + " starts with the separator", false },
        { "No separator at all", false },
        { "Hyphen - is not the separator", false },
    };
    for (const auto& c : cases)
    {
        const auto runs = runsOf (layoutTooltipText (c.text, 316.0f), c.text);
        ASSERT_FALSE (runs.empty());
        EXPECT_EQ (runs.front().bold, c.boldLabel) << c.text;
        if (! c.boldLabel)
        {
            for (const auto& r : runs)
                EXPECT_EQ (r.colour, palette::text) << c.text;
        }
    }
}

// The layout wraps within 316 across several lines; the bounds add 24 across and 18 down to the
// layout size rounded up.
TEST (TooltipBoundsTest, WrapsAt316AndAddsThePadding)
{
    rarozed::ui::GlassTooltipLookAndFeel lnf;
    const auto text = tip ("ATTACK", "How fast the compressor reacts once the level crosses the threshold; "
                                     "short times catch transients, long times let them through untouched.");
    const auto layout = layoutTooltipText (text, 316.0f);
    EXPECT_LE (layout.getWidth(), 316.0f);
    EXPECT_GT (layout.getNumLines(), 1);

    const auto bounds = lnf.getTooltipBounds (text, { 100, 100 }, { 0, 0, 1000, 640 });
    EXPECT_EQ (bounds.getWidth(), static_cast<int> (std::ceil (layout.getWidth())) + 24);
    EXPECT_EQ (bounds.getHeight(), static_cast<int> (std::ceil (layout.getHeight())) + 18);
}

// The drawing area is derived back from the bounds, so if it came out even slightly narrower than
// 316 the text could break differently from how it was measured, and a last line could fall
// outside the height.
TEST (TooltipBoundsTest, TextIsDrawnWithTheLineBreaksItWasMeasuredWith)
{
    rarozed::ui::GlassTooltipLookAndFeel lnf;
    for (const auto& text :
         { tip ("THRESHOLD", "Level above which the compressor starts to work"),
           tip ("RELEASE", "How fast the gain recovers after the level falls below the threshold again"),
           juce::String ("Plain help text without a label, long enough to need a second and a third line "
                         "when it is wrapped at the tooltip's width") })
    {
        const auto measured = layoutTooltipText (text, 316.0f);
        const auto bounds = lnf.getTooltipBounds (text, {}, { 0, 0, 1000, 640 });
        const auto area = rarozed::ui::GlassTooltipLookAndFeel::getTextArea (bounds.getWidth(), bounds.getHeight());
        const auto drawn = layoutTooltipText (text, area.getWidth());
        ASSERT_EQ (drawn.getNumLines(), measured.getNumLines()) << text;
        for (int i = 0; i < drawn.getNumLines(); ++i)
            EXPECT_EQ (drawn.getLine (i).stringRange, measured.getLine (i).stringRange) << text;
        // Allows half a pixel, since the bounds height was rounded up from the measured layout.
        EXPECT_LE (drawn.getHeight(), area.getHeight() + 0.5f);
    }
}

TEST (TooltipBoundsTest, OpensAwayFromTheFarEdgesAndStaysInside)
{
    rarozed::ui::GlassTooltipLookAndFeel lnf;
    const auto text = tip ("MIX", "Blend of dry and compressed signal");
    // The size does not depend on the mouse, so w and h here hold for every case.
    const auto size = lnf.getTooltipBounds (text, { 0, 0 }, { 0, 0, 1000, 640 });
    const int w = size.getWidth(), h = size.getHeight();

    struct Case
    {
        juce::Point<int> mouse;
        juce::Rectangle<int> area;
        juce::Point<int> expected;
    };
    // The tip opens 18 right of and 22 below the mouse. In the right half it moves to w + 12 left
    // of the mouse, and in the lower half to h + 8 above it. At (20, 70) in the area starting at
    // (10, 10) with its middle at (60, 50), the tip goes to the right at 38 and above the mouse.
    const Case cases[] = {
        { { 100, 100 }, { 0, 0, 1000, 640 }, { 118, 122 } },          // upper left: right of and below
        { { 900, 100 }, { 0, 0, 1000, 640 }, { 900 - w - 12, 122 } }, // right half: to the left
        { { 100, 600 }, { 0, 0, 1000, 640 }, { 118, 600 - h - 8 } },  // lower half: above
        { { 500, 320 }, { 0, 0, 1000, 640 }, { 518, 342 } },          // exactly the centre counts as left/upper
        { { 990, 630 }, { 0, 0, 1000, 640 }, { 990 - w - 12, 630 - h - 8 } },
        { { 60, 5 }, { 0, 0, 100, 80 }, { 0, 27 } }, // clamped into a small area
        { { 20, 70 }, { 10, 10, 100, 80 }, { 38, 70 - h - 8 } },
    };
    for (const auto& c : cases)
    {
        const auto b = lnf.getTooltipBounds (text, c.mouse, c.area);
        // The expected point passes through the same clamp into the area, with the room for the
        // tip never below zero, so the tip stays inside even when it is as large as the area.
        const auto expected = juce::Point<int> (
            std::clamp (c.expected.x, c.area.getX(), c.area.getX() + std::max (0, c.area.getWidth() - w)),
            std::clamp (c.expected.y, c.area.getY(), c.area.getY() + std::max (0, c.area.getHeight() - h)));
        EXPECT_EQ (b.getPosition(), expected) << c.mouse.toString() << " in " << c.area.toString();
        // A tip larger than the area shrinks to the area's size.
        EXPECT_EQ (b.getWidth(), std::min (c.area.getWidth(), w));
        EXPECT_EQ (b.getHeight(), std::min (c.area.getHeight(), h));
        EXPECT_TRUE (c.area.contains (b.getPosition()));
    }
}

TEST (TooltipPaintTest, DrawsTheLabelBoldAndBrighterThanTheExplanation)
{
    rarozed::ui::GlassTooltipLookAndFeel lnf;
    const auto text = tip ("THRESHOLD", "Level above which the compressor starts to work");
    const auto bounds = lnf.getTooltipBounds (text, { 0, 0 }, { 0, 0, 1000, 640 });
    auto image = visualtest::makeImage (bounds.getWidth(), bounds.getHeight(), palette::backdrop);
    {
        juce::Graphics g (image);
        lnf.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
    }
    visualtest::savePng (image, "tooltip");

    // Brightest pixel of the first text line within a column range.
    auto brightest = [&] (int x0, int x1)
    {
        float best = 0.0f;
        for (int y = 10; y < 26; ++y)
            for (int x = x0; x < x1; ++x)
                best = std::max (best, image.getPixelAt (x, y).getBrightness());
        return best;
    };
    const auto labelWidth = rarozed::glass::kitFont (13.0f, true).getStringWidthFloat ("THRESHOLD");
    // The label's end is its measured width after a 12.5 offset; the explanation is sampled from
    // 30 further on, past the separator, and up to 13 before the right edge.
    const auto labelEnd = static_cast<int> (12.5f + labelWidth);
    EXPECT_GT (brightest (13, labelEnd - 1), 0.93f);
    const auto explanationStart = labelEnd + 30;
    const auto explained = brightest (explanationStart, bounds.getWidth() - 13);
    EXPECT_GT (explained, 0.6f);
    EXPECT_LT (explained, 0.86f);

    // Panel corners are rounded, its edge is the hairline colour.
    EXPECT_EQ (image.getPixelAt (0, 0), palette::backdrop);
    EXPECT_TRUE (visualtest::near (image.getPixelAt (bounds.getWidth() / 2, 0), palette::edge, 30))
        << visualtest::describe (image.getPixelAt (bounds.getWidth() / 2, 0));
}

namespace
{
// Each test gets its own home folder, so its settings file is its own.
class TooltipOptions : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (home.getFolder().isDirectory());
        owner.setSize (400, 300);
    }

    // Returns a pointer into the menu's own item, which is valid only while that menu lives; null
    // when no item has this exact text.
    static juce::PopupMenu::Item* find (juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return &it.getItem();
        return nullptr;
    }

    // What the file on disk holds for a key, read by a fresh properties file.
    static juce::String storedValue (const char* key)
    {
        juce::PropertiesFile file (rarozed::ui::detail::SharedSettingsFile::storageOptions());
        return file.getValue (key, "absent");
    }

    testsupport::ScratchHome home;
    juce::Component owner;
};
} // namespace

// The window exists only while tooltips are on. It is a child of the owner, not opaque, and uses
// the glass look; switching off removes it from the owner.
TEST_F (TooltipOptions, WindowExistsExactlyWhileTooltipsAreOn)
{
    TooltipSupport support;
    support.owner = &owner;
    EXPECT_EQ (support.tooltipWindow, nullptr);

    support.setTooltipsEnabled (true);
    ASSERT_NE (support.tooltipWindow, nullptr);
    auto* first = support.tooltipWindow.get();
    EXPECT_EQ (first->getParentComponent(), &owner);
    EXPECT_FALSE (first->isOpaque());
    EXPECT_NE (dynamic_cast<rarozed::ui::GlassTooltipLookAndFeel*> (&first->getLookAndFeel()), nullptr);

    support.setTooltipsEnabled (true); // already on: the same window
    EXPECT_EQ (support.tooltipWindow.get(), first);

    support.setTooltipsEnabled (false);
    EXPECT_EQ (support.tooltipWindow, nullptr);
    EXPECT_EQ (owner.getNumChildComponents(), 0);

    support.setTooltipsEnabled (true);
    EXPECT_NE (support.tooltipWindow, nullptr);
    EXPECT_EQ (owner.getNumChildComponents(), 1);
}

TEST_F (TooltipOptions, MenuTogglesTooltipsAndWritesTheSetting)
{
    TooltipSupport support;
    support.owner = &owner;
    // With no settings file yet, the flag reads true, so the window is created here.
    support.setTooltipsEnabled (rarozed::ui::readSettingFlag (support.settings, rarozed::ui::showTooltipsKey));
    ASSERT_NE (support.tooltipWindow, nullptr);

    juce::PopupMenu menu;
    support.addOptionsItems (menu);
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isSectionHeader);
    EXPECT_EQ (it.getItem().text, "OPTIONS");

    auto* tooltips = find (menu, "Show tooltips");
    ASSERT_NE (tooltips, nullptr);
    EXPECT_TRUE (tooltips->isTicked);
    EXPECT_TRUE (tooltips->isEnabled);

    // Running the item switches tooltips off, destroys the window and writes "0" to disk at once.
    tooltips->action();
    EXPECT_EQ (support.tooltipWindow, nullptr);
    EXPECT_EQ (storedValue (rarozed::ui::showTooltipsKey), "0");

    // The state at selection time decides, so the same stale item turns them back on.
    tooltips->action();
    EXPECT_NE (support.tooltipWindow, nullptr);
    EXPECT_EQ (storedValue (rarozed::ui::showTooltipsKey), "1");

    juce::PopupMenu fresh;
    support.setTooltipsEnabled (false);
    support.addOptionsItems (fresh);
    // A menu built after tooltips were switched off shows the item unticked.
    EXPECT_FALSE (find (fresh, "Show tooltips")->isTicked);
}

// Two supports with different owners hold one settings object, so a change made through one is
// seen through the other.
TEST_F (TooltipOptions, UpdateItemWritesTheOppositeOfItsTick)
{
    TooltipSupport first;
    first.owner = &owner;
    juce::Component otherOwner;
    TooltipSupport second;
    second.owner = &otherOwner;
    EXPECT_EQ (first.settings, second.settings);

    // No settings file yet: ticked.
    juce::PopupMenu menuA, menuB;
    first.addOptionsItems (menuA);
    second.addOptionsItems (menuB);
    auto* updatesA = find (menuA, "Check for updates");
    auto* updatesB = find (menuB, "Check for updates");
    ASSERT_NE (updatesA, nullptr);
    ASSERT_NE (updatesB, nullptr);
    EXPECT_TRUE (updatesA->isTicked);
    EXPECT_TRUE (updatesB->isTicked);

    updatesA->action();
    EXPECT_EQ (storedValue (rarozed::ui::checkForUpdatesKey), "0");
    EXPECT_FALSE (rarozed::ui::readSettingFlag (second.settings, rarozed::ui::checkForUpdatesKey));

    // The second menu still writes the opposite of what it showed: the value already stored.
    updatesB->action();
    EXPECT_EQ (storedValue (rarozed::ui::checkForUpdatesKey), "0");

    juce::PopupMenu menuC;
    first.addOptionsItems (menuC);
    EXPECT_FALSE (find (menuC, "Check for updates")->isTicked);
    // Menu C was built after the change, so it shows no tick and writes "1".
    find (menuC, "Check for updates")->action();
    EXPECT_EQ (storedValue (rarozed::ui::checkForUpdatesKey), "1");
}

TEST_F (TooltipOptions, ShortcutsItemRunsTheOwnersAction)
{
    TooltipSupport support;
    support.owner = &owner;
    int opened = 0;
    juce::PopupMenu menu;
    // The shortcuts item only runs the callback it was given; it has no tick and is always
    // enabled.
    support.addShortcutsItem (menu, [&] { ++opened; });
    auto* item = find (menu, juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6"));
    ASSERT_NE (item, nullptr);
    EXPECT_FALSE (item->isTicked);
    EXPECT_TRUE (item->isEnabled);
    item->action();
    EXPECT_EQ (opened, 1);
}

TEST_F (TooltipOptions, ResultsArrivingAfterTheEditorClosedChangeNothing)
{
    auto editor = std::make_unique<juce::Component>();
    auto support = std::make_unique<TooltipSupport>();
    support->owner = editor.get();
    support->setTooltipsEnabled (true);

    juce::PopupMenu menu;
    support->addOptionsItems (menu);
    int opened = 0;
    support->addShortcutsItem (menu, [&] { ++opened; });
    // The actions are copied out of the menu so they can be run after the menu's makers are gone.
    auto tooltips = find (menu, "Show tooltips")->action;
    auto updates = find (menu, "Check for updates")->action;
    auto shortcuts = find (menu, juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6"))->action;

    // The editor goes first, its tooltip support with it.
    support.reset();
    editor.reset();
    tooltips();
    updates();
    shortcuts();
    EXPECT_EQ (opened, 0);
    EXPECT_EQ (storedValue (rarozed::ui::showTooltipsKey), "absent");
    EXPECT_EQ (storedValue (rarozed::ui::checkForUpdatesKey), "absent");
}

TEST_F (TooltipOptions, TheWindowPlacesAndDrawsTipsWithTheGlassLook)
{
    owner.setSize (1000, 640);
    TooltipSupport support;
    support.owner = &owner;
    support.setTooltipsEnabled (true);
    auto* window = support.tooltipWindow.get();
    ASSERT_NE (window, nullptr);

    // The owner sits at the screen origin, so screen and owner positions coincide.
    const auto text = tip ("RATIO", "How strongly the level above the threshold is reduced");
    // At (900, 500) in a 1000x640 owner, the mouse is in the right and lower halves, so the tip
    // opens to the left and above.
    window->displayTip ({ 900, 500 }, text);
    rarozed::ui::GlassTooltipLookAndFeel reference;
    // A separate look-and-feel instance computes the expected bounds, so the window must place the
    // tip by getTooltipBounds inside the owner's local area.
    const auto expected = reference.getTooltipBounds (text, { 900, 500 }, owner.getLocalBounds());
    EXPECT_EQ (window->getBounds(), expected);
    EXPECT_EQ (window->getX(), 900 - window->getWidth() - 12); // right half: to the left
    EXPECT_EQ (window->getY(), 500 - window->getHeight() - 8); // lower half: above
    EXPECT_TRUE (window->isVisible());

    auto image = visualtest::makeImage (window->getWidth(), window->getHeight(), palette::backdrop);
    {
        juce::Graphics g (image);
        window->paintEntireComponent (g, true);
    }
    visualtest::savePng (image, "tooltip-window");
    // Rounded glass panel over the backdrop: the corner shows through, the middle of the top
    // edge is the hairline.
    EXPECT_EQ (image.getPixelAt (0, 0), palette::backdrop);
    EXPECT_TRUE (visualtest::near (image.getPixelAt (window->getWidth() / 2, 0), palette::edge, 30))
        << visualtest::describe (image.getPixelAt (window->getWidth() / 2, 0));
    // Hides the tip before the support and its window are destroyed.
    window->hideTip();
}
