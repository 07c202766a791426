/*
 * Always sets the accessible title, but sets the description only when one is given; an empty one
 * leaves any earlier description in place.
 */
#include "ui-kit/glass/AccessibleText.h"

namespace rarozed::glass
{
void setAccessibleText (juce::Component& component, const juce::String& title, const juce::String& description)
{
    component.setTitle (title);
    if (description.isNotEmpty())
        component.setDescription (description);
}
} // namespace rarozed::glass
