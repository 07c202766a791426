#include "tests/common/TestEnvironment.h"

namespace
{
// Windows opened by these tests never ask the real update service; the update notice's own tests
// switch the check on for their checker alone.
const bool noUpdateChecks = []
{
    testsupport::setEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK", "1");
    return true;
}();
} // namespace
