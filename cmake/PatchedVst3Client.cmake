# The plug-in is built with JUCE 7.0.5's VST3 client module from a copy in the build tree, with two
# small edits to its component's state restore (nothing of JUCE is kept in this repository):
#  1. The size of the "JUCEPrivateData" trailer is checked before it is subtracted. A damaged trailer
#     used to wrap the arithmetic and hand the processor a size of about a gigabyte for a state of a
#     few hundred bytes; such a state is now refused whole.
#  2. Parameter changes made off the plug-in's message thread wait in a queue for the host's next
#     processed block. A restored state replaces those values, so the queue is emptied after a
#     restore; otherwise the host would receive, and write back, the values the state replaced
#     (a program chosen before the restore would win over the session).
# The tests in tests/host prove both through the built bundle.
# The edits are made for one file only: JUCE 7.0.5's wrapper, byte for byte. Another JUCE, or a
# rebuild of 7.0.5 with other content, stops the configure here instead of being edited blindly;
# the edits must then be read again against the new wrapper and the hash below renewed.
set(vorovi_wrapper_juce_version 7.0.5)
set(vorovi_wrapper_sha256 394b2e7f715833b8400e08b500cc1ccaf41dc1e780ab72c00e100a2c18fb4fc9)
if(NOT JUCE_VERSION VERSION_EQUAL vorovi_wrapper_juce_version)
    message(FATAL_ERROR "The VST3 wrapper edits are made for JUCE ${vorovi_wrapper_juce_version}, not ${JUCE_VERSION}")
endif()

get_target_property(vorovi_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(vorovi_client "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")
file(COPY "${vorovi_juce_modules}/juce_audio_plugin_client" DESTINATION "${CMAKE_BINARY_DIR}/juce-patched"
    PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE)

set(vorovi_wrapper "${vorovi_juce_modules}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
file(SHA256 "${vorovi_wrapper}" vorovi_wrapper_found_sha256)
if(NOT vorovi_wrapper_found_sha256 STREQUAL vorovi_wrapper_sha256)
    message(FATAL_ERROR "The VST3 wrapper in ${vorovi_wrapper} is not the one these edits were made for "
        "(SHA-256 ${vorovi_wrapper_found_sha256}, expected ${vorovi_wrapper_sha256})")
endif()
file(READ "${vorovi_wrapper}" vorovi_text)

# Replaces the anchor, which must occur exactly once.
function(vorovi_patch_wrapper anchor replacement)
    string(FIND "${vorovi_text}" "${anchor}" first)
    string(FIND "${vorovi_text}" "${anchor}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "An edit's anchor does not occur exactly once in ${vorovi_wrapper}:\n${anchor}")
    endif()
    string(REPLACE "${anchor}" "${replacement}" patched "${vorovi_text}")
    set(vorovi_text "${patched}" PARENT_SCOPE)
endfunction()

vorovi_patch_wrapper(
"                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize"
"                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // Vorovi: a trailer larger than the data around it is damage; refuse the state.
                if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)
                     || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))
                    return;

                size -= privateDataSize")

vorovi_patch_wrapper(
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

# The edited wrapper also refuses to compile against the headers of any other JUCE.
string(APPEND vorovi_text "
// Vorovi: the edits above are made for this version's wrapper only.
static_assert (JUCE_VERSION == 0x070005, \"The VST3 wrapper edits are made for JUCE 7.0.5\");
")

# Written only when it changes, so that a new configure does not rebuild the wrapper.
set(vorovi_patched "${vorovi_client}/VST3/juce_VST3_Wrapper.cpp")
set(vorovi_current "")
if(EXISTS "${vorovi_patched}")
    file(READ "${vorovi_patched}" vorovi_current)
endif()
if(NOT vorovi_current STREQUAL vorovi_text)
    file(WRITE "${vorovi_patched}" "${vorovi_text}")
endif()
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
    "${vorovi_client}/juce_audio_plugin_client_VST3.cpp")
