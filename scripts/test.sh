#!/usr/bin/env bash
# Installs, builds and runs every test: the Release suite (with the host-level test of the built
# VST3 bundle, the built standalone program driven in a real window and the bundle in headless
# Ardour), the AddressSanitizer/UndefinedBehaviorSanitizer suite (with the bundle's window opened
# and closed by a host), the ThreadSanitizer build of the update checker's, the engine's and the
# processor's tests with the window taking frames while audio plays and a host restores states and
# chooses programs, and bounded fuzzing runs of the preset reader and the state restore; then the
# Windows deliverables, cross-built, with their tests, the host-level test of the Windows bundle and
# the Windows program's window under Wine.
# VOROVI_STAGES picks stages (default: "release asan tsan fuzz windows").
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
stages=${VOROVI_STAGES:-release asan tsan fuzz windows}
jobs=$(nproc)

if [ "${VOROVI_SKIP_DEPS:-0}" != 1 ]; then
    parts="build test"
    case " $stages " in *" windows "*) parts="$parts windows" ;; esac
    bash scripts/install-deps.sh $parts
fi

export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
export CCACHE_BASEDIR=$root
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export HOME_FOR_TESTS=$(mktemp -d)
wine_started=0
trap '[ $wine_started = 0 ] || wineserver -k 2>/dev/null || true; rm -rf "$HOME_FOR_TESTS"' EXIT

# Tests never touch the real user's settings or presets.
export HOME="$HOME_FOR_TESTS/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }

status=0
# What failed, repeated at the very end, where a log's last lines show it.
failures=()
failed() {
    status=1
    failures+=("$1")
}
# The tests CTest last saw fail in a build folder, one name to a line.
ctest_failures() {
    local log=$1/Testing/Temporary/LastTestsFailed.log
    if [ -s "$log" ]; then sed 's/^/        /' "$log"; fi
}
run_ctest() {
    local dir=$1; shift
    rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
    if ! xvfb ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@"; then
        failed "$stage: ctest in $dir $*
$(ctest_failures "$dir")"
    fi
}

for stage in $stages; do
    echo "=== stage: $stage"
    case $stage in
    release)
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOROVI_BUILD_BENCH=ON
        cmake --build build -j"$jobs"
        run_ctest build
        ;;
    asan)
        # The sanitized bundle and host are built too, for the host opening and closing the
        # bundle's window; the other host-level tests run in the release stage.
        cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DVOROVI_SANITIZE=address,undefined -DVOROVI_BUILD_HOST_TEST=ON
        cmake --build build-asan -j"$jobs"
        ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            run_ctest build-asan -LE host
        ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            run_ctest build-asan -L host -R '^HostedEditor\.'
        ;;
    tsan)
        # The update checker's threads; the engine and the processor (their meters cross to the
        # window); and the window taking frames while the processor plays on another thread and a
        # host restores states and chooses programs on a third. The exhaustive single-threaded
        # sweeps of the engine's math over every float, and the preset menu's and dialogs' window
        # tests, are left to the other stages: they share nothing between threads and take minutes
        # under this sanitizer.
        cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DVOROVI_SANITIZE=thread -DVOROVI_BUILD_HOST_TEST=OFF
        cmake --build build-tsan -j"$jobs" --target updates_tests engine_tests plugin_tests editor_tests
        TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
            run_ctest build-tsan -L 'updates|engine|plugin' -E '^(FastMath|PresetDialogTest|PresetMenuTest)\.'
        TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
            run_ctest build-tsan -L editor \
            -R '^EditorFrameTick\.(MetersFollowAProcessorPlayingOnItsOwnThread|StateRestoresAndProgramChangesFromAHostThreadWhileAudioPlays)$'
        ;;
    fuzz)
        if [ -f tests/presets/fuzz/CMakeLists.txt ]; then
            bash tests/presets/fuzz/run.sh || failed "fuzz: the preset reader"
        fi
        # The processor's state restore, built with clang and both sanitizers.
        bash tests/plugin/fuzz/run.sh || failed "fuzz: the state restore"
        ;;
    windows)
        bash scripts/build-windows.sh --tests
        # A Wine prefix of the tests' own (no Mono or Gecko prompts), its server kept up so that
        # test programs started in parallel do not each wait for it.
        # The prefix is complete on disk once its first server has ended.
        export WINEPREFIX="$HOME_FOR_TESTS/wine" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
        wineboot -i >/dev/null 2>&1
        wineserver -w
        wineserver -p
        wine_started=1
        export VOROVI_FAILED_TESTS="$HOME_FOR_TESTS/failed-under-wine.txt"
        # Under Wine the pointer, the mouse buttons and the input focus are the display's own, shared
        # by every test program on it: the tests that need them run with no other test beside them,
        # as on Linux (tests/CMakeLists.txt marks them).
        # Left to the Linux stages: the preset menu's keyboard. With no window manager, Wine tells a
        # program that opened a menu that it is not the foreground program, and the framework's menu
        # closes itself as it would when the user switched programs, before keys reach it.
        wine_left_out='^PresetDialogTest\.TheMenuOpensOverTheBoxAndReturnsFocusToIt$'
        # The first Wine program on a new display waits for Wine's desktop; one short run takes that
        # wait before the tests list their cases. Now and then Wine fails to start a program at all:
        # only a test that failed so (no output, no time) is started once more, and it is named.
        if ! xvfb bash -c 'wine build-windows/tests/engine_tests.exe --gtest_list_tests >/dev/null
                          exec python3 tests/common/wine_ctest.py build-windows -j"$0" -E "$1"' \
                "$jobs" "$wine_left_out"; then
            failed "windows: tests under Wine
$(sed 's/^/        /' "$VOROVI_FAILED_TESTS" 2>/dev/null)"
        fi
        wineserver -k || true
        wine_started=0
        ;;
    *)
        echo "unknown stage $stage"; exit 2 ;;
    esac
done

if [ $status -ne 0 ]; then
    echo "Some tests failed:"
    for failure in "${failures[@]}"; do
        echo "    $failure"
    done
fi
exit $status
