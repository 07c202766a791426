#!/usr/bin/env bash
# Builds the preset reader fuzzer with clang and runs it for a bounded time on a copy of the seed
# corpus. Prints the number of executions; exits non-zero when the fuzzer finds a crash.
# Run from anywhere; VOROVI_FUZZ_SECONDS (default 60) and VOROVI_FUZZ_BUILD (default build-fuzz) adjust it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${VOROVI_FUZZ_BUILD:-$root/build-fuzz}
seconds=${VOROVI_FUZZ_SECONDS:-60}

generator=()
if command -v ninja > /dev/null; then
    generator=(-G Ninja)
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)"

source "$root/tests/common/fuzz-run.sh"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    fuzz_run "preset reader" "$build" "$here/corpus" \
    "$build/preset_reader_fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -dict="$here/preset.dict"
