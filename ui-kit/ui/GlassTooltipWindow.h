#pragma once

#include "ui-kit/ui/GlassTooltipLookAndFeel.h"

namespace rarozed::ui
{
// The framework's tooltip window, drawn as a glass panel.
class GlassTooltipWindow : public juce::TooltipWindow
{
public:
    GlassTooltipWindow (juce::Component* parent, int delayMs);
    ~GlassTooltipWindow() override;

private:
    GlassTooltipLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (GlassTooltipWindow)
};
} // namespace rarozed::ui
