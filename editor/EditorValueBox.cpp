/*
 * Closes a value box's text editor, then flushes its coalescer.
 */
#include "editor/EditorValueBox.h"

namespace compui
{
void endValueBoxEdit (rarozed::ui::ParameterValueEntry& box)
{
    box.closeEditor();
    box.getCoalescer().flush();
}
} // namespace compui
