#include "editor/CompressorAudioProcessorEditor.h"
#include "plugin/CompressorAudioProcessor.h"

// Both wrappers (VST3 and standalone) create the processor through this function; the plug-in is the
// processor with its window.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CompressorAudioProcessor ([] (CompressorAudioProcessor& processor) -> juce::AudioProcessorEditor*
                                         { return new CompressorAudioProcessorEditor (processor); });
}
