#!/usr/bin/env bash
# Installs what is missing, builds the plug-in in Release and installs the
# "QV HRN.vst3" bundle into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target QvHrn_VST3 --parallel "$(nproc)"

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/QV HRN.vst3"
cp -r "build/QvHrn_artefacts/Release/VST3/QV HRN.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/QV HRN.vst3"
