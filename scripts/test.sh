#!/usr/bin/env bash
# Installs what is missing, builds the client, the data set and the tests, and runs every test:
# once as a normal build, once with AddressSanitizer and UndefinedBehaviorSanitizer; then a short
# run of every fuzz target on its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TELLURIVAN_FRAME_PACING=0
# Keep the tests away from the user's own settings and log.
export XDG_CONFIG_HOME="$PWD/build-test-config" XDG_STATE_HOME="$PWD/build-test-state"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_build build-asan -DCMAKE_BUILD_TYPE=Debug -DTELLURIVAN_SANITIZE=ON

# A few seconds of each fuzz target (scripts/fuzz.sh for the long run).
bash scripts/fuzz.sh 5
