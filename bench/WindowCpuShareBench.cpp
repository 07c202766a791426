// What the open window costs as a system monitor shows it: the real window on the display (run it
// under a display, e.g. xvfb-run), its message loop running, frames driven by the window's own
// vertical-blank and watchdog drivers exactly as on screen, and the processor fed in real time on
// an audio thread of its own. After a warm-up (opening animation, histories filled), three phases
// of ten seconds each: the processor not running at all, fed silence, then fed music.
//
// Counters per phase: "process_pct" is the CPU time of the whole process (every thread) as a share
// of one core over the phase's wall time; "audio_pct" is the audio thread's own share, so the
// window's part is "window_pct" = process_pct - audio_pct. The display server's own work is not
// counted. "emptyWindowCpuShare" gives the framework's floor: an empty window alone. Pin the program to one core for
// comparable figures:
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 3 build/bench/window_cpu_bench
#include "editor/CompressorAudioProcessorEditor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include <sys/resource.h>

// The framework's own step of its message loop: dispatches what is pending, else waits in the
// system's poll for the next event or message.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t)
    { return static_cast<double> (t.tv_sec) + 1.0e-6 * static_cast<double> (t.tv_usec); };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}

// A programme that keeps a compressor busy: a kick every half second, a snare on the off-beat, a
// held chord whose level swells and falls over four seconds, peaks near -3 dBFS.
class Music
{
public:
    float next()
    {
        const auto t = static_cast<double> (sample++) / sampleRate;
        const auto beat = std::fmod (t, 0.5);
        const auto offBeat = std::fmod (t + 0.25, 0.5);
        const auto kick = 0.55 * std::exp (-beat * 18.0)
                          * std::sin (2.0 * juce::MathConstants<double>::pi * (55.0 + 90.0 * std::exp (-beat * 40.0))
                                      * beat);
        const auto snare = 0.25 * std::exp (-offBeat * 30.0) * noise();
        const auto swell = 0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * t / 4.0);
        double chord = 0.0;
        for (const auto f : { 220.0, 277.2, 329.6 })
            chord += std::sin (2.0 * juce::MathConstants<double>::pi * f * t);
        return static_cast<float> (kick + snare + 0.12 * swell * chord);
    }

private:
    double noise() { return random.nextDouble() * 2.0 - 1.0; }

    juce::int64 sample = 0;
    juce::Random random { 7 };
};

// Feeds the processor one block per block's worth of real time, as an audio device would.
class AudioThread
{
public:
    AudioThread (CompressorAudioProcessor& p, bool withMusic) : processor (p), music (withMusic)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    double cpuSeconds() const { return cpu.load(); }

private:
    void run()
    {
        const auto channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        Music programme;
        const auto start = threadCpuSeconds();
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        auto due = std::chrono::steady_clock::now();

        while (! stop)
        {
            buffer.clear();
            if (music)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto s = programme.next();
                    for (int c = 0; c < std::min (channels, 2); ++c)
                        buffer.setSample (c, i, s);
                }
            processor.processBlock (buffer, midi);
            cpu = threadCpuSeconds() - start;

            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (due);
        }
    }

    CompressorAudioProcessor& processor;
    const bool music;
    std::atomic<bool> stop { false };
    std::atomic<double> cpu { 0.0 };
    std::thread thread;
};

struct OpenWindow
{
    OpenWindow()
    {
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        editor = std::make_unique<CompressorAudioProcessorEditor> (processor);
        editor->setSize (1000, 640);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }

    ~OpenWindow()
    {
        editor.reset();
        processor.releaseResources();
    }

    // The message loop as an application runs it, asleep until something happens
    // (MessageManager::runDispatchLoopUntil would wake every millisecond and measure itself).
    static void runLoop (double seconds)
    {
        struct WakeUp : juce::Timer // lets the loop see the end of the time
        {
            void timerCallback() override { }
        } wakeUp;
        wakeUp.startTimer (100);
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        while (juce::Time::getMillisecondCounterHiRes() < end)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    CompressorAudioProcessor processor;
    std::unique_ptr<CompressorAudioProcessorEditor> editor;
};

OpenWindow* window = nullptr;
constexpr double warmUpSeconds = 10.0;
constexpr double phaseSeconds = 10.0;

enum class Feed
{
    none,
    silence,
    music
};

void windowCpuShare (benchmark::State& state, Feed feed)
{
    for (auto _ : state)
    {
        std::unique_ptr<AudioThread> audio;
        if (feed != Feed::none)
            audio = std::make_unique<AudioThread> (window->processor, feed == Feed::music);
        // The levels of the new feed reach the window before the phase is timed.
        OpenWindow::runLoop (1.0);

        const auto audioBefore = audio != nullptr ? audio->cpuSeconds() : 0.0;
        const auto cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        OpenWindow::runLoop (phaseSeconds);
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
        const auto cpu = processCpuSeconds() - cpuBefore;
        const auto audioCpu = audio != nullptr ? audio->cpuSeconds() - audioBefore : 0.0;

        state.SetIterationTime (wall);
        state.counters["process_pct"] = 100.0 * cpu / wall;
        state.counters["audio_pct"] = 100.0 * audioCpu / wall;
        state.counters["window_pct"] = 100.0 * (cpu - audioCpu) / wall;
    }
}

// The floor under every window of the framework on this system: an empty window of the same size
// on the desktop, the same message loop, nothing else (the window's peer keeps its own frame timer
// running to deliver repaints, whether or not anything is drawn).
void emptyWindowCpuShare (benchmark::State& state)
{
    window->editor->removeFromDesktop();
    juce::Component empty;
    empty.setOpaque (true);
    empty.setSize (1000, 640);
    empty.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    empty.setVisible (true);
    OpenWindow::runLoop (1.0);
    for (auto _ : state)
    {
        const auto cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        OpenWindow::runLoop (phaseSeconds);
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
        state.SetIterationTime (wall);
        state.counters["process_pct"] = 100.0 * (processCpuSeconds() - cpuBefore) / wall;
    }
    empty.removeFromDesktop();
    window->editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window->editor->setVisible (true);
    OpenWindow::runLoop (3.0);
}

BENCHMARK (emptyWindowCpuShare)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (windowCpuShare, notRunning, Feed::none)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (windowCpuShare, silence, Feed::silence)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (windowCpuShare, music, Feed::music)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "window_cpu_bench needs a display: run it under xvfb-run\n");
        return 1;
    }
    XSetErrorHandler (ignoreXError);
    ::setenv ("VOROVI_NO_UPDATE_CHECK", "1", 1);

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    {
        OpenWindow open;
        window = &open;
        OpenWindow::runLoop (warmUpSeconds);
        benchmark::RunSpecifiedBenchmarks();
        window = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
