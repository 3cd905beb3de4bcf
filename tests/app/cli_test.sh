#!/usr/bin/env bash
# The command line: bad options give a clear message and exit 2; --help and --version exit 0.
set -u
horde="$1"
fail=0
check() {  # check NAME EXPECTED_STATUS EXPECTED_TEXT ARGS...
  local name="$1" want="$2" text="$3"
  shift 3
  local out status
  out=$("$horde" "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL $name: exit $status, expected $want"; echo "$out" | head -5; fail=1; return
  fi
  if ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: output lacks '$text'"; echo "$out" | head -5; fail=1; return
  fi
  echo "ok   $name"
}
check unknown-option 2 "unknown option '--bogus'" --bogus
check usage-on-error 2 "usage: horde" --bogus
check frames-not-a-number 2 "--frames expects a whole number" --frames ten
check missing-value 2 "needs a value" --seed
check bad-size 2 "--size expects WIDTHxHEIGHT" --size 12by7
check levels-needs-autoplay 2 "--levels works with --autoplay" --levels 2
check seconds-nan 2 "--seconds expects a finite non-negative number, not 'nan'" --seconds nan
check seconds-inf 2 "--seconds expects a finite non-negative number, not 'inf'" --seconds inf
check flag-with-a-value 2 "option --headless takes no value" --headless=yes
check equals-needs-a-value 2 "--frames expects a whole number of frames, not ''" --frames=

tmp="$(mktemp -d)"
# Every option that takes a value takes it after '=' too.
check equals-form 0 "ran 3 frames headless" --headless --frames=3 --seed=7 --size=200x300 --log-level=warn \
  --ads=none --save="$tmp/eq.db" --assets="$(dirname "$0")/../../assets" --record="$tmp/eq.rec"
printf '0 down 1 1\n1 up\n1 bogus 2\n' >"$tmp/bad.rec"
check replay-bad-line 2 "--replay $tmp/bad.rec: line 3: unknown event 'bogus'" --headless --frames 3 --replay "$tmp/bad.rec"
check replay-dev-zero 2 "line 1: longer than 256 characters" --headless --frames 3 --replay /dev/zero
check replay-folder 2 "is a folder, not an input recording" --headless --frames 3 --replay "$tmp"
check record-full-disk 1 "--record /dev/full: writing the recording failed: No space left on device" \
  --headless --frames 30 --save "$tmp/full.db" --record /dev/full
check screenshot-full-disk 1 "cannot write /dev/full" --frames 2 --save "$tmp/shot.db" --screenshot /dev/full
rm -rf "$tmp"
check help 0 "usage: horde" --help
check version 0 "horde " --version

# The whole game, headless: the bot plays the first two levels of a fresh save through the real
# input path (shooting the zombies, taking roads and items, tapping the end screen, holding the
# upgrade screen's buttons with the coins of level 1) and wins both.
save="$(mktemp -d)/progress.db"
check autoplay-wins-two-levels 0 "2 level(s) played, 2 won" --headless --autoplay --levels 2 --save "$save"
check autoplay-claims-the-reward 0 "Autoplay: taps Win Panel/Claim" --headless --autoplay --levels 2 --save "$save.second"
check autoplay-buys-an-upgrade 0 "Autoplay: bought an upgrade (1 so far)" --headless --autoplay --levels 2 --save "$save.third"
rm -rf "$(dirname "$save")"
exit $fail
