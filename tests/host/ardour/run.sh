#!/usr/bin/env bash
# The plug-in in a real DAW: headless Ardour (Debian's "ardour", its Lua session tool) scans the
# built bundle, inserts it on a track and saves and reopens a session (session.lua says what is
# checked). Usage: run.sh <bundle folder>. Needs nothing but a temporary home.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bundle=$(cd "${1:?usage: run.sh <bundle folder>}" && pwd)

if ! command -v ardour7-lua > /dev/null; then
    echo "ardour7-lua is missing (scripts/install-deps.sh test installs Debian's ardour)"
    exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME/.vst3" "$HOME/.config/ardour7"
cp -r "$bundle" "$HOME/.vst3/"
copy="$HOME/.vst3/$(basename "$bundle")"
# Ardour's cache keeps whole seconds and counts a module newer than its cache entry as unscanned.
find "$copy" -type f -exec touch -d '2 minutes ago' {} +

cat > "$HOME/.config/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="use-vst3" value="1"/>
  </Config>
</Ardour>
XML

# Headless Ardour only reads its plug-in cache: scan first.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$copy" > "$scratch/scan.log" 2>&1 || {
    cat "$scratch/scan.log"; echo "the VST3 scanner failed"; exit 1; }

# Runs one phase of session.lua. The tool may hang or crash while it shuts down, after the
# verdict: wait for the verdict, then stop it.
run_phase() {
    local phase=$1 log="$scratch/$1.log"
    VOROVI_PHASE=$phase VOROVI_SESSION_DIR="$scratch/session" ardour7-lua "$here/session.lua" > "$log" 2>&1 < /dev/null &
    local tool=$!
    for _ in $(seq 1 600); do
        if grep -q '^RESULT ' "$log" || ! kill -0 "$tool" 2> /dev/null; then
            break
        fi
        sleep 0.1
    done
    kill "$tool" 2> /dev/null || true
    wait "$tool" 2> /dev/null || true
    grep -E '^(CHECK|RESULT)' "$log" || true
    if grep -q '^RESULT pass$' "$log" && ! grep -q '^CHECK .* FAILED' "$log"; then
        return 0
    fi
    tail -n 30 "$log"
    return 1
}

run_phase save
export VOROVI_SAVED_LEVEL
VOROVI_SAVED_LEVEL=$(grep -o '^LEVEL .*' "$scratch/save.log" | cut -d' ' -f2)
run_phase reopen
