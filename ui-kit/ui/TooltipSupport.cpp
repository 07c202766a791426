/*
 * A window is created only when none exists, so enabling twice keeps one window.
 */
#include "ui-kit/ui/TooltipSupport.h"

namespace rarozed::ui
{
void TooltipSupport::setTooltipsEnabled (bool on)
{
    if (! on)
    {
        tooltipWindow.reset();
        return;
    }
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<GlassTooltipWindow> (owner, tooltipDelayMs);
}
} // namespace rarozed::ui
