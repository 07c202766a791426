#pragma once

#include <filesystem>
#include <memory>
#include <string>

// A child program that a test starts, reads the output of, and ends by force at a moment of its
// choosing, the way a crash or the task manager would: SIGKILL on POSIX systems, TerminateProcess
// on Windows. Nothing in the child runs after the kill.
namespace testsupport
{
class KilledProcess
{
public:
    KilledProcess();
    ~KilledProcess(); // ends the child by force if it still runs
    KilledProcess (const KilledProcess&) = delete;
    KilledProcess& operator= (const KilledProcess&) = delete;

    // Starts the program with one argument, its standard output going to this object.
    bool start (const std::filesystem::path& program, const std::string& argument);

    // The child's process identifier, as the child itself would tell it.
    unsigned long id() const;

    // Waits at most the given time for one byte of the child's output; the number of bytes read.
    int readOneByte (int timeoutMs);

    // Ends the child by force and waits until it has ended; false when it had already ended on its
    // own, so that the kill did not end it.
    bool kill();

    // After the kill: the number of bytes of output the child wrote and nobody read yet.
    int countRemainingOutput();

private:
    struct Native;
    std::unique_ptr<Native> native;
};

// A program in the folder of the running test program.
std::filesystem::path programBesideThisOne (const std::string& fileName);
} // namespace testsupport
