# Debian's JUCE draws on the system's zlib, libpng and libjpeg instead of its own copies. For
# Windows they are the static mingw-w64 builds: zlib from Debian's package, the two image libraries
# from the prefix scripts/install-windows-libs.sh fills. On Windows JUCE's own CMake links only zlib.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(juce_graphics INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
# JUCE's jpeg reader needs our jpeglib.h before the library's (for programs that compile JUCE's
# graphics module themselves, such as the VST3 host test; cmake/JuceModules.cmake does the same).
set(VOROVI_WINDOWS_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/windows-include")
target_include_directories(juce_graphics BEFORE INTERFACE "${VOROVI_WINDOWS_INCLUDE}")
