/*
 * Starts a child program with its standard output on a pipe whose read end this object keeps, then
 * lets a test read single bytes with a time limit, kill the child and count the output it left
 * unread. Each platform keeps its handles in Native: Windows uses CreateProcessW and
 * TerminateProcess, POSIX systems posix_spawn and SIGKILL. The calls are meant to come in the
 * order start, any number of readOneByte, kill, then countRemainingOutput.
 */
#include "KilledProcess.h"

#if defined(_WIN32)
#include "platform/Win32.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the child gets this process's environment, including variables a test
// has just changed.
extern char** environ;
#endif

#include <algorithm>
#include <vector>

namespace testsupport
{
#if defined(_WIN32)
namespace
{
// The exit code the kill gives, told apart from any the saver returns itself.
constexpr UINT killedExitCode = 0xDEAD;
// How long an ended child may take to be gone.
constexpr DWORD endWaitMs = 30000;

std::wstring quoted (const std::wstring& text)
{
    return L"\"" + text + L"\"";
}
} // namespace

struct KilledProcess::Native
{
    // Filled by CreateProcessW; its process handle is what kill waits on and ends.
    PROCESS_INFORMATION process {};
    // The read end of the pipe, kept even when the child fails to start, and closed by the
    // destructor.
    HANDLE output = nullptr;
    // True only once CreateProcessW succeeded; the destructor and kill do nothing with the process
    // otherwise.
    bool started = false;
};

KilledProcess::KilledProcess() : native (std::make_unique<Native>()) { }

KilledProcess::~KilledProcess()
{
    if (native->started)
    {
        // Runs before the handles close, because kill waits on the process handle.
        kill();
        ::CloseHandle (native->process.hThread);
        ::CloseHandle (native->process.hProcess);
    }
    if (native->output != nullptr)
        ::CloseHandle (native->output);
}

bool KilledProcess::start (const std::filesystem::path& program, const std::string& argument)
{
    SECURITY_ATTRIBUTES inheritable { sizeof (SECURITY_ATTRIBUTES), nullptr, TRUE };
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (! ::CreatePipe (&readEnd, &writeEnd, &inheritable, 0))
        return false;
    ::SetHandleInformation (readEnd, HANDLE_FLAG_INHERIT, 0); // only the child's end is passed on
    native->output = readEnd;

    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    // Standard input and standard error stay this process's own; only standard output is captured.
    startup.hStdInput = ::GetStdHandle (STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle (STD_ERROR_HANDLE);

    // The UTF-8 argument becomes UTF-16 by way of a u8string path, so non-ASCII text reaches the
    // child intact.
    const auto wideArgument = std::filesystem::path (
        std::u8string (reinterpret_cast<const char8_t*> (argument.data()), argument.size())).wstring();
    auto commandLine = quoted (program.wstring()) + L" " + quoted (wideArgument);
    // Inheriting handles is what hands writeEnd to the child; CREATE_NO_WINDOW keeps a console
    // window from opening.
    native->started = ::CreateProcessW (program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &startup, &native->process)
                      != 0;
    ::CloseHandle (writeEnd); // the child holds the only writer: its end closes the pipe
    return native->started;
}

unsigned long KilledProcess::id() const
{
    return native->process.dwProcessId;
}

int KilledProcess::readOneByte (int timeoutMs)
{
    // Anonymous pipes cannot wait with a time limit: look every millisecond.
    for (const auto deadline = ::GetTickCount64() + static_cast<ULONGLONG> (timeoutMs); ::GetTickCount64() < deadline;)
    {
        DWORD available = 0;
        if (! ::PeekNamedPipe (native->output, nullptr, 0, nullptr, &available, nullptr))
            return 0; // the child ended
        if (available > 0)
        {
            char byte = 0;
            DWORD read = 0;
            return ::ReadFile (native->output, &byte, 1, &read, nullptr) ? static_cast<int> (read) : 0;
        }
        ::Sleep (1);
    }
    // Running out of time gives the same 0 as an ended child or a failed read.
    return 0;
}

bool KilledProcess::kill()
{
    // A wait of zero time that finds the process signalled means it has already ended, so nothing
    // is terminated.
    if (! native->started || ::WaitForSingleObject (native->process.hProcess, 0) == WAIT_OBJECT_0)
        return false;
    ::TerminateProcess (native->process.hProcess, killedExitCode);
    // TerminateProcess only begins the end; waiting makes the exit code final before it is read.
    if (::WaitForSingleObject (native->process.hProcess, endWaitMs) != WAIT_OBJECT_0)
        return false;
    DWORD exitCode = 0;
    // A child that ended by the kill reports killedExitCode; one still running after the wait, or
    // with another code, gives false.
    return ::GetExitCodeProcess (native->process.hProcess, &exitCode) && exitCode == killedExitCode;
}

int KilledProcess::countRemainingOutput()
{
    // Everything the ended child wrote is in the pipe by now. Reading to the pipe's end could wait
    // for ever: a child killed while it was being started may leave a copy of the writing end open.
    int count = 0;
    char buffer[256];
    for (DWORD available = 0; ::PeekNamedPipe (native->output, nullptr, 0, nullptr, &available, nullptr) && available > 0;)
    {
        DWORD read = 0;
        // At most 256 bytes a pass: with 600 available, 256 are read, then the pipe is peeked
        // again.
        if (! ::ReadFile (native->output, buffer, std::min<DWORD> (available, sizeof (buffer)), &read, nullptr) || read == 0)
            break;
        count += static_cast<int> (read);
    }
    return count;
}

std::filesystem::path programBesideThisOne (const std::string& fileName)
{
    // Room for the longest path the wide Windows calls accept.
    std::vector<wchar_t> path (32768);
    const DWORD length = ::GetModuleFileNameW (nullptr, path.data(), static_cast<DWORD> (path.size()));
    return std::filesystem::path (std::wstring (path.data(), length)).parent_path() / fileName;
}
#else
struct KilledProcess::Native
{
    // Zero means no child was started, which makes kill do nothing.
    pid_t child = 0;
    int output = -1;
    // Set once waitpid has collected the child, so it is never signalled or waited for twice.
    bool reaped = false;
};

KilledProcess::KilledProcess() : native (std::make_unique<Native>()) { }

KilledProcess::~KilledProcess()
{
    kill();
    if (native->output >= 0)
        ::close (native->output);
}

bool KilledProcess::start (const std::filesystem::path& program, const std::string& argument)
{
    int pipeFds[2];
    // With O_CLOEXEC neither end passes to the child by itself; the dup2 below gives it a copy on
    // standard output without the flag.
    if (::pipe2 (pipeFds, O_CLOEXEC) != 0)
        return false;
    native->output = pipeFds[0];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeFds[1], STDOUT_FILENO);
    // Copies, because argv needs writable char pointers.
    std::string programText = program.string();
    std::string argumentText = argument;
    char* argv[] = { programText.data(), argumentText.data(), nullptr };
    const int spawned = posix_spawn (&native->child, programText.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeFds[1]); // the child holds the only writer: its end closes the pipe
    if (spawned != 0)
        native->child = 0;
    return spawned == 0;
}

unsigned long KilledProcess::id() const
{
    return static_cast<unsigned long> (native->child);
}

int KilledProcess::readOneByte (int timeoutMs)
{
    pollfd poller { native->output, POLLIN, 0 };
    char byte = 0;
    // poll gives 1 when a byte is waiting or the writer has closed; a time-out or an error gives
    // 0.
    if (::poll (&poller, 1, timeoutMs) != 1)
        return 0;
    // read gives 0 at the pipe's end and -1 on an error, both returned as 0.
    return static_cast<int> (std::max<ssize_t> (0, ::read (native->output, &byte, 1)));
}

bool KilledProcess::kill()
{
    if (native->child == 0 || native->reaped)
        return false;
    ::kill (native->child, SIGKILL);
    int status = 0;
    ::waitpid (native->child, &status, 0);
    native->reaped = true;
    // If the child had exited on its own before the signal, waitpid collects its normal exit and
    // the result is false.
    return WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL;
}

int KilledProcess::countRemainingOutput()
{
    int count = 0;
    char buffer[256];
    // Reads until the pipe's end, which comes once the killed child, the only writer, is gone.
    for (ssize_t got; (got = ::read (native->output, buffer, sizeof (buffer))) > 0;)
        count += static_cast<int> (got);
    return count;
}

std::filesystem::path programBesideThisOne (const std::string& fileName)
{
    std::error_code error;
    // When the link cannot be read the path is empty, and the result is the bare file name.
    return std::filesystem::read_symlink ("/proc/self/exe", error).parent_path() / fileName;
}
#endif
} // namespace testsupport
