#!/usr/bin/env bash
# Long run: the bot plays many levels headless and the live heap (logged after every level) must not
# keep growing once the first few levels have warmed the caches and pools up. Slow (about 0.7 s of
# wall time a level), so it runs only when asked: HORDE_LONG_TESTS=1 ctest -L long
# (or directly: heap_flat_test.sh HORDE [LEVELS] [WARM_UP_LEVELS] [ALLOWED_KB]).
set -u
horde="$1"
levels="${2:-150}"
warm="${3:-10}"
allowed="${4:-64}"
if [ "${HORDE_LONG_TESTS:-0}" != 1 ]; then
  echo "skipped: set HORDE_LONG_TESTS=1 to run the long heap check"
  exit 77
fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$horde" --headless --autoplay --levels "$levels" --seed 2 --reset-progress --save "$dir/p.db" >"$dir/log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: the run exited with $status"; tail -5 "$dir/log"; exit 1
fi
sed -n 's/.*Autoplay: .*live heap \([0-9]*\) KB.*/\1/p' "$dir/log" >"$dir/heap"
/usr/bin/python3 - "$dir/heap" "$levels" "$warm" "$allowed" <<'PY'
import sys
heap = [int(x) for x in open(sys.argv[1])]
levels, warm, allowed = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
if len(heap) != levels:
    sys.exit(f"FAIL: {len(heap)} levels logged their heap, expected {levels}")
after = heap[warm - 1:]
# Levels differ in what they hold, so compare halves of the run rather than single levels: a heap
# that keeps what each level left behind shows as a higher mean and a higher peak later on.
half = len(after) // 2
first, second = after[:half], after[half:]
mean_growth = sum(second) / len(second) - sum(first) / len(first)
peak_growth = max(second) - max(first)
print(f"live heap after level {warm}: {after[0]} KB, at level {levels}: {heap[-1]} KB; "
      f"second half against the first: mean {mean_growth:+.0f} KB, peak {peak_growth:+d} KB")
if mean_growth > allowed or peak_growth > allowed:
    sys.exit(f"FAIL: the live heap grew by more than {allowed} KB after the first {warm} levels")
print("ok   live heap flat")
PY
