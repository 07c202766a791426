#pragma once

// Processes as the operating system knows them.
namespace vorovi::platform
{
// This process's identifier.
unsigned long currentProcessId() noexcept;

// Whether a process with this identifier runs now (one that exists but may not be signalled or
// opened by us counts as running). False for an identifier no process can have.
bool isProcessRunning (unsigned long processId) noexcept;
} // namespace vorovi::platform
