// The window's frame tick, driven frame by frame with a frozen system clock.
#include "EditorTestSupport.h"

#include "editor/ModePresentation.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using editortest::EditorOnScreen;
using editortest::HostRecorder;

namespace
{
// A host playing a -6 dB sine through the processor on an audio thread of its own, block after block,
// until stopped.
class HostPlaying
{
public:
    explicit HostPlaying (CompressorAudioProcessor& p) : processor (p), thread ([this] { play(); }) { }
    ~HostPlaying() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return played.load(); }

private:
    void play()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;
        while (! stopping.load())
        {
            for (int s = 0; s < buffer.getNumSamples(); ++s, phase += 0.13)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, s, 0.5f * static_cast<float> (std::sin (phase)));
            processor.processBlock (buffer, midi);
            played.fetch_add (1);
            std::this_thread::yield();
        }
    }

    CompressorAudioProcessor& processor;
    std::atomic<bool> stopping { false };
    std::atomic<int> played { 0 };
    std::thread thread; // last, so that it starts with everything else in place
};
} // namespace

TEST (EditorFrameTick, MetersAndDisplayFollowTheEngine)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    window.settle();

    window.processor.windowMeters.add ({ -12.0f, -20.0f, -9.0f, -15.0f, 6.0f }, 64);
    e.tickFrame (16.666666f);

    EXPECT_FLOAT_EQ (probe.inputMeter().targetPeakDb, -12.0f);
    EXPECT_FLOAT_EQ (probe.inputMeter().targetRmsDb, -20.0f);
    EXPECT_FLOAT_EQ (probe.outputMeter().targetPeakDb, -9.0f);
    EXPECT_FLOAT_EQ (probe.outputMeter().targetRmsDb, -15.0f);
    EXPECT_GT (probe.inputMeter().getPeakDb(), -100.0f);        // the meters' own ballistics moved
    EXPECT_GT (probe.display().getModel().getNeedleDb(), 0.0f); // the needle heads for the reduction
    EXPECT_GT (probe.display().getModel().getGrHistory (0), 0.0f);

    // The display's input history is fed the peak, not the RMS: a few frames bring it near -12.
    for (int i = 0; i < 60; ++i)
        e.tickFrame (16.666666f);
    EXPECT_NEAR (probe.display().getModel().getInputHistory (0), -12.0f, 0.5f);
    EXPECT_NEAR (probe.display().getModel().getNeedleDb(), 6.0f, 0.1f);
}

// The host plays on its own thread while the window takes its frames and a knob moves on the
// message thread: the meters reach the window through the processor. The ThreadSanitizer stage runs
// this to show that nothing the two threads share is touched unsynchronised.
TEST (EditorFrameTick, MetersFollowAProcessorPlayingOnItsOwnThread)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    window.settle();
    window.setParameter ("mode", 3.0f);
    window.processor.prepareToPlay (48000.0, 256);

    HostPlaying audio (window.processor);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    for (int frame = 0; frame < 120 || (audio.blocks() < 50 && std::chrono::steady_clock::now() < giveUp); ++frame)
    {
        window.setParameter ("threshold", frame % 2 == 0 ? -40.0f : -30.0f);
        e.tickFrame (16.666666f);
    }
    audio.stop();
    e.tickFrame (16.666666f);

    EXPECT_GE (audio.blocks(), 50);
    EXPECT_NEAR (probe.inputMeter().targetPeakDb, 20.0f * std::log10 (0.5f), 0.1f);
    EXPECT_GT (probe.outputMeter().targetRmsDb, -100.0f);
    EXPECT_GT (probe.display().getModel().getGrHistory (0), 1.0f); // -30 dB or -40 dB of threshold under a -6 dB sine
}

