// Fails when the audio path allocates or frees memory. Every call into the global allocator
// (operator new and delete, and the C allocator that JUCE's buffers use, wrapped at link time) is
// counted while the calling thread has armed the counter, which it does only around processing.

#include "../engine/EngineTestSignals.h"

#include "engine/CompressorEngine.h"
#include "engine/ParameterIds.h"
#include "plugin/CompressorAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Each thread has its own flag, so allocations made by any other thread during a test are never
// counted; only the thread inside an ArmedScope adds to the total.
thread_local bool armed = false;
// Only the armed test thread increments this, and that same thread reads it afterwards, so relaxed
// ordering is enough.
std::atomic<long> allocatorCalls { 0 };

void noteCall() noexcept
{
    if (armed)
        allocatorCalls.fetch_add (1, std::memory_order_relaxed);
}

// A zero-byte request is turned into a one-byte malloc so that operator new still returns a
// distinct non-null pointer, and a failed malloc becomes bad_alloc, as throwing new must report
// it.
void* allocate (std::size_t size)
{
    noteCall();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up: 100
// bytes at alignment 64 gives (100 + 63) / 64 * 64 = 128, and 0 bytes rounds to 0 and then asks
// for one alignment unit.
void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteCall();
    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}

// Freeing null touches no memory, so it is not counted; audio code may delete a null pointer
// without failing the test.
void release (void* p) noexcept
{
    if (p != nullptr)
        noteCall();
    std::free (p);
}

// Counts the allocator calls made while it is alive on this thread.
class ArmedScope
{
public:
    // The destructor clears the flag unconditionally, so a test arms exactly the statements that
    // share this scope's lifetime.
    ArmedScope() { armed = true; }
    ~ArmedScope() { armed = false; }
};
} // namespace

// With the linker's wrap option, every call to malloc and the others goes to the matching __wrap_
// function, and __real_ reaches the C library's own. This is how JUCE's heap blocks, which call
// the C allocator directly, get counted.
extern "C"
{
    void* __real_malloc (std::size_t);
    void* __real_calloc (std::size_t, std::size_t);
    void* __real_realloc (void*, std::size_t);
    void __real_free (void*);
    void* __real_aligned_alloc (std::size_t, std::size_t);
    int __real_posix_memalign (void**, std::size_t, std::size_t);

    void* __wrap_malloc (std::size_t size)
    {
        noteCall();
        return __real_malloc (size);
    }
    void* __wrap_calloc (std::size_t count, std::size_t size)
    {
        noteCall();
        return __real_calloc (count, size);
    }
    void* __wrap_realloc (void* p, std::size_t size)
    {
        // realloc is counted once whether it grows, shrinks or moves the block.
        noteCall();
        return __real_realloc (p, size);
    }
    void* __wrap_aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteCall();
        return __real_aligned_alloc (alignment, size);
    }
    int __wrap_posix_memalign (void** p, std::size_t alignment, std::size_t size)
    {
        noteCall();
        return __real_posix_memalign (p, alignment, size);
    }

    void __wrap_free (void* p)
    {
        // Same rule as release: a null free is not counted.
        if (p != nullptr)
            noteCall();
        __real_free (p);
    }
}

// Every replaceable form of global new and delete is defined below, so scalar, array, nothrow,
// sized and aligned requests all reach the counter.
void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn the bad_alloc from allocate into a null return.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    // Aligned memory comes from aligned_alloc, which std::free can release, so the aligned deletes
    // share release with the rest.
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    // The size argument of sized delete is not needed by free and is ignored.
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}

