/*
 * Tests ShortcutTable, which collects rows of section, label, description, key presses and action
 * and spells key presses as labels. It also tests ShortcutSheet, the overlay that shows a table's
 * entries in a scrolling list inside a centred panel. The show helper copies a table's entries
 * into the sheet's list and lays the sheet out over a window. The tests then check content height,
 * panel and viewport geometry, key-column width, closing, and pixels of a painted sheet saved as
 * an image.
 */
#include "VisualTestSupport.h"

#include "ui-kit/glass/Palette.h"
#include "ui-kit/ui/ShortcutSheet.h"
#include "ui-kit/ui/ShortcutTable.h"

using rarozed::ui::ShortcutSheet;
using rarozed::ui::ShortcutTable;
namespace palette = rarozed::glass::palette;

// Modifier words come first, CTRL before SHIFT, then the key. A typed character wins over the key
// code ('/' typed as '?' gives "SHIFT ?"), and letters are upper-cased either way ('b' with no
// character gives "B"). Backspace and delete share the label "DELETE".
TEST (ShortcutTableTest, KeyLabelsSpellModifiersThenTheKey)
{
    const juce::ModifierKeys none;
    const juce::ModifierKeys ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);

    struct Case
    {
        juce::KeyPress key;
        const char* label;
    };
    const Case cases[] = {
        { juce::KeyPress ('Z', ctrlShift, 0), "CTRL SHIFT Z" },
        { juce::KeyPress ('/', shift, '?'), "SHIFT ?" },
        { juce::KeyPress ('1', alt, '1'), "ALT 1" },
        { juce::KeyPress ('b', none, 0), "B" },
        { juce::KeyPress ('m', none, 'm'), "M" },
        { juce::KeyPress (juce::KeyPress::escapeKey), "ESC" },
        { juce::KeyPress (juce::KeyPress::backspaceKey), "DELETE" },
        { juce::KeyPress (juce::KeyPress::deleteKey), "DELETE" },
        { juce::KeyPress (juce::KeyPress::returnKey), "ENTER" },
        { juce::KeyPress (juce::KeyPress::tabKey), "TAB" },
        { juce::KeyPress (juce::KeyPress::spaceKey, none, ' '), "SPACE" },
        { juce::KeyPress (juce::KeyPress::leftKey), "LEFT" },
        { juce::KeyPress (juce::KeyPress::upKey, shift, 0), "SHIFT UP" },
        { juce::KeyPress (juce::KeyPress::F1Key, ctrlShift, 0), "CTRL SHIFT F1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ShortcutTable::getKeyLabel (c.key), juce::String (c.label)) << c.label;
}

// addStandardGestures adds seven rows that describe mouse gestures, so they have no keys and no
// action; all of them sit in the CONTROLS section.
TEST (ShortcutTableTest, RowsCarryTheCurrentSectionAndTheStandardGestures)
{
    ShortcutTable table;
    table.addStandardGestures (false);
    ASSERT_EQ (table.entries.size(), 7u);
    EXPECT_EQ (table.entries[1].label, "SHIFT + drag");
    // The command modifier is the Ctrl key on the systems we ship for.
    EXPECT_EQ (table.entries[5].label, "CTRL + click");
    EXPECT_EQ (table.entries[6].description, "Nudge one grid step; SHIFT = fine");
    for (const auto& e : table.entries)
    {
        EXPECT_EQ (e.section, "CONTROLS");
        EXPECT_TRUE (e.keys.isEmpty());
        EXPECT_FALSE (static_cast<bool> (e.action));
    }

    ShortcutTable proTools;
    // Passing true swaps the modifier words in rows 1 and 5: drag uses CTRL instead of SHIFT, and
    // click uses ALT instead of CTRL.
    proTools.addStandardGestures (true);
    EXPECT_EQ (proTools.entries[1].label, "CTRL + drag");
    EXPECT_EQ (proTools.entries[5].label, "ALT + click");

    int fired = 0;
    table.currentSection = "Modes";
    // addKey files the row under the current section, takes its label from getKeyLabel, and stores
    // both the press and the callback; the test then fires the callback by hand once.
    table.addKey (juce::KeyPress ('1', {}, '1'), "FET", [&] { ++fired; });
    EXPECT_EQ (table.entries.back().section, "Modes");
    EXPECT_EQ (table.entries.back().label, "1");
    ASSERT_EQ (table.entries.back().keys.size(), 1);
    table.entries.back().action();
    EXPECT_EQ (fired, 1);
}

TEST (ShortcutSheetTest, TokensBecomeKeyCapsUnlessTheyHoldLowerCase)
{
    struct Case
    {
        const char* token;
        bool cap;
    };
    // Non-empty tokens with no lower-case letter become caps; "+" is not a cap either, so it stays
    // a plain joiner between caps.
    for (const auto& c :
         { Case { "SHIFT", true }, Case { "ARROWS", true }, Case { "?", true }, Case { "1", true }, Case { "+", false },
           Case { "", false }, Case { "drag", false }, Case { "Wheel", false }, Case { "Double-click", false } })
        EXPECT_EQ (ShortcutSheet::isKeyCap (c.token), c.cap) << c.token;

    EXPECT_EQ (ShortcutSheet::splitLabel ("Wheel over MODE or RATIO"),
               juce::StringArray ({ "Wheel", "over", "MODE", "or", "RATIO" }));
    // Splitting is on single spaces, so a double space leaves an empty token between the words.
    EXPECT_EQ (ShortcutSheet::splitLabel ("A  B"), juce::StringArray ({ "A", "", "B" }));
}

namespace
{
// The seven standard rows, with the modifier words used when the flag is false.
ShortcutTable standardTable()
{
    ShortcutTable table;
    table.addStandardGestures (false);
    return table;
}

// The entries are copied, not shared. The sheet is sized to the whole window, and resized is
// called directly so the layout exists even when the sheet has no parent.
void show (ShortcutSheet& sheet, juce::Component& window, const ShortcutTable& table)
{
    sheet.list.entries = table.entries;
    sheet.setBounds (window.getLocalBounds());
    sheet.resized();
}
} // namespace

TEST (ShortcutSheetTest, ContentHeightAndPanelGeometry)
{
    ShortcutSheet sheet;
    sheet.list.entries = standardTable().entries;
    // The height is 24 for the first section, plus 25 per row, plus 4: with seven rows that is
    // 203.
    EXPECT_EQ (sheet.list.getContentHeight(), 24 + 7 * 25 + 4);

    auto table = standardTable();
    table.currentSection = "KEYS";
    table.addKey (juce::KeyPress (juce::KeyPress::escapeKey), "Close", {});
    sheet.list.entries = table.entries;
    // A second section adds 34 for its start and 25 for its one row, which gives 262.
    EXPECT_EQ (sheet.list.getContentHeight(), 24 + 7 * 25 + 34 + 25 + 4);

    struct Case
    {
        int w, h;
        juce::Rectangle<int> panel;
        int listHeight;
    };
    // In the first case the panel is 620 wide: x = (1000 - 620) / 2 = 190; its height is 203 + 72
    // = 275, so y = (640 - 275) / 2 = 182. In the narrow window, x = (250 - 280) / 2 = -15 and the
    // height is 288 + 72 = 360. In the 300-high window the panel takes 240, so y = 30.
    const Case cases[] = {
        { 1000, 640, { 190, 182, 620, 275 }, 203 }, // standard rows: 203 + 72
        // The panel overhangs a narrow window; descriptions wrap in its narrow column and the
        // panel grows to hold them.
        { 250, 640, { -15, 140, 280, 360 }, 288 },
        { 800, 100, { 90, 1, 620, 97 }, 203 },   // never lower than 97; the list scrolls
        { 800, 300, { 90, 30, 620, 240 }, 203 }, // 80 % of the window
    };
    for (const auto& c : cases)
    {
        juce::Component window;
        window.setSize (c.w, c.h);
        show (sheet, window, standardTable());
        EXPECT_EQ (sheet.panelBounds, c.panel) << c.w << "x" << c.h;
        // The viewport sits 22 in from each side, 40 below the panel top and 32 above its bottom;
        // the list inside it is a further 10 narrower.
        EXPECT_EQ (sheet.viewport.getBounds(), juce::Rectangle<int> (c.panel.getX() + 22, c.panel.getY() + 40,
                                                                     c.panel.getWidth() - 44, c.panel.getHeight() - 72));
        EXPECT_EQ (sheet.list.getWidth(), c.panel.getWidth() - 54);
        EXPECT_EQ (sheet.list.getHeight(), c.listHeight);
    }
}

// The key column is the widest label's getLabelWidth, rounded up and held between 110 and 240: "A"
// gets the minimum, and the very long label gets the maximum.
TEST (ShortcutSheetTest, KeyColumnStaysBetween110And240)
{
    struct Case
    {
        const char* label;
        int expected;
    };
    for (const auto& c :
         { Case { "A", 110 }, Case { "CTRL SHIFT ALT Z and a very long gesture description that never ends", 240 } })
    {
        ShortcutTable table;
        table.addRow ({}, c.label, "x", {});
        ShortcutSheet sheet;
        juce::Component window;
        window.setSize (1000, 640);
        show (sheet, window, table);
        EXPECT_EQ (sheet.list.keyColumnWidth, c.expected) << c.label;
    }

    // In between, the widest label decides.
    ShortcutTable table = standardTable();
    ShortcutSheet sheet;
    juce::Component window;
    window.setSize (1000, 640);
    show (sheet, window, table);
    float widest = 0.0f;
    for (const auto& e : table.entries)
        widest = std::max (widest, ShortcutSheet::getLabelWidth (e.label));
    // The expected value comes from the same getLabelWidth, so this checks the rounding and the
    // clamp rather than a fixed pixel width.
    EXPECT_EQ (sheet.list.keyColumnWidth, std::clamp (static_cast<int> (std::ceil (widest)), 110, 240));
}

// The sheet is a child of the window here, so besides closing, the test checks that it follows the
// parent's size without the show helper.
TEST (ShortcutSheetTest, ClosesOnEscapeAndOnAClickOutsideThePanel)
{
    juce::Component window;
    window.setSize (1000, 640);
    ShortcutSheet sheet;
    window.addAndMakeVisible (sheet);
    show (sheet, window, standardTable());
    int closed = 0;
    sheet.onClose = [&] { ++closed; };

    // A click in the panel's centre keeps the sheet open and does not call onClose.
    sheet.mouseDown (visualtest::pressAt (sheet, sheet.panelBounds.getCentre().toFloat()));
    EXPECT_TRUE (sheet.isVisible());
    EXPECT_EQ (closed, 0);

    // A key the sheet does not handle returns false, so it passes on to other components.
    EXPECT_FALSE (sheet.keyPressed (juce::KeyPress ('a', {}, 'a')));
    EXPECT_TRUE (sheet.isVisible());

    // The point (20, 20) lies outside the panel, which starts at (190, 182) in this window.
    sheet.mouseDown (visualtest::pressAt (sheet, { 20.0f, 20.0f }));
    EXPECT_FALSE (sheet.isVisible());
    EXPECT_EQ (closed, 1);

    sheet.setVisible (true);
    // Escape is consumed, hides the sheet and calls onClose a second time.
    EXPECT_TRUE (sheet.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheet.isVisible());
    EXPECT_EQ (closed, 2);

    // The sheet follows its parent's size.
    window.setSize (900, 500);
    EXPECT_EQ (sheet.getBounds(), juce::Rectangle<int> (0, 0, 900, 500));
}

TEST (ShortcutSheetTest, PaintsThePanelKeyCapsAndSections)
{
    // Adds a section holding a free-text row and two key rows beside the standard rows, so that
    // words, caps and a section heading are all painted.
    auto table = standardTable();
    table.currentSection = "Modes and keys";
    table.addRow ({}, "Wheel over MODE or RATIO", "Step through the choices", {});
    table.addKey (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0), "Redo",
                  {});
    table.addKey (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?'), "Show this guide", {});

    juce::Component window;
    window.setSize (760, 560);
    ShortcutSheet sheet;
    window.addAndMakeVisible (sheet);
    show (sheet, window, table);
    EXPECT_TRUE (sheet.getTitle() == "Keyboard shortcuts");
    EXPECT_EQ (
        sheet.getTooltip(),
        juce::String::fromUTF8 ("KEYBOARD SHORTCUTS \xe2\x80\x94 gesture and key guide; Esc or click outside closes"));

    auto image = visualtest::makeImage (760, 560, palette::backdrop.brighter (0.3f));
    {
        juce::Graphics g (image);
        window.paintEntireComponent (g, true);
    }
    // The PNG is saved for a person to look at; the checks below test only a few pixels.
    visualtest::savePng (image, "shortcut-sheet");

    // Backdrop dimmed with black at alpha 140; the panel lies on top of it.
    const auto dimmed = palette::backdrop.brighter (0.3f).overlaidWith (
        juce::Colours::black.withAlpha ((juce::uint8) 140));
    EXPECT_TRUE (visualtest::near (image.getPixelAt (5, 5), dimmed, 2)) << visualtest::describe (image.getPixelAt (5, 5));
    const auto panel = sheet.panelBounds;
    EXPECT_TRUE (visualtest::near (image.getPixelAt (panel.getCentreX(), panel.getY() + 4),
                                   palette::panelLow.brighter (0.05f), 4));

    // The first key cap ("SHIFT" of the second row) is a panel-coloured cap with an edge outline.
    const auto listOrigin = sheet.viewport.getPosition() + panel.getPosition() * 0;
    // 24 below the list top passes the first section's start, 25 skips the first row, and 12 lands
    // inside the second row, whose label begins with the SHIFT cap.
    const int capY = listOrigin.y + 24 + 25 + 12;
    const auto capInside = image.getPixelAt (listOrigin.x + 2, capY);
    EXPECT_TRUE (visualtest::near (capInside, palette::panel, 6)) << visualtest::describe (capInside);
}
