// Feeds arbitrary bytes to the processor's state restore and checks what must hold for every
// input: no crash, hang or undefined behaviour, finite parameters and audio, the state taken whole
// or refused whole, and a taken state saving back to the same parameters.
#include "../StateRestoreCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void check (const void* data, std::size_t size)
{
    statecheck::Outcome outcome {};
    const auto problem = statecheck::check (data, static_cast<int> (size), outcome);
    if (! problem.empty())
    {
        std::fprintf (stderr, "state restore: %s\n", problem.c_str());
        __builtin_trap();
    }
}

// The input's text with a correct header and terminating zero, so that mutations reach the reader's
// markup checks instead of stopping at the byte count.
juce::MemoryBlock reframed (const std::uint8_t* data, std::size_t size)
{
    const auto skip = size >= 8 ? std::size_t { 8 } : std::size_t { 0 };
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (size - skip));
    out.write (data + skip, size - skip);
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The processor's own states, every factory program and the legacy form, as seeds.
void writeSeeds (const juce::File& folder)
{
    for (int program = 0; program < 8; ++program)
    {
        CompressorAudioProcessor p;
        p.setCurrentProgram (program);
        folder.getChildFile ("own-program-" + juce::String (program) + ".state")
            .replaceWithData (statecheck::saved (p).getData(), statecheck::saved (p).getSize());
        if (program == 3)
        {
            p.apvts.state.removeProperty ("stateVersion", nullptr);
            const auto legacy = statecheck::saved (p);
            folder.getChildFile ("own-legacy.state").replaceWithData (legacy.getData(), legacy.getSize());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Kept for the whole run: shutting JUCE down from a static destructor would race its own statics.
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void) juce;
    if (const auto* folder = std::getenv ("VOROVI_STATE_SEED_DIR"))
        writeSeeds (juce::File (folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    check (data, size);
    const auto framed = reframed (data, size);
    check (framed.getData(), framed.getSize());
    return 0;
}