namespace
{
using namespace enginetest;

// Keeps the compiler from removing an allocation that nothing reads.
void* volatile sink = nullptr;

// The block size the processor is prepared with. hostBlocks also includes sizes below it, one
// above it, and two and about four times it, so paths that split or exceed the prepared size are
// covered.
constexpr int preparedBlock = 256;
constexpr int hostBlocks[] { preparedBlock, 1, 100, preparedBlock + 1, 1000, 2 * preparedBlock };

void setParameter (CompressorAudioProcessor& processor, const char* id, float plainValue)
{
    // ASSERT_NE in a void helper returns from the helper only; the test goes on, but the failure
    // is still recorded.
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Every character and FET ratio, with the switches that change the per-sample path.
struct Setting
{
    int mode, fetRatio;
    bool autoRelease, autoGain, scListen, bypass;
    float scHpf;
};

// 4 modes × 2 FET ratios × 2 flips gives 16 settings. flip chooses between two opposite switch
// combinations; sidechain listen turns on only for mode 3 with flip, bypass only for mode 1
// without flip, and the sidechain filter is 150 or 20.
std::vector<Setting> settings()
{
    std::vector<Setting> list;
    for (int mode = 0; mode < 4; ++mode)
        for (int fetRatio : { 0, 4 })
            for (bool flip : { false, true })
                list.push_back (
                    { mode, fetRatio, flip, ! flip, flip && mode == 3, ! flip && mode == 1, flip ? 150.0f : 20.0f });
    return list;
}

TEST (RealtimeSafety, CounterSeesAllocationsOfBothKinds)
{
    // Proves that the counter really sees both allocators; otherwise the zero counts in the later
    // tests would prove nothing.
    allocatorCalls = 0;
    {
        const ArmedScope scope;
        juce::AudioBuffer<float> buffer (2, 64); // the C allocator, through JUCE's heap block
        sink = buffer.getWritePointer (0);
        auto text = std::make_unique<std::string> (100, 'x'); // operator new
        sink = text->data();
    }
    EXPECT_GE (allocatorCalls.load(), 4); // two allocations and two releases
}

TEST (RealtimeSafety, ProcessBlockNeverTouchesTheAllocator)
{
    struct Layout
    {
        const char* name;
        juce::AudioChannelSet main, sidechain;
    };
    const Layout layouts[] { { "stereo_stereo_key", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() },
                             { "stereo_mono_key", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() },
                             { "mono_stereo_key", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() },
                             { "stereo_no_key", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled() } };

    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);
        CompressorAudioProcessor processor;
        auto buses = processor.getBusesLayout();
        buses.inputBuses.getReference (0) = layout.main;
        buses.outputBuses.getReference (0) = layout.main;
        buses.inputBuses.getReference (1) = layout.sidechain;
        ASSERT_TRUE (processor.setBusesLayout (buses));
        processor.prepareToPlay (48000.0, preparedBlock);

        // With the sidechain enabled, the processor's input channels exceed its outputs, so the
        // buffer must cover the larger count.
        const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        auto source = noise (channels, 2000, 0.9f, 99);
        juce::AudioBuffer<float> buffer (channels, 2000);
        juce::MidiBuffer midi;
        // The MIDI buffer's storage is reserved before counting starts.
        midi.ensureSize (64);

        // Reset after construction, layout and prepare, all of which may allocate; only what
        // happens under an ArmedScope may raise it.
        allocatorCalls = 0;

        // With the window closed the meters gather blocks past what one take covers, and let the
        // oldest go.
        for (int block = 0; block < 48000 / preparedBlock + 10; ++block)
        {
            // 48000 / 256 + 10 = 197 blocks of 256 samples, a little over one second at 48 kHz.
            for (int c = 0; c < channels; ++c)
                buffer.copyFrom (c, 0, source, c, 0, preparedBlock);
            // The view reuses the buffer's channel pointers, so processBlock sees exactly the
            // block length without new storage being made.
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, 0, preparedBlock);
            // Armed only around processBlock, so copying the source and building the view are not
            // counted.
            const ArmedScope scope;
            processor.processBlock (view, midi);
        }

        for (const auto& setting : settings())
            for (bool extSc : { false, true })
            {
                // Parameter changes happen outside any ArmedScope and may allocate there; the next
                // armed processBlock must take up the new values without allocating.
                setParameter (processor, ParamIds::mode, static_cast<float> (setting.mode));
                setParameter (processor, ParamIds::fetRatio, static_cast<float> (setting.fetRatio));
                setParameter (processor, ParamIds::autoRelease, setting.autoRelease ? 1.0f : 0.0f);
                setParameter (processor, ParamIds::autoGain, setting.autoGain ? 1.0f : 0.0f);
                setParameter (processor, ParamIds::scListen, setting.scListen ? 1.0f : 0.0f);
                setParameter (processor, ParamIds::bypass, setting.bypass ? 1.0f : 0.0f);
                setParameter (processor, ParamIds::scHpf, setting.scHpf);
                setParameter (processor, ParamIds::extSc, extSc ? 1.0f : 0.0f);
                setParameter (processor, ParamIds::mix, setting.bypass ? 100.0f : 60.0f);

                for (int length : hostBlocks)
                {
                    for (int c = 0; c < channels; ++c)
                        buffer.copyFrom (c, 0, source, c, 0, length);
                    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, 0, length);

                    const ArmedScope scope;
                    processor.processBlock (block, midi);
                }

                // The window takes a frame now and then: the next block starts a record afresh.
                const ArmedScope scope;
                // take() is armed too, so reading the meters must not allocate either. A peak
                // above -10 dB shows that the frame actually held the processed noise rather than
                // an empty record.
                EXPECT_GT (processor.windowMeters.take().inputPeakDb, -10.0f);
            }

        // The count covers every block and take of this layout; it was reset at the start of the
        // layout.
        EXPECT_EQ (allocatorCalls.load(), 0);
    }
}

TEST (RealtimeSafety, EngineNeverTouchesTheAllocator)
{
    // Runs the engine without the processor: 16 settings × 3 key choices × 6 lengths = 288 armed
    // process calls.
    CompressorEngine engine;
    engine.prepare (44100.0, preparedBlock);

    auto source = noise (2, 2000, 0.9f, 7);
    auto stereoKey = noise (2, 2000, 0.9f, 8);
    auto monoKey = noise (1, 2000, 0.9f, 9);
    juce::AudioBuffer<float> buffer (2, 2000);

    allocatorCalls = 0;
    for (const auto& setting : settings())
        for (auto* key : { (juce::AudioBuffer<float>*) nullptr, &stereoKey, &monoKey })
            for (int length : hostBlocks)
            {
                auto params = character (setting.mode);
                params.fetRatio = setting.fetRatio;
                params.autoRelease = setting.autoRelease;
                params.autoGain = setting.autoGain;
                params.scListen = setting.scListen;
                params.bypass = setting.bypass;
                params.scHpf = setting.scHpf;
                params.extSc = key != nullptr;

                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, source, c, 0, length);
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, length);
                // The key view is built on the heap before arming, so its allocation is not
                // counted; with no key it stays null and process gets nullptr.
                std::unique_ptr<juce::AudioBuffer<float>> keyBlock;
                if (key != nullptr)
                    keyBlock = std::make_unique<juce::AudioBuffer<float>> (key->getArrayOfWritePointers(),
                                                                           key->getNumChannels(), 0, length);

                const ArmedScope scope;
                engine.process (block, keyBlock.get(), params);
            }

    EXPECT_EQ (allocatorCalls.load(), 0);
}
} // namespace
