#!/usr/bin/env bash
# Builds the scene-loader fuzzer with clang and runs it for N seconds (default 60) on a working copy
# of the seed corpus. Exits non-zero when it finds a crash; the input that crashed is left in the
# build folder as crash-* (make it a test under tests/platform/data, then add it to fuzz/corpus).
#   fuzz/run.sh [SECONDS]        HORDE_FUZZ_BUILD=DIR picks the build folder (default build/fuzz)
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HORDE_FUZZ_BUILD:-$root/build/fuzz}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DHORDE_BUILD_FUZZ=ON -DHORDE_BUILD_TESTS=OFF -DHORDE_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" fuzz_scene_loader

work="$build/fuzz-corpus"
mkdir -p "$work"
exec "$build/fuzz/fuzz_scene_loader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict="$root/fuzz/json.dict" -print_final_stats=1 -artifact_prefix="$build/" "$work" "$root/fuzz/corpus"
