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

# run_build DIR "CTEST ARGS" CMAKE ARGS...
run_build() {
  local dir=$1 select=$2; shift 2
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  # shellcheck disable=SC2086
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 $select
}

run_build build "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitizers run every test but the 3:3 and survival shows, which play the same stages as the
# 4:4 show they do run.
run_build build-asan "-E ShowProgram\.(SixMembers|FiveMembers)" -DCMAKE_BUILD_TYPE=Debug -DTELLURIVAN_SANITIZE=ON

# A few seconds of each fuzz target (scripts/fuzz.sh for the long run).
bash scripts/fuzz.sh 5
