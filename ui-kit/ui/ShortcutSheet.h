#pragma once

#include "ui-kit/ui/ShortcutTable.h"

#include <functional>
#include <vector>

namespace rarozed::ui
{
// A full-window overlay listing the shortcut table in a centred glass panel, each upper-case key
// word drawn as a key cap. Escape or a click outside the panel closes it.
class ShortcutSheet : public juce::Component, public juce::SettableTooltipClient
{
public:
    class ListComponent : public juce::Component
    {
    public:
        // The height of all rows at the list's present width.
        int getContentHeight() const;
        void paint (juce::Graphics&) override;

        // A row's description laid out in its column, wrapped onto further lines where one is not
        // enough, at the list's present width; and the row's height with those lines.
        juce::GlyphArrangement layoutDescription (const ShortcutTable::Entry& entry, float top) const;
        int getRowHeight (const ShortcutTable::Entry& entry) const;
        float getDescriptionWidth() const;

        std::vector<ShortcutTable::Entry> entries;
        int keyColumnWidth = 150;
    };

    ShortcutSheet();

    // Hides the sheet, then tells the owner.
    void close();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentSizeChanged() override;

    // Width of a label in the key column: each token plus 4 pixels.
    static float getLabelWidth (const juce::String& label);
    // A token is plain text when empty, "+", or holding a lower-case letter; otherwise a key cap.
    static bool isKeyCap (const juce::String& token);
    static juce::StringArray splitLabel (const juce::String& label);

    std::function<void()> onClose;
    juce::Rectangle<int> panelBounds;
    juce::Viewport viewport;
    ListComponent list;
};
} // namespace rarozed::ui
