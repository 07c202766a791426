#include "PresetTestFiles.h"
#include "crash/CrashPresets.h"

#include "presets/AtomicFileWriter.h"
#include "tests/common/KilledProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

using namespace vorovi::presets;
using namespace vorovi::presets::testing;

namespace
{
// One run of the saver; returns how many saves it reported before it was killed (-1 when it did
// not run or ended on its own), and its process identifier.
int runAndKill (const std::string& target, bool waitForFirstSave, std::chrono::microseconds delay,
                unsigned long& saverId)
{
    testsupport::KilledProcess saver;
    if (! saver.start (testsupport::programBesideThisOne (VOROVI_PRESET_SAVER), target))
        return -1;
    saverId = saver.id();

    int saves = 0;
    if (waitForFirstSave)
        saves += saver.readOneByte (10000);
    std::this_thread::sleep_for (delay);
    if (! saver.kill())
        return -1;
    return saves + saver.countRemainingOutput();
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
        unsigned long saver = 0;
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
