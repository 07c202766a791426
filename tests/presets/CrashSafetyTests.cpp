#include "PresetTestFiles.h"
#include "crash/CrashPresets.h"

#include "presets/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

using namespace vorovi::presets;
using namespace vorovi::presets::testing;

extern char** environ;

namespace
{
// One run of the saver; returns how many saves it reported before it was killed, and its process.
int runAndKill (const std::string& target, bool waitForFirstSave, std::chrono::microseconds delay, pid_t& child)
{
    int pipeFds[2];
    if (::pipe2 (pipeFds, O_CLOEXEC) != 0)
        return -1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeFds[1], STDOUT_FILENO);

    std::string program = VOROVI_PRESET_SAVER;
    std::string argument = target;
    char* argv[] = { program.data(), argument.data(), nullptr };
    child = 0;
    const int spawned = posix_spawn (&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeFds[1]);
    if (spawned != 0)
    {
        ::close (pipeFds[0]);
        return -1;
    }

    int saves = 0;
    char buffer[256];
    if (waitForFirstSave)
    {
        pollfd poller { pipeFds[0], POLLIN, 0 };
        if (::poll (&poller, 1, 10000) == 1)
            saves += static_cast<int> (std::max<ssize_t> (0, ::read (pipeFds[0], buffer, 1)));
    }
    std::this_thread::sleep_for (delay);
    ::kill (child, SIGKILL);

    int status = 0;
    ::waitpid (child, &status, 0);
    for (ssize_t got; (got = ::read (pipeFds[0], buffer, sizeof (buffer))) > 0;)
        saves += static_cast<int> (got);
    ::close (pipeFds[0]);

    return WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL ? saves : -1;
}

std::vector<std::string> temporaryFiles (const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator (folder))
        if (const auto name = entry.path().filename().string(); name.find (".tmp-") != std::string::npos)
            names.push_back (name);
    return names;
}
} // namespace

TEST (PresetCrashSafety, KilledWhileSavingTheTargetIsAlwaysOneCompletePreset)
{
    TempFolder folder;
    const auto target = (folder.path / "Crash Test.kvpreset").string();
    const std::string versions[] { crash::crashPresetText (0), crash::crashPresetText (1) };
    ASSERT_FALSE (versions[0].empty());
    ASSERT_TRUE (writeFileAtomically (target, versions[0]));

    std::mt19937 random (20240611);
    std::uniform_int_distribution<int> delayUs (0, 12000);
    int totalSaves = 0;
    int seen[2] = { 0, 0 };

    for (int kill = 0; kill < 200; ++kill)
    {
        pid_t saver = 0;
        const int saves = runAndKill (target, kill % 4 != 0, std::chrono::microseconds (delayUs (random)), saver);
        ASSERT_GE (saves, 0) << "the saver did not run or ended on its own (kill " << kill << ")";
        totalSaves += saves;

        const auto contents = readBytes (folder.path / "Crash Test.kvpreset");
        const bool first = contents == versions[0];
        const bool second = contents == versions[1];
        ASSERT_TRUE (first || second) << "kill " << kill << " left " << contents.size() << " bytes";
        ++seen[second ? 1 : 0];

        PresetRecord record;
        ASSERT_TRUE (parsePreset (contents, "Do2v", record).succeeded());

        // A saver that completed a save had removed, as it began, what the savers killed before it
        // left: only its own temporary file may remain.
        for (const auto& name : saves > 0 ? temporaryFiles (folder.path) : std::vector<std::string> {})
            EXPECT_TRUE (name.starts_with ("Crash Test.kvpreset.tmp-" + std::to_string (saver) + "-"))
                << "kill " << kill << ": " << name;
    }

    ASSERT_TRUE (writeFileAtomically (target, versions[0]));
    EXPECT_EQ (temporaryFiles (folder.path), std::vector<std::string> {});

    // Both versions must have been written for the test to mean anything.
    EXPECT_GT (totalSaves, 0);
    EXPECT_GT (seen[1], 0);
    RecordProperty ("saves", totalSaves);
    RecordProperty ("first", seen[0]);
    RecordProperty ("second", seen[1]);
    std::printf ("%d saves completed across 200 kills; first version seen %d times, second %d times\n", totalSaves,
                 seen[0], seen[1]);
}
