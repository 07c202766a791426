# Our own code is held to a clean build; JUCE's headers are included as system headers.
function(vorovi_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion -Woverloaded-virtual -Wnon-virtual-dtor)
endfunction()

# Every subsystem library compiles against the JUCE headers with exactly the settings of the
# plug-in's shared code, and resolves JUCE's symbols from it at the final link.
add_library(vorovi_juce_headers INTERFACE)
target_include_directories(vorovi_juce_headers SYSTEM INTERFACE
    $<TARGET_PROPERTY:VaverarEzovodidev,INCLUDE_DIRECTORIES>)
target_compile_definitions(vorovi_juce_headers INTERFACE
    $<TARGET_PROPERTY:VaverarEzovodidev,INTERFACE_COMPILE_DEFINITIONS>)

# vorovi_subsystem(name folder...) : a static library of every .cpp below the given folders.
function(vorovi_subsystem name)
    set(sources)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
    else()
        add_library(${name} STATIC "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    endif()
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC vorovi_juce_headers)
    # JUCE itself lives in the plug-in's shared code; the cycle is resolved by CMake at link time.
    target_link_libraries(${name} INTERFACE $<LINK_ONLY:VaverarEzovodidev>)
    vorovi_warnings(${name})
endfunction()
