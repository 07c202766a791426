#include <cstdlib>

namespace
{
// Windows opened by these tests never ask the real update service; the update notice's own tests
// switch the check on for their checker alone.
const bool noUpdateChecks = [] { return ::setenv ("VOROVI_NO_UPDATE_CHECK", "1", 1) == 0; }();
} // namespace
