#pragma once

// Questions tests ask the operating system directly, beside the product's own platform layer.
namespace testsupport
{
// The identifier of a process that ran and has ended.
unsigned long endedProcessId();

// The identifier of a process other than this one that runs now.
unsigned long otherRunningProcessId();

// Whether the calling thread runs at the lowest priority the system offers an ordinary thread.
bool currentThreadHasLowestPriority();
} // namespace testsupport
