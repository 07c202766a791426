#include "tests/common/ScratchHome.h"

namespace
{
// The whole process keeps its settings in its own scratch home, so that test processes run in
// parallel never share (and overwrite) one settings file.
const testsupport::ScratchHome scratchHome;
} // namespace
