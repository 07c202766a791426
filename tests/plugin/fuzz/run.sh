#!/usr/bin/env bash
# Builds the state restore fuzzer (the whole product with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time, seeded with the processor's own states,
# the legacy form and the damaged sessions. Prints the number of executions; exits non-zero when the
# fuzzer finds a failure. VOROVI_FUZZ_SECONDS (default 60) and VOROVI_STATE_FUZZ_BUILD (default
# build-fuzz-state) adjust it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${VOROVI_STATE_FUZZ_BUILD:-$root/build-fuzz-state}
seconds=${VOROVI_FUZZ_SECONDS:-60}

generator=()
if command -v ninja > /dev/null; then
    generator=(-G Ninja)
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVOROVI_SANITIZE=address,undefined -DVOROVI_STATE_FUZZER=ON -DVOROVI_BUILD_HOST_TEST=OFF > /dev/null
cmake --build "$build" -j"${VOROVI_JOBS:-$(nproc)}" --target state_restore_fuzzer

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
cp "$root"/tests/fixtures/damaged-state/*.component "$seeds"/
# The fuzzer adds the processor's own states and the legacy form to the corpus when it starts.
source "$root/tests/common/fuzz-run.sh"
VOROVI_STATE_SEED_DIR="$build/corpus" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    fuzz_run "state restore" "$build" "$seeds" \
    "$build/tests/plugin/state_restore_fuzzer" -max_total_time="$seconds" -max_len=300000 -timeout=10 -rss_limit_mb=4096 \
    -dict="$here/state.dict"
