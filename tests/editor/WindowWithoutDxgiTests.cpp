// Systems that cannot give the window its vertical blanks: no DXGI factory (a session still
// starting, some remote or virtual desktops), no adapter or output, adapters or outputs that cannot
// be listed, or an output whose blanks cannot be waited for. The window still opens, takes its frames
// from the frame watchdog and draws. Each case needs a program of its own (CTest runs it so): the
// window code looks for outputs once per program, as its first window opens.
#include "DxgiStandIn.h"
#include "EditorTestSupport.h"

#include "editor/IntroAnimation.h"
#include "tests/engine/TestCaseNames.h"

namespace
{
using dxgistandin::Call;
using dxgistandin::Lack;

struct Case
{
    const char* name;
    Lack lack;
    Call deepestCall; // how far the window code must have got with the stand-in
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The editor in a window of its own, counting how often that window is drawn.
class CountingWindow : public juce::Component
{
public:
    int paints = 0;

private:
    void paintOverChildren (juce::Graphics&) override { ++paints; }
};

class WindowWithoutDxgi : public testing::TestWithParam<Case>
{
protected:
    void TearDown() override { dxgistandin::setLack (Lack::nothing); }
};

TEST_P (WindowWithoutDxgi, OpensAndDrawsOnTheWatchdogsFrames)
{
    if (dxgistandin::timesCalled (Call::makeFactory) > 0)
        GTEST_SKIP() << "a window was opened before in this program; run this case alone";
    dxgistandin::setLack (GetParam().lack);

    CompressorAudioProcessor processor;
    CompressorAudioProcessorEditor editor (processor);
    const editortest::Probe probe (editor);
    auto& watchdog = probe.frameWatchdog();
    int watchdogFrames = 0;
    watchdog.onFrame = [&, tick = watchdog.onFrame] (float dtMs)
    {
        ++watchdogFrames;
        tick (dtMs);
    };
    CountingWindow window;
    window.setSize (editor.getWidth(), editor.getHeight());
    window.addAndMakeVisible (editor);
    window.addToDesktop (0);
    window.setVisible (true);

    // The watchdog waits a quarter second, then the opening animation takes about half a second.
    uitest::pumpUntil (
        [&] { return probe.introState() == compui::introFinished && watchdogFrames > 10 && window.paints > 10; }, 5000);

    EXPECT_EQ (dxgistandin::timesCalled (Call::makeFactory), 1);
    EXPECT_GT (dxgistandin::timesCalled (GetParam().deepestCall), 0);
    EXPECT_EQ (probe.introState(), compui::introFinished);
    EXPECT_GT (watchdogFrames, 10);
    EXPECT_LT (watchdog.lastExternalFrameSeconds, 0.0) << "a vertical blank reached the window";
    EXPECT_GT (window.paints, 10) << "the window was not drawn as it opened";
}

const Case cases[] = {
    { "NoFactory", Lack::factory, Call::makeFactory },
    { "NoAdapter", Lack::adapters, Call::listAdapter },
    { "AdaptersCannotBeListed", Lack::adapterList, Call::listAdapter },
    { "NoOutput", Lack::outputs, Call::listOutput },
    { "OutputsCannotBeListed", Lack::outputList, Call::listOutput },
    { "BlanksCannotBeWaitedFor", Lack::verticalBlanks, Call::waitForBlank },
};

INSTANTIATE_TEST_SUITE_P (Systems, WindowWithoutDxgi, testing::ValuesIn (cases), CaseName {});
} // namespace
