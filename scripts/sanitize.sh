#!/usr/bin/env bash
# Builds and runs the tests under sanitizers, each kind in its own build folder:
#   address  AddressSanitizer with LeakSanitizer and UndefinedBehaviorSanitizer
#            (undefined behaviour stops the test), in build-address
#   thread   ThreadSanitizer, in build-thread
#   torture  the host-style torture tests (HostTorture.*, with the other hosting
#            tests) in their long form, against the normal Release build in
#            build: every test repeats its rounds for QV_TORTURE_SECONDS (300 by
#            default) and then ends with the round in progress
#   fuzz     libFuzzer on the host-state reader for QV_FUZZ_SECONDS (120 by
#            default), with AddressSanitizer and UndefinedBehaviorSanitizer, built
#            with clang in build-fuzz; the corpus stays in build-fuzz/state-corpus
# Usage: scripts/sanitize.sh [address|thread|torture|fuzz]...   (default: address and thread)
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
    dir="build-$kind"

    case "$kind" in
        address|thread)
            cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZER="$kind" -DQV_BUILD_BENCHMARKS=OFF
            cmake --build "$dir" --parallel "$jobs"

            # The hosting tests load the uninstrumented bundle into an instrumented
            # host; they belong to the plain build (LeakSanitizer, for one, reports
            # what the bundle's FFTW keeps for good once the bundle is unloaded), as
            # do the emulated units' tests, whose preloaded library would come before
            # the sanitizer's runtime. The call-trap tests skip themselves here: the
            # sanitizer runtimes own the heap and lock functions.
            xvfb-run -a -s "-screen 0 1920x1080x24" \
                ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" \
                      -E '^(Hosted(Plugin|Bundle)|HostTorture|NamesakeHost|UnitThroughTheBundle)\.'
            ;;

        torture)
            # The hosting tests belong to the normal build: the call trap and the
            # bundle's symbols need it.
            cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
            cmake --build build --parallel "$jobs" --target qv_vst3_host_tests
            seconds="${QV_TORTURE_SECONDS:-300}"
            QV_TORTURE_SECONDS="$seconds" xvfb-run -a -s "-screen 0 1920x1080x24" \
                ctest --test-dir build --output-on-failure --parallel "$jobs" \
                      --timeout $(( seconds * 2 + 300 )) -R '^(HostTorture|HostedPlugin|HostedBundle)\.'
            ;;

        fuzz)
            bash scripts/deps.sh fuzz
            CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZER=fuzz -DQV_BUILD_BENCHMARKS=OFF
            cmake --build "$dir" --parallel "$jobs" --target qv_state_reader_fuzzer

            # The corpus starts from a real state and the factory presets.
            corpus="$dir/state-corpus"
            mkdir -p "$corpus"
            ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" QV_FUZZ_SEEDS="$corpus" \
                "$dir/tests/core/qv_state_reader_fuzzer" "$corpus" -dict=tests/core/StateReaderFuzzer.dict \
                -max_total_time="${QV_FUZZ_SECONDS:-120}" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
            ;;

        *)
            echo "unknown kind: $kind (address, thread, torture or fuzz)" >&2
            exit 2
            ;;
    esac
done
