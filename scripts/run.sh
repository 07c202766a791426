#!/usr/bin/env bash
# Installs, builds Release, installs the VST3 bundle into ~/.vst3 and starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOROVI_BUILD_TESTS=OFF
cmake --build build-release -j"$(nproc)" --target VaverarEzovodidev_VST3 VaverarEzovodidev_Standalone
artefacts=build-release/targets/VaverarEzovodidev_artefacts/Release
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Vaverar Ezovodidev.vst3"
cp -R "$artefacts/VST3/Vaverar Ezovodidev.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Vaverar Ezovodidev.vst3"
exec "$artefacts/Standalone/Vaverar Ezovodidev"
