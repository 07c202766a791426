#include "editor/EditorValueBox.h"

namespace compui
{
void endValueBoxEdit (rarozed::ui::ParameterValueEntry& box)
{
    box.closeEditor();
    // PENDING: end the box's step series as well once the kit offers it.
}
} // namespace compui