// A host that restores states and chooses programs on a thread of its own, while the processor plays
// on another and the window takes its frames (and runs its message loop now and then): the legacy
// flag of a restored state reaches the audio thread, the program reaches the window. The
// ThreadSanitizer stage runs this to show that neither crosses the threads unsynchronised.
TEST (EditorFrameTick, StateRestoresAndProgramChangesFromAHostThreadWhileAudioPlays)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    window.settle();
    window.processor.prepareToPlay (48000.0, 256);

    // A current state and a legacy one (no "stateVersion"), as a host keeps them.
    juce::MemoryBlock current, legacy;
    window.processor.getStateInformation (current);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (current.getData(), static_cast<int> (current.getSize()));
    ASSERT_NE (xml, nullptr);
    xml->removeAttribute ("stateVersion");
    juce::AudioProcessor::copyXmlToBinary (*xml, legacy);
    const auto restore = [&] (const juce::MemoryBlock& state)
    { window.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize())); };

    std::atomic<bool> stop { false };
    std::atomic<int> hostChanges { 0 };
    HostPlaying audio (window.processor);
    std::thread host (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                restore (i % 2 == 0 ? legacy : current);
                window.processor.setCurrentProgram (i % 8);
                hostChanges.fetch_add (1);
                std::this_thread::yield();
            }
            restore (legacy);
            window.processor.setCurrentProgram (5);
        });

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    for (int frame = 0;
         frame < 120 || ((audio.blocks() < 50 || hostChanges.load() < 50) && std::chrono::steady_clock::now() < giveUp);
         ++frame)
    {
        e.tickFrame (16.666666f);
        if (frame % 10 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    stop = true;
    host.join();
    // The host is told the values of its last program once a block has played after it.
    const int playedBefore = audio.blocks();
    while (audio.blocks() < playedBefore + 2)
        std::this_thread::yield();
    audio.stop();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    e.tickFrame (16.666666f);

    EXPECT_GE (audio.blocks(), 50);
    EXPECT_GE (hostChanges.load(), 50);
    EXPECT_TRUE (window.processor.isLegacyState());
    EXPECT_EQ (window.processor.getCurrentProgram(), 5);
    EXPECT_EQ (probe.presetBox().getSelectedId(), 6);
}

TEST (EditorFrameTick, ThresholdLineOrValueBoxByCharacterSizeAndBypass)
{
    struct Case
    {
        int width, height, mode;
        float threshold;
        bool bypass;
        bool lineOnScale, boxShown;
    };
    const Case cases[] = {
        { 1000, 640, 2, -10.0f, false, true, false }, // TUBE, threshold in view: the line
        { 1000, 640, 3, -18.0f, false, false, true }, // the default threshold lies below the view here
        { 1600, 980, 3, -18.0f, false, true, false }, // and is in view at the largest size
        { 840, 540, 2, -40.0f, false, false, true },
        { 1000, 640, 3, -40.0f, true, false, false },  // bypassed: neither
        { 1000, 640, 0, -40.0f, false, false, false }, // FET has no threshold
        { 1000, 640, 1, -5.0f, false, false, false },  // nor OPTO
    };

    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    for (const auto& c : cases)
    {
        const auto where = std::to_string (c.width) + "x" + std::to_string (c.height) + " mode " + std::to_string (c.mode)
                           + " threshold " + std::to_string (c.threshold) + (c.bypass ? " bypassed" : "");
        e.setSize (c.width, c.height);
        window.setParameter ("mode", static_cast<float> (c.mode));
        window.setParameter ("threshold", c.threshold);
        window.setParameter ("bypass", c.bypass ? 1.0f : 0.0f);
        window.settle();
        EXPECT_EQ (probe.display().isLineOnScale(), c.lineOnScale) << where;
        EXPECT_EQ (probe.thresholdEntry().isVisible(), c.boxShown) << where;
    }
}

TEST (EditorFrameTick, HidingTheValueBoxClosesItsOpenEdit)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    window.setParameter ("mode", 3.0f);
    window.setParameter ("threshold", -40.0f);
    window.settle();
    ASSERT_TRUE (probe.thresholdEntry().isVisible());

    probe.thresholdEntry().openEditor();
    ASSERT_TRUE (probe.thresholdEntry().isEditing());
    probe.thresholdEntry().getTextEditor().setText ("-12", false);

    HostRecorder host (window.processor);
    window.hostSets ("bypass", 1.0f);
    EXPECT_FALSE (probe.thresholdEntry().isVisible());
    EXPECT_FALSE (probe.thresholdEntry().isEditing());
    EXPECT_FLOAT_EQ (window.plainValue ("threshold"), -40.0f); // closed without committing
    EXPECT_EQ (host.count (HostRecorder::Event::value, "threshold"), 0);
}

