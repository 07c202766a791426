# Edits to one file of a JUCE module, made at configure time on a copy of the module in the build
# tree (nothing of JUCE is kept in this repository):
#
#   vorovi_juce_edit_begin(<module> <file in the module> <SHA-256 of that file>)
#   vorovi_juce_edit("<text that occurs exactly once>" "<its replacement>")   (as often as needed)
#   vorovi_juce_edit_end(<target whose sources are compiled from the module>)
#
# The edits are made for JUCE 7.0.5's file, byte for byte. Another JUCE, or a rebuild of 7.0.5 with
# other content, stops the configure instead of being edited blindly: the edits must then be read
# again against the new file and its hash renewed. The edited file also refuses to compile against
# the headers of any other JUCE.
set(vorovi_juce_edits_version 7.0.5)
if(NOT JUCE_VERSION VERSION_EQUAL vorovi_juce_edits_version)
    message(FATAL_ERROR "The edits to JUCE's sources are made for JUCE ${vorovi_juce_edits_version}, not ${JUCE_VERSION}")
endif()

function(vorovi_juce_edit_begin module file sha256)
    get_target_property(modules juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set(original "${modules}/${module}/${file}")
    file(SHA256 "${original}" found_sha256)
    if(NOT found_sha256 STREQUAL sha256)
        message(FATAL_ERROR "${original} is not the file the edits to it were made for "
            "(SHA-256 ${found_sha256}, expected ${sha256})")
    endif()

    # The rest of the module is copied as it is; the edited file is written by vorovi_juce_edit_end.
    set(copies "${CMAKE_BINARY_DIR}/juce-patched")
    string(REPLACE "." "\\." file_pattern "${module}/${file}")
    file(COPY "${modules}/${module}" DESTINATION "${copies}" REGEX "/${file_pattern}$" EXCLUDE)

    file(READ "${original}" text)
    set(vorovi_juce_edit_original "${original}" PARENT_SCOPE)
    set(vorovi_juce_edit_copy "${copies}/${module}/${file}" PARENT_SCOPE)
    set(vorovi_juce_edit_from "${modules}/${module}/" PARENT_SCOPE)
    set(vorovi_juce_edit_to "${copies}/${module}/" PARENT_SCOPE)
    set(vorovi_juce_edit_text "${text}" PARENT_SCOPE)
endfunction()

# Replaces the anchor, which must occur exactly once.
function(vorovi_juce_edit anchor replacement)
    string(FIND "${vorovi_juce_edit_text}" "${anchor}" first)
    string(FIND "${vorovi_juce_edit_text}" "${anchor}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "An edit's anchor does not occur exactly once in ${vorovi_juce_edit_original}:\n${anchor}")
    endif()
    string(REPLACE "${anchor}" "${replacement}" edited "${vorovi_juce_edit_text}")
    set(vorovi_juce_edit_text "${edited}" PARENT_SCOPE)
endfunction()

function(vorovi_juce_edit_end target)
    set(text "${vorovi_juce_edit_text}")
    string(APPEND text "
// Vorovi: the edits above are made for this version's file only.
static_assert (JUCE_VERSION == 0x070005, \"The edits to this file are made for JUCE 7.0.5\");
")
    # Written only when it changes, so that a new configure does not rebuild the module.
    set(current "")
    if(EXISTS "${vorovi_juce_edit_copy}")
        file(READ "${vorovi_juce_edit_copy}" current)
    endif()
    if(NOT current STREQUAL text)
        file(WRITE "${vorovi_juce_edit_copy}" "${text}")
    endif()

    # Whatever compiles the module compiles the copy.
    get_target_property(sources ${target} INTERFACE_SOURCES)
    string(REPLACE "${vorovi_juce_edit_from}" "${vorovi_juce_edit_to}" edited_sources "${sources}")
    if(edited_sources STREQUAL sources)
        message(FATAL_ERROR "${target} compiles nothing of ${vorovi_juce_edit_from}")
    endif()
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${edited_sources}")
endfunction()
