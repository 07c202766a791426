# The plug-in is built with JUCE 7.0.5's VST3 client module with two small edits to its component's
# state restore (cmake/JuceSourceEdits.cmake makes them):
#  1. The size of the "JUCEPrivateData" trailer is checked before it is subtracted. A damaged trailer
#     used to wrap the arithmetic and hand the processor a size of about a gigabyte for a state of a
#     few hundred bytes; such a state is now refused whole.
#  2. Parameter changes made off the plug-in's message thread wait in a queue for the host's next
#     processed block. A restored state replaces those values, so the queue is emptied after a
#     restore; otherwise the host would receive, and write back, the values the state replaced
#     (a program chosen before the restore would win over the session).
# The tests in tests/host prove both through the built bundle.
vorovi_juce_edit_begin(juce_audio_plugin_client VST3/juce_VST3_Wrapper.cpp
    394b2e7f715833b8400e08b500cc1ccaf41dc1e780ab72c00e100a2c18fb4fc9)

vorovi_juce_edit(
"                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize"
"                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // Vorovi: a trailer larger than the data around it is damage; refuse the state.
                if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)
                     || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))
                    return;

                size -= privateDataSize")

vorovi_juce_edit(
"        if (size > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (size));
    }"
"        if (size > 0)
        {
            pluginInstance->setStateInformation (data, static_cast<int> (size));

            // Vorovi: changes still queued for the host describe values this state has replaced.
            comPluginInstance->forAllChangedParameters ([] (Vst::ParamID, float) {});
        }
    }")

vorovi_juce_edit_end(juce_audio_plugin_client_VST3)
