// The update notice as the window shows it: from a cached answer, in the strip's free gap and at
// the top of the display, never over a control.
#include "EditorTestSupport.h"

using editortest::EditorOnScreen;

namespace
{
// Saves at once. The test writes these before building the window, so the editor it makes starts
// from the cached values.
void writeSetting (const juce::String& key, const juce::String& value)
{
    auto settings = rarozed::ui::detail::SharedSettingsFile::getShared();
    settings->getUserSettings()->setValue (key, value);
    settings->getUserSettings()->saveIfNeeded();
}

// Collects every visible child of the editor except the display, floating bar, header line and the
// notice's own two parts. These are the controls the notice must never overlap.
std::vector<juce::Component*> layoutControls (CompressorAudioProcessorEditor& e)
{
    const editortest::Probe probe (e);
    std::vector<juce::Component*> controls;
    for (auto* child : e.getChildren())
        if (child->isVisible() && child != &probe.display() && child != &probe.floatingBar()
            && child != &probe.headerLine() && child != &probe.updateNotice().indicator
            && child != &probe.updateNotice().notice)
            controls.push_back (child);
    return controls;
}
} // namespace

TEST (EditorUpdateNotice, AKnownNewerVersionShowsWhereItCoversNoControl)
{
    // A cached latest version and an empty dismissed entry. The assertion below stops the test
    // unless the editor counts this as an available update.
    writeSetting ("updates.Do2v.latest", "1.2.0");
    writeSetting ("updates.Do2v.dismissed", "");

    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    auto& notice = probe.updateNotice();
    ASSERT_TRUE (notice.isUpdateAvailable());

    // Three window sizes times four modes give twelve layouts. Each is checked against the
    // rectangles the editor's layout computed for the indicator and the notice.
    for (const auto& [width, height] : { std::pair { 840, 540 }, std::pair { 1000, 640 }, std::pair { 1600, 980 } })
    {
        for (const int mode : { 0, 1, 2, 3 })
        {
            e.setSize (width, height);
            window.settleIn (mode);
            // A resize or mode change may leave the notice closed. Clicking the indicator reopens
            // it, so the open notice's bounds are checked too.
            if (! notice.isNoticeOpen())
                notice.indicator.onClick();
            const auto where = std::to_string (width) + "x" + std::to_string (height) + " mode " + std::to_string (mode);

            ASSERT_TRUE (notice.indicator.isVisible()) << where;
            ASSERT_TRUE (notice.notice.isVisible()) << where;
            EXPECT_EQ (notice.indicator.getParentComponent(), &e);
            EXPECT_EQ (notice.indicator.getBounds(), probe.layout().updateIndicator) << where;
            EXPECT_EQ (notice.notice.getBounds(), probe.layout().updateNotice) << where;
            for (auto* control : layoutControls (e))
            {
                EXPECT_FALSE (notice.indicator.getBounds().intersects (control->getBounds()))
                    << where << " " << control->getName();
                EXPECT_FALSE (notice.notice.getBounds().intersects (control->getBounds()))
                    << where << " " << control->getName();
            }
            // Renders only mode 3, giving one picture per size.
            if (mode == 3)
                editortest::renderWindow (e, "update-" + juce::String (width) + "x" + juce::String (height));
        }
    }

    // Clicking "later" hides both parts. The settings are then cleared so tests run afterwards
    // start without a cached answer.
    notice.notice.laterButton.onClick();
    EXPECT_FALSE (notice.indicator.isVisible());
    EXPECT_FALSE (notice.notice.isVisible());
    writeSetting ("updates.Do2v.latest", "");
    writeSetting ("updates.Do2v.dismissed", "");
}
