#!/usr/bin/env bash
# Builds a fuzz target with clang and runs it for N seconds (default 60) on a working copy of its
# seed corpus. Exits non-zero when it finds a crash; the input that crashed is left in the build
# folder as crash-* (make it a test, then add it to the target's corpus).
#   fuzz/run.sh [SECONDS] [TARGET]   TARGET: scene_loader (default), replay_parser, options, save_store
#   HORDE_FUZZ_BUILD=DIR picks the build folder (default build/fuzz)
set -euo pipefail
seconds="${1:-60}"
target="${2:-scene_loader}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HORDE_FUZZ_BUILD:-$root/build/fuzz}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DHORDE_BUILD_FUZZ=ON -DHORDE_BUILD_TESTS=OFF -DHORDE_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" "fuzz_$target"

case "$target" in
  scene_loader) seeds="$root/fuzz/corpus"; extra=(-dict="$root/fuzz/json.dict" -max_len=16384) ;;
  *) seeds="$root/fuzz/corpus_$target"; extra=(-max_len=4096) ;;
esac
work="$build/fuzz-corpus-$target"
mkdir -p "$work"
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${extra[@]}" \
  -print_final_stats=1 -artifact_prefix="$build/$target-" "$work" "$seeds"
