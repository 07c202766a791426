# JUCE's modules, compiled once into static libraries of our own, in layers (name, modules, the
# layers it stands on):
#   vorovi_juce_audio   core and audio buffers (what the engine uses)
#   vorovi_juce_events  the message loop and data structures
#   vorovi_juce_dsp     audio files and the DSP classes
#   vorovi_juce_gui     graphics, components, audio processors
#   vorovi_juce_app     audio devices and the standalone's player
# The plug-in and every test program link the layers they use, and nothing links JUCE's own module
# targets, which would compile a module a second time into the same program. The framework's audio
# processor declares the window modules as its dependencies and includes their headers, so anything
# built on juce::AudioProcessor sits on vorovi_juce_gui.
#
# Included after the plug-in target is declared: the modules are compiled with exactly the
# definitions of the plug-in's shared code, and everything else that sees JUCE's headers with the
# definitions the plug-in shows its wrappers (vorovi_juce_config).

set(vorovi_juce_layers
    "vorovi_juce_audio:juce_core,juce_audio_basics:"
    "vorovi_juce_events:juce_events,juce_data_structures:vorovi_juce_audio"
    "vorovi_juce_dsp:juce_audio_formats,juce_dsp:vorovi_juce_audio"
    "vorovi_juce_gui:juce_graphics,juce_gui_basics,juce_gui_extra,juce_audio_processors:vorovi_juce_events"
    "vorovi_juce_app:juce_audio_devices,juce_audio_utils:vorovi_juce_gui,vorovi_juce_dsp")

set(vorovi_juce_modules)
foreach(layer IN LISTS vorovi_juce_layers)
    string(REPLACE ":" ";" fields "${layer}")
    list(GET fields 1 modules)
    string(REPLACE "," ";" modules "${modules}")
    list(APPEND vorovi_juce_modules ${modules})
endforeach()

# The plug-in's own definitions (product name and codes, our JUCE settings, JUCE's standard ones);
# the format switches and the shared-code mark are for the framework's code only.
get_target_property(vorovi_plugin_definitions VaverarEzovodidev COMPILE_DEFINITIONS)
set(vorovi_framework_only_definitions ${vorovi_plugin_definitions})
list(FILTER vorovi_plugin_definitions EXCLUDE REGEX "^(JucePlugin_Build_|JUCE_SHARED_CODE)")
list(FILTER vorovi_framework_only_definitions INCLUDE REGEX "^(JucePlugin_Build_|JUCE_SHARED_CODE)")

add_library(vorovi_juce_config INTERFACE)
target_compile_definitions(vorovi_juce_config INTERFACE ${vorovi_plugin_definitions})
# Each module's own marks (JUCE_MODULE_AVAILABLE_..., the platform, JUCE's standard definitions).
foreach(module IN LISTS vorovi_juce_modules)
    get_target_property(marks ${module} INTERFACE_COMPILE_DEFINITIONS)
    target_compile_definitions(vorovi_juce_config INTERFACE ${marks})
endforeach()

get_property(vorovi_all_juce_modules GLOBAL PROPERTY _juce_module_names)

foreach(layer IN LISTS vorovi_juce_layers)
    string(REPLACE ":" ";" fields "${layer}")
    list(GET fields 0 name)
    list(GET fields 1 modules)
    string(REPLACE "," ";" modules "${modules}")
    set(below "")
    list(LENGTH fields count)
    if(count GREATER 2)
        list(GET fields 2 below)
        string(REPLACE "," ";" below "${below}")
    endif()

    add_library(${name} STATIC)
    foreach(module IN LISTS modules)
        get_target_property(sources ${module} INTERFACE_SOURCES)
        target_sources(${name} PRIVATE ${sources})
        # What the module needs besides other modules: system libraries, SDK headers.
        get_target_property(needs ${module} INTERFACE_LINK_LIBRARIES)
        foreach(need IN LISTS needs)
            string(REGEX REPLACE "^juce::" "" bare "${need}")
            if(NOT bare IN_LIST vorovi_all_juce_modules)
                target_link_libraries(${name} PUBLIC ${need})
                if(TARGET ${need})
                    get_target_property(real ${need} ALIASED_TARGET)
                    if(NOT real)
                        set(real ${need})
                    endif()
                    set_target_properties(${real} PROPERTIES SYSTEM TRUE)
                endif()
            endif()
        endforeach()
    endforeach()
    get_target_property(module_path juce_core INTERFACE_INCLUDE_DIRECTORIES)
    target_include_directories(${name} SYSTEM PUBLIC ${module_path})
    target_link_libraries(${name} PUBLIC vorovi_juce_config ${below} PRIVATE juce::juce_recommended_config_flags)
    target_compile_definitions(${name} PRIVATE ${vorovi_framework_only_definitions})
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endforeach()

# Libraries the plug-in asks JUCE for on Linux (https for the update check, image formats for the
# window), and the audio codecs the file formats use.
if(WIN32)
    # On Windows the system speaks https and no codec is built; the image libraries come with JUCE's
    # graphics module (cmake/WindowsLibraries.cmake), whose jpeg reader needs our jpeglib.h first.
    target_include_directories(vorovi_juce_gui BEFORE PRIVATE "${VOROVI_WINDOWS_INCLUDE}")
    # JUCE's Windows message loop offers messages to the window modules' ActiveX controls, so there
    # the message loop's layer needs the window layer at link time (static libraries may link in a
    # circle).
    target_link_libraries(vorovi_juce_events INTERFACE $<LINK_ONLY:vorovi_juce_gui>)
else()
    if(TARGET juce::pkgconfig_JUCE_CURL_LINUX_DEPS)
        target_link_libraries(vorovi_juce_audio PUBLIC juce::pkgconfig_JUCE_CURL_LINUX_DEPS)
    endif()
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(vorovi_juce_gui PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
    target_link_libraries(vorovi_juce_dsp PUBLIC PkgConfig::CODECS)
endif()
