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
# A pipe named as the profiles file is refused at once instead of blocking the start.
rm "$bad_assets/bot/skills.json" && mkfifo "$bad_assets/bot/skills.json"
check bot-skill-not-a-file 2 "skills.json: not a regular file" --headless --autoplay --assets "$bad_assets" --frames 1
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

# The run report: complete JSON however the run ends, and what the player heard in it.
rdir="$(mktemp -d)"
report_check() {  # report_check NAME FILE PYTHON_CONDITION (d is the report)
  local name="$1" file="$2" cond="$3"
  if [ -e "$file.tmp" ]; then echo "FAIL $name: $file.tmp left behind"; fail=1; return; fi
  if ! /usr/bin/python3 -c "import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if ($cond) else 1)" "$file"; then
    echo "FAIL $name: $cond"; head -c 600 "$file"; echo; fail=1; return
  fi
  echo "ok   $name"
}
shots='all(sum(n for c, n in l["sounds"].items() if c.startswith("shot_")) == l["shotsFired"] for l in d["levels"])'
check report-by-frames 0 "ran 30 frames" --headless --frames 30 --save "$rdir/a.db" --report "$rdir/frames.json"
report_check report-by-frames "$rdir/frames.json" \
  'd["version"] == 1 and d["endedBy"] == "frames" and d["frames"] == 30 and d["botSkill"] is None and [l["result"] for l in d["levels"]] == ["unfinished"] and d["progress"]["FirstOpen"] == 1'
check report-by-levels 0 "1 won" --headless --autoplay --levels 1 --save "$rdir/b.db" --report "$rdir/levels.json"
report_check report-by-levels "$rdir/levels.json" \
  'd["endedBy"] == "levels" and d["levels"][0]["result"] == "won" and d["levels"][0]["shotsFired"] > 0 and '"$shots"' and d["levels"][0]["sounds"]["footstep_loop"] >= 2 and d["levels"][0]["enemiesKilled"] > 0 and d["progress"]["ActiveLevel"] == 1'
# A death by the D key in a replay; a bot that watches rewarded ads revives: the death is heard once,
# the revival sets off its blast, and the revived player goes on to win the level.
printf '900 key D\n' > "$rdir/die.txt"
check report-by-seconds 0 "ran" --headless --autoplay --bot-skill casual --levels 2 --seconds 60 --replay "$rdir/die.txt" --dev-keys --save "$rdir/c.db" --report "$rdir/died.json"
report_check report-death-and-revival "$rdir/died.json" \
  'd["endedBy"] == "seconds" and d["botSkill"] == "casual" and d["levels"][0]["deaths"] >= 1 and d["levels"][0]["revivals"] == 1 and d["levels"][0]["sounds"]["player_death"] == d["levels"][0]["deaths"] and d["levels"][0]["sounds"]["explosion"] >= 1 and d["ads"]["rewarded"] >= 1 and d["levels"][0]["result"] == "won" and '"$shots"
check report-lost 0 "0 won" --headless --autoplay --levels 1 --replay "$rdir/die.txt" --dev-keys --save "$rdir/d.db" --report "$rdir/lost.json"
report_check report-lost "$rdir/lost.json" 'd["endedBy"] == "lost" and d["levels"][0]["result"] == "lost"'
check report-on-error 2 "cannot read the file" --headless --replay "$rdir/none.txt" --save "$rdir/f.db" --report "$rdir/error.json"
report_check report-on-error "$rdir/error.json" 'd["endedBy"] == "error" and d["levels"] == []'
# Each level's end carries a fingerprint of the game state; replaying the recorded input of a run
# reproduces every one of them.
check report-recorded 0 "2 won" --headless --autoplay --levels 2 --seed 5 --save "$rdir/g.db" --record "$rdir/rec.txt" --report "$rdir/recorded.json"
frames=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["frames"])' "$rdir/recorded.json")
check report-replayed 0 "ran $frames frames" --headless --seed 5 --save "$rdir/h.db" --replay "$rdir/rec.txt" --frames "$frames" --report "$rdir/replayed.json"
report_check report-hashes-reproduced "$rdir/replayed.json" \
  '[l.get("stateHash") for l in d["levels"]] == [l["stateHash"] for l in json.load(open(sys.argv[1].replace("replayed", "recorded")))["levels"]] and len(d["levels"]) == 2'
check report-unwritable 1 "--report: cannot write $rdir/missing/r.json.tmp" --headless --frames 5 --save "$rdir/e.db" --report "$rdir/missing/r.json"
rm -rf "$rdir"

rm -rf "$dir"
exit $fail
