// Opening the PRESETS menu: a fresh scan of the preset folder and the menu built from it, on a
// folder of 400 presets and 1,600 other files (2,000 entries, the most one folder is examined for).

#include "plugin/CompressorAudioProcessor.h"
#include "plugin/FactoryPrograms.h"
#include "presets/PresetComboBox.h"
#include "presets/PresetFormat.h"
#include "presets/PresetManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace
{
namespace fs = std::filesystem;

// The folder holds 400 presets and 1,600 other files, 2,000 entries in all.
constexpr int presets = 400;
constexpr int otherFiles = 1600;

// Chooses what the 1,600 other files are; each value is one benchmark argument, 0 or 1.
enum class Others
{
    otherNames,          // backups, notes, leftovers of interrupted saves: passed over by name
    otherProductsPresets // ".kvpreset" files whose header must be read to be passed over
};

// The temporary stream is flushed and closed at the end of the statement, so each file is complete
// before the next is written. Binary mode keeps the bytes as they are.
void writeFile (const fs::path& path, const std::string& bytes)
{
    std::ofstream (path, std::ios::binary) << bytes;
}

// Builds a preset from the processor's current parameter values: each parameter that has an ID is
// stored under that ID with its getValue() result, and parameters without an ID are left out.
std::string presetFile (const std::string& product, const std::string& name, CompressorAudioProcessor& processor)
{
    vorovi::presets::PresetRecord record { product, name, {}, {} };
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            record.parameters.push_back ({ withId->paramID.toStdString(), parameter->getValue() });
    std::string text;
    vorovi::presets::writePreset (record, text);
    return text;
}

class PresetFolder
{
public:
    PresetFolder (Others kind, CompressorAudioProcessor& processor)
    {
        std::random_device random;
        // A random suffix lets runs, and the two arguments of one run, each use a folder of their
        // own.
        path = fs::temp_directory_path() / ("vorovi-menu-bench-" + std::to_string (random()));
        fs::create_directories (path);

        for (int i = 0; i < presets; ++i)
        {
            const auto name = "Preset " + std::to_string (i);
            // Files are named Preset 0 to Preset 399, all with the same product string.
            writeFile (path / (name + ".kvpreset"), presetFile ("Do2v", name, processor));
        }
        // One foreign preset text is built once and written as every other file. In the otherNames
        // case its content is never read, since the names alone rule those files out.
        const auto foreign = presetFile ("Xx9z", "Foreign", processor);
        for (int i = 0; i < otherFiles; ++i)
        {
            const auto stem = "Other " + std::to_string (i);
            // In the otherNames case the even files get the interrupted-save suffix and the odd
            // ones ".txt": for example Other 0 becomes "Other 0.kvpreset.tmp-4242-7" and Other 1
            // becomes "Other 1.txt", 800 of each.
            if (kind == Others::otherProductsPresets)
                writeFile (path / (stem + ".kvpreset"), foreign);
            else
                writeFile (path / (stem + (i % 2 == 0 ? ".kvpreset.tmp-4242-7" : ".txt")), foreign);
        }
    }

    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~PresetFolder()
    {
        std::error_code ignored;
        fs::remove_all (path, ignored);
    }

    fs::path path;
};

void BM_BuildPresetMenu (benchmark::State& state)
{
    CompressorAudioProcessor processor;
    const PresetFolder folder (static_cast<Others> (state.range (0)), processor);

    auto config = processor.makePresetConfig();
    // The scan sees only the temporary folder.
    config.presetFolders = { folder.path.string() };
    vorovi::presets::PresetManager manager (std::move (config), nullptr);

    vorovi::presets::PresetComboBox box;
    // ComboBox item IDs must be non-zero, so the factory programs are numbered from 1.
    int id = 1;
    for (const auto& program : factoryPrograms())
        box.addItem (program.name, id++);
    box.manager = &manager;

    for (auto _ : state)
    {
        // Each iteration builds the whole menu again. The item count is kept so the build cannot
        // be optimised away.
        auto menu = box.buildMenu();
        benchmark::DoNotOptimize (menu.getNumItems());
    }
    // Reports how many entries the manager kept after the last build, to compare with the 400
    // presets written.
    state.counters["userPresets"] = static_cast<double> (manager.entries.size());
}
} // namespace

BENCHMARK (BM_BuildPresetMenu)
    ->ArgName ("othersArePresetsOfAnotherProduct")
    ->Arg (static_cast<int> (Others::otherNames))
    ->Arg (static_cast<int> (Others::otherProductsPresets))
    ->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // components need the message thread
    benchmark::Initialize (&argc, argv);
    // Any argument the library does not recognise stops the program with status 1 before anything
    // runs.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
