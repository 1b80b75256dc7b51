#!/usr/bin/env bash
# Builds and runs the tests under sanitizers, each kind in its own build folder:
#   address  AddressSanitizer with LeakSanitizer and UndefinedBehaviorSanitizer
#            (undefined behaviour stops the test), in build-address
#   thread   ThreadSanitizer, in build-thread
# Usage: scripts/sanitize.sh [address|thread]...   (default: both)
# Too slow for CI; the normal build's tests check what they can without them
# (heap and lock counts, the thread of every registry call).
set -euo pipefail
cd "$(dirname "$0")/.."

kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(address thread)

bash scripts/deps.sh
jobs="${QV_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

for kind in "${kinds[@]}"; do
    case "$kind" in
        address|thread) ;;
        *) echo "unknown sanitizer: $kind (address or thread)" >&2; exit 2 ;;
    esac

    dir="build-$kind"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZER="$kind" -DQV_BUILD_BENCHMARKS=OFF
    cmake --build "$dir" --parallel "$jobs"

    # The hosting tests load the uninstrumented bundle into an instrumented
    # host; they belong to the plain build. The call-trap tests skip themselves
    # here: the sanitizer runtimes own the heap and lock functions.
    xvfb-run -a -s "-screen 0 1920x1080x24" \
        ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" -E '^Hosted(Plugin|Bundle)\.'
done
