// The window's shortcut sheet shows every row in full at every window size: a description that
// does not fit its column goes on over a second line and is never cut.
#include "EditorTestSupport.h"

TEST (EditorShortcutSheet, EveryRowShowsInFullAtEverySize)
{
    for (const auto& [w, h] : { std::pair { 840, 540 }, std::pair { 1000, 640 }, std::pair { 1600, 980 } })
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h));
        editortest::EditorOnScreen window (false);
        auto& e = *window.editor;
        e.setSize (w, h);
        ASSERT_TRUE (e.keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
        ASSERT_NE (window.probe().shortcutSheet(), nullptr);
        const auto& sheet = *window.probe().shortcutSheet();
        const auto& list = sheet.list;
        ASSERT_FALSE (list.entries.empty());

        // The list fits the viewport's width, so nothing is cut at the right.
        EXPECT_LE (list.getWidth(), sheet.viewport.getWidth());

        const auto columnLeft = static_cast<float> (list.keyColumnWidth) + 14.0f;
        const auto columnRight = columnLeft + list.getDescriptionWidth();
        int wrapped = 0;
        for (const auto& entry : list.entries)
        {
            SCOPED_TRACE (entry.label);
            EXPECT_LE (rarozed::ui::ShortcutSheet::getLabelWidth (entry.label), columnLeft);

            auto glyphs = list.layoutDescription (entry, 0.0f);
            juce::String shown;
            float bottom = 0.0f;
            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            {
                const auto& glyph = glyphs.getGlyph (i);
                shown << juce::String::charToString (glyph.getCharacter());
                if (! glyph.isWhitespace())
                {
                    EXPECT_GE (glyph.getLeft(), columnLeft - 0.5f);
                    EXPECT_LE (glyph.getRight(), columnRight + 0.5f);
                }
                bottom = std::max (bottom, glyph.getBottom());
            }
            // Every character of the description is laid out (no ellipsis), inside the row.
            EXPECT_EQ (shown.removeCharacters (" "), entry.description.removeCharacters (" "));
            EXPECT_LE (bottom, static_cast<float> (list.getRowHeight (entry)));
            wrapped += list.getRowHeight (entry) > 25 ? 1 : 0;
        }
        EXPECT_GE (wrapped, 1) << "the threshold line's long description takes a second line";
        EXPECT_EQ (list.getHeight(), list.getContentHeight());
    }
}
