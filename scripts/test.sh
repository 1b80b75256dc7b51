#!/usr/bin/env bash
# Builds everything (plug-in, tests, benchmarks) and runs every test.
# Window tests get a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs="$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"

xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build --output-on-failure --parallel "$jobs"
