#!/usr/bin/env bash
# The command line: bad options give a clear message and exit 2; --help and --version exit 0.
set -u
horde="$1"
config="${2:-Release}"  # a Debug build has the developer keys on by default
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
check bot-skill-needs-autoplay 2 "--bot-skill works with --autoplay" --bot-skill novice
check bot-skill-unknown 2 "no bot skill profile 'clumsy' (known: " --headless --autoplay --bot-skill clumsy --frames 1
# A profile with a field out of range is refused with the field named.
bad_assets="$(mktemp -d)"
cp -r "$(dirname "$0")/../../assets/." "$bad_assets/"
sed -i '0,/"dragGain": 0.3/s//"dragGain": 7/' "$bad_assets/bot/skills.json"
check bot-skill-bad-field 2 "/profiles/expert/dragGain: 7 is outside [0.01, 1]" --headless --autoplay --assets "$bad_assets" --frames 1
rm -rf "$bad_assets"
check level-not-a-number 2 "--level expects a level number" --level zero
check level-beyond-the-game 2 "--level 99: the game has 7 levels" --headless --level 99 --frames 1
check level-keeps-the-save-apart 2 "does not go with --save" --level 2 --save /tmp/x.db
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
# Jumping to a level (and a stage of it) plays it without touching the saved progress.
check level-jump 0 "1. Level 5 won" --headless --autoplay --levels 1 --level 5
check stage-jump 0 "Level 2 begins at Stage 4" --headless --autoplay --levels 1 --level 2 --stage "Stage 4"
check stage-unknown 0 "has no stage 'Stage 9' (its stages: Stage 1, Stage 2" --headless --level 2 --stage "Stage 9" --frames 2
rm -rf "$(dirname "$save")"

# The developer's keys are off for players: W in a replay wins the level only with --dev-keys. The
# next run's level number tells whether the win was stored.
dir="$(mktemp -d)"
printf '30 down 360 640\n31 up\n120 key W\n' >"$dir/press-w.txt"
printf '30 down 360 640\n31 up\n' >"$dir/tap.txt"
"$horde" --headless --frames 200 --save "$dir/player.db" --replay "$dir/press-w.txt" >/dev/null 2>&1
if [ "$config" = Debug ]; then default_level=2; else default_level=1; fi
check dev-keys-off-by-default 0 "Level Number $default_level" --headless --frames 60 --save "$dir/player.db" --replay "$dir/tap.txt"
"$horde" --headless --frames 200 --save "$dir/dev.db" --replay "$dir/press-w.txt" --dev-keys >/dev/null 2>&1
check dev-keys-on-request 0 "Level Number 2" --headless --frames 60 --save "$dir/dev.db" --replay "$dir/tap.txt"

# Redirected into a file, each log line is there as soon as it is said (not when a buffer fills or
# the game exits), so a crash or a kill loses nothing. SIGTERM and SIGINT end the game cleanly
# with a line saying where the progress is.
waitfor() {  # waitfor FILE TEXT: up to 20 s
  for _ in $(seq 200); do grep -qF -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
for sig in KILL TERM INT; do
  log="$dir/log-$sig.txt"
  "$horde" --headless --seconds 100000 --save "$dir/signal-$sig.db" >"$log" 2>&1 &
  pid=$!
  if ! waitfor "$log" "Initializing the social SDK"; then
    echo "FAIL log-reaches-the-file-at-once ($sig): nothing in the file while the game runs"; fail=1
    kill -KILL $pid 2>/dev/null; wait $pid 2>/dev/null; continue
  fi
  kill -$sig $pid
  { wait $pid; } 2>/dev/null
  status=$?
  if [ $sig = KILL ]; then
    if grep -qF "Initializing the social SDK" "$log"; then echo "ok   log-survives-a-kill"; else
      echo "FAIL log-survives-a-kill: the line is gone"; fail=1; fi
  elif [ $status -ne 0 ] || ! grep -qF "horde: quitting (SIG$sig); progress is saved in $dir/signal-$sig.db" "$log"; then
    echo "FAIL quit-on-SIG$sig: exit $status"; tail -3 "$log"; fail=1
  else
    echo "ok   quit-on-SIG$sig"
  fi
done
rm -rf "$dir"
exit $fail