TEST (EditorFrameTick, AHostProgramChangeShowsInThePresetBoxWithoutAChangeFromTheWindow)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    window.settle();
    probe.presetManager().currentPresetName = "My own";

    window.processor.setCurrentProgram (3); // as a host does
    HostRecorder host (window.processor);
    e.tickFrame (16.666666f);

    EXPECT_EQ (probe.presetBox().getSelectedId(), 4);
    EXPECT_TRUE (probe.presetManager().currentPresetName.isEmpty());
    EXPECT_TRUE (host.events.empty());

    // The same program reported again changes nothing; a user's pick in the box loads it once.
    probe.presetManager().currentPresetName = "Kept";
    e.tickFrame (16.666666f);
    EXPECT_EQ (probe.presetManager().currentPresetName, "Kept");
    probe.presetBox().setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (window.processor.getCurrentProgram(), 5);
    e.tickFrame (16.666666f);
    EXPECT_EQ (probe.presetManager().currentPresetName, "Kept"); // not seen as a host change
}

TEST (EditorFrameTick, AutomaticReleaseDimsReleaseInCleanOnly)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    window.setParameter ("mode", 3.0f);
    window.setParameter ("autoRelease", 0.0f);
    window.settle();
    EXPECT_TRUE (probe.knob (ParamIds::release)->isEnabled());

    window.hostSets ("autoRelease", 1.0f);
    EXPECT_FALSE (probe.knob (ParamIds::release)->isEnabled());
    window.hostSets ("mode", 2.0f); // TUBE keeps its release knob
    EXPECT_TRUE (probe.knob (ParamIds::release)->isEnabled());
    window.hostSets ("mode", 3.0f);
    EXPECT_FALSE (probe.knob (ParamIds::release)->isEnabled());
    window.hostSets ("autoRelease", 0.0f);
    EXPECT_TRUE (probe.knob (ParamIds::release)->isEnabled());
}

TEST (EditorFrameTick, AHostChangeOfTheCharacterIsAppliedOnce)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    window.settleIn (0);

    window.hostSets ("mode", 2.0f);
    EXPECT_EQ (probe.presentedMode(), CompressorMode::Tube);
    EXPECT_TRUE (probe.knob (ParamIds::threshold)->isVisible());
    EXPECT_FALSE (probe.knob (ParamIds::input)->isVisible());
    EXPECT_TRUE (probe.lightTween().isRunning()); // towards TUBE's light, animated on screen

    // Later frames leave the new presentation alone: an edit begun now survives them.
    window.setParameter ("threshold", -40.0f);
    e.tickFrame (16.666666f);
    ASSERT_TRUE (probe.thresholdEntry().isVisible());
    probe.thresholdEntry().openEditor();
    for (int i = 0; i < 30; ++i)
        e.tickFrame (16.666666f);
    EXPECT_TRUE (probe.thresholdEntry().isEditing());
    EXPECT_FALSE (probe.lightTween().isRunning());
    EXPECT_EQ (probe.lightTween().getCurrent(), compui::modeLightColour (CompressorMode::Tube));

    // FET's ratio ALL rebuilds only the time texts, and only in FET.
    const auto tubeAttackHelp = probe.knob (ParamIds::attack)->slider.getTooltip();
    window.hostSets ("fetRatio", 4.0f);
    EXPECT_EQ (probe.knob (ParamIds::attack)->slider.getTooltip(), tubeAttackHelp);
    window.hostSets ("mode", 0.0f);
    EXPECT_EQ (probe.knob (ParamIds::attack)->slider.getTooltip(), compui::attackHelpText (CompressorMode::Fet, true));
    window.hostSets ("fetRatio", 1.0f);
    EXPECT_EQ (probe.knob (ParamIds::attack)->slider.getTooltip(), compui::attackHelpText (CompressorMode::Fet, false));
    EXPECT_EQ (probe.knob (ParamIds::attack)->valueBox.getTooltip(), probe.knob (ParamIds::attack)->slider.getTooltip());
}

