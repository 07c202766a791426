# Sourced by the fuzzing scripts: runs a fuzzer on a fresh copy of its corpus for a bounded time and
# reports the number of executions; returns the fuzzer's status, with the end of its log on failure.
# Usage: fuzz_run "<what>" <build dir> <seed dir> <fuzzer and its options...>
fuzz_run() {
    local what=$1 build=$2 seeds=$3
    shift 3
    local corpus="$build/corpus" log="$build/fuzz.log" status executions
    rm -rf "$corpus" "$build/artifacts"
    mkdir -p "$corpus" "$build/artifacts"
    cp "$seeds"/* "$corpus"/

    set +e
    "$@" -artifact_prefix="$build/artifacts/" -print_final_stats=1 "$corpus" > "$log" 2>&1
    status=$?
    set -e

    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    if [ $status -ne 0 ]; then
        tail -n 60 "$log"
        echo "$what fuzzing FAILED after ${executions:-?} executions; input kept in $build/artifacts"
        return $status
    fi
    grep -E '^#[0-9]+ +DONE' "$log" || true
    echo "$what fuzzing: ${executions:-?} executions in ${seconds} s, no failure (corpus $(ls "$corpus" | wc -l) inputs)"
}
