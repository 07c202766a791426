#pragma once

namespace testsupport
{
// Sets an environment variable of this process to the UTF-8 value (empty included), or removes it
// when the value is null, so that both the C runtime and the system's own calls see the change.
void setEnvironmentVariable (const char* name, const char* value);
} // namespace testsupport
