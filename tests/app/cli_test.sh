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
check help 0 "usage: horde" --help
check version 0 "horde " --version

# The data check: the shipped data passes; a stage whose view can no longer turn to where its
# zombies strike (its left limit moved back in front) is named, and the check fails.
check check-data-passes 0 "data OK" --check-data
mutated="$(mktemp -d)"
cp -r "$(dirname "$0")/../../assets" "$mutated/assets"
sed -i '0,/"name": "LeftLimit", "position": \[-9, 1.5, 1\]/s//"name": "LeftLimit", "position": [-8, 1.5, 10]/' \
  "$mutated/assets/scenes/levels/level2.objects.json"
check check-data-catches-narrow-limits 1 "Levels/Level 2/Stage 1: enemies can strike from -75" --check-data --assets "$mutated/assets"
rm -rf "$mutated"

# The whole game, headless: the bot plays the first two levels of a fresh save through the real
# input path (shooting the zombies, taking roads and items, tapping the end screen, holding the
# upgrade screen's buttons with the coins of level 1) and wins both.
save="$(mktemp -d)/progress.db"
check autoplay-wins-two-levels 0 "2 level(s) played, 2 won" --headless --autoplay --levels 2 --save "$save"
check autoplay-claims-the-reward 0 "Autoplay: taps Win Panel/Claim" --headless --autoplay --levels 2 --save "$save.second"
check autoplay-buys-an-upgrade 0 "Autoplay: bought an upgrade (1 so far)" --headless --autoplay --levels 2 --save "$save.third"
rm -rf "$(dirname "$save")"
exit $fail
