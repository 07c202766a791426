#!/usr/bin/env bash
# Cross-builds the Windows deliverables with Debian's mingw-w64 compilers (`scripts/install-deps.sh build
# windows` installs them):
#   build-windows/targets/VaverarEzovodidev_artefacts/Release/VST3/Vaverar Ezovodidev.vst3
#   build-windows/targets/VaverarEzovodidev_artefacts/Release/Standalone/Vaverar Ezovodidev.exe
# each with the licence notices of the libraries linked into it. With --tests, the test programs,
# the VST3 host test and engine_bench are built too (scripts/test.sh runs them under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
export CCACHE_BASEDIR=$root

tests=OFF
if [ "${1:-}" = --tests ]; then
    tests=ON
fi
juce_dir=$(echo /usr/lib/*/cmake/JUCE-7.0.5)
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/WindowsToolchain.cmake -DJUCE_DIR="$juce_dir" \
    -DVOROVI_BUILD_TESTS=$tests -DVOROVI_BUILD_HOST_TEST=$tests -DVOROVI_BUILD_BENCH=$tests
if [ $tests = ON ]; then
    cmake --build build-windows -j"$(nproc)"
else
    cmake --build build-windows -j"$(nproc)" --target VaverarEzovodidev_VST3 VaverarEzovodidev_Standalone
fi
