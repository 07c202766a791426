# Our own code is held to a clean build; JUCE's headers are included as system headers, ours not.
set(vorovi_warning_options -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Woverloaded-virtual -Wnon-virtual-dtor)
function(vorovi_warnings target)
    target_compile_options(${target} PRIVATE ${vorovi_warning_options})
endfunction()

# vorovi_subsystem(name folder...) : a static library of every .cpp below the given folders. Each
# subsystem's CMakeLists.txt says what it links: the subsystems below it and the JUCE layer it uses.
function(vorovi_subsystem name)
    set(sources)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        message(FATAL_ERROR "${name}: no sources below ${ARGN}")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    vorovi_warnings(${name})
endfunction()
