#pragma once

#include "ui-kit/ui/ParameterValueEntry.h"

namespace compui
{
// Ends whatever the user is doing in a value box: an open text edit closes without committing, and
// an open wheel or arrow series ends with its host gesture.
void endValueBoxEdit (rarozed::ui::ParameterValueEntry& box);
} // namespace compui