TEST (EditorFrameTick, VerticalBlanksAreThrottledAndTheWatchdogTakesOverWhenTheyStop)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    ASSERT_EQ (probe.introState(), compui::introArmed);

    // The first vertical blank starts the opening animation (its elapsed time stays 0). The
    // watchdog's timer runs all along and sees the frames flowing.
    e.handleVBlank (2000.0);
    window.clockSeconds = 2000.0;
    probe.frameWatchdog().timerCallback();
    EXPECT_EQ (probe.introState(), compui::introRunning);
    EXPECT_FLOAT_EQ (probe.introElapsedMs(), 0.0f);

    // 5 ms later: dropped, but the watchdog hears of it.
    e.handleVBlank (2000.005);
    EXPECT_FLOAT_EQ (probe.introElapsedMs(), 0.0f);
    EXPECT_DOUBLE_EQ (probe.frameWatchdog().lastExternalFrameSeconds, 2000.005);

    e.handleVBlank (2000.020);
    EXPECT_NEAR (probe.introElapsedMs(), 20.0f, 0.01f);

    // After a long pause a frame counts at most 100 ms.
    e.handleVBlank (2060.0);
    EXPECT_NEAR (probe.introElapsedMs(), 120.0f, 0.01f);

    // No more vertical blanks: the watchdog ticks once 0.25 s have passed, with its own 33.3 ms.
    window.clockSeconds = 2060.1;
    probe.frameWatchdog().timerCallback();
    EXPECT_NEAR (probe.introElapsedMs(), 120.0f, 0.01f);
    window.clockSeconds = 2060.26;
    probe.frameWatchdog().timerCallback();
    EXPECT_NEAR (probe.introElapsedMs(), 120.0f + 1000.0f / 30.0f, 0.01f);

    // A window that is not on screen does nothing on either path.
    e.setVisible (false);
    const auto before = probe.introElapsedMs();
    e.handleVBlank (2070.0);
    window.clockSeconds = 2071.0;
    probe.frameWatchdog().timerCallback();
    e.tickFrame (16.0f);
    EXPECT_FLOAT_EQ (probe.introElapsedMs(), before);
}

// Some window systems never report a vertical blank (and hold the window's repaints back until one
// comes). The window must still animate, finish opening and show every part, laid out.
TEST (EditorFrameTick, AWindowThatNeverSeesAVerticalBlankIsDrivenAndDrawnWhole)
{
    CompressorAudioProcessor processor;
    CompressorAudioProcessorEditor editor (processor);
    const editortest::Probe probe (editor);
    probe.vblankAttachment() = juce::VBlankAttachment(); // this display reports none
    auto& watchdog = probe.frameWatchdog();
    int watchdogFrames = 0;
    watchdog.onFrame = [&, tick = watchdog.onFrame] (float dtMs)
    {
        ++watchdogFrames;
        tick (dtMs);
    };
    editor.addToDesktop (0);
    editor.setVisible (true);

    // The watchdog waits a quarter second, then the opening animation takes about half a second;
    // on a loaded machine its frames come further apart and each counts more time, so the wait is
    // for the frames themselves.
    const auto giveUp = juce::Time::getMillisecondCounter() + 5000;
    while ((probe.introState() != compui::introFinished || watchdogFrames <= 10)
           && juce::Time::getMillisecondCounter() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (probe.introState(), compui::introFinished);
    EXPECT_GT (watchdogFrames, 10);
    EXPECT_TRUE (probe.display().getTransform().isIdentity()); // the display slid into its place
    EXPECT_EQ (probe.display().getBounds(), probe.layout().middle);
    EXPECT_TRUE (probe.selector (ParamIds::mode)->isVisible());
    EXPECT_TRUE (probe.presetBox().isVisible());
    EXPECT_TRUE (probe.inputMeter().isVisible());

    // Every part on show is whole: fully opaque, in its place, on the window.
    int shown = 0;
    for (auto* part : editor.getChildren())
    {
        if (! part->isVisible())
            continue;
        ++shown;
        SCOPED_TRACE (part->getBounds().toString().toStdString());
        EXPECT_EQ (part->getAlpha(), 1.0f);
        EXPECT_TRUE (part->getTransform().isIdentity());
        EXPECT_FALSE (part->getBounds().isEmpty());
        EXPECT_TRUE (editor.getLocalBounds().intersects (part->getBounds()));
    }
    EXPECT_GT (shown, 15);
    editortest::renderWindow (editor, "without-vertical-blanks");
}
