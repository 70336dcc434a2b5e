#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) in build-fuzz/, writes their seeds
# and runs every target for SECONDS (default 600) side by side, each on its own corpus in
# build-fuzz/corpus/<target>/ (kept between runs, seeded afresh each time). A crash, a leak, a
# hang or a sanitizer report fails the run; its input is left as build-fuzz/findings/<target>/*
# and the target's output in build-fuzz/logs/<target>.log.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pic skr wav midi font avi server peer)

bash scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DTELLURIVAN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target fuzz -j "$(nproc)"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
out=build-fuzz
rm -rf "$out/seeds"
"$out/fuzz/fuzz_seeds" . "$out/seeds"
mkdir -p "$out/logs"

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  # A unit that runs 10 s is a hang; 2 GB of memory is a leak without bound.
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$t/" "$out/corpus/$t" "$out/seeds/$t" \
    >"$out/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$out/logs/$t.log")"
  else
    echo "fuzz $t: FAILED (see $out/logs/$t.log and $out/findings/$t/)"
    tail -n 40 "$out/logs/$t.log"
    failed=1
  fi
done
exit $failed
