#!/usr/bin/env bash
# Builds and runs the unit tests under a sanitizer: address (with leak and
# undefined-behaviour checks) or thread. Usage: scripts/sanitize.sh address|thread
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-address}"
dir="build-$kind"

bash scripts/deps.sh

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZER="$kind" -DQV_BUILD_BENCHMARKS=OFF
cmake --build "$dir" --parallel "$(nproc)"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export ASAN_OPTIONS="detect_leaks=1"
# The hosting test loads the uninstrumented bundle into an instrumented host; leave it to the plain build.
xvfb-run -a ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" -E '^Hosted(Plugin|Bundle)\.'
