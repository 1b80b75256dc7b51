#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only when one is
# missing. "deps.sh fuzz" also installs what the fuzzing build needs (clang).
set -euo pipefail

packages=(
    cmake g++ make pkg-config ccache patch
    juce-modules-source
    libfreetype-dev libfontconfig1-dev libx11-dev libxtst-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libxext-dev libxcomposite-dev libxrender-dev libasound2-dev libgl1-mesa-dev
    libgtest-dev libbenchmark-dev libhidapi-dev libudev-dev libfftw3-dev
    fonts-crosextra-carlito fonts-lato fonts-dancingscript
    xvfb xauth
)

if [ "${1:-}" = fuzz ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
