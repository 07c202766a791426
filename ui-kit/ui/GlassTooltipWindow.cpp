/*
 * Installs the glass look and feel on the framework's tooltip window and detaches it before the
 * member is destroyed.
 */
#include "ui-kit/ui/GlassTooltipWindow.h"

namespace rarozed::ui
{
GlassTooltipWindow::GlassTooltipWindow (juce::Component* parent, int delayMs) : juce::TooltipWindow (parent, delayMs)
{
    // Rounded corners leave see-through pixels.
    setOpaque (false);
    setLookAndFeel (&lookAndFeel);
}

GlassTooltipWindow::~GlassTooltipWindow()
{
    setLookAndFeel (nullptr);
}
} // namespace rarozed::ui
