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
check bot-skill-needs-autoplay 2 "--bot-skill works with --autoplay" --bot-skill novice
check bot-skill-unknown 2 "no bot skill profile 'clumsy' (known: " --headless --autoplay --bot-skill clumsy --frames 1
# A profile with a field out of range is refused with the field named.
bad_assets="$(mktemp -d)"
cp -r "$(dirname "$0")/../../assets/." "$bad_assets/"
sed -i '0,/"dragGain": 0.3/s//"dragGain": 7/' "$bad_assets/bot/skills.json"
check bot-skill-bad-field 2 "/profiles/expert/dragGain: 7 is outside [0.01, 1]" --headless --autoplay --assets "$bad_assets" --frames 1
rm -rf "$bad_assets"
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

# The run report: complete JSON however the run ends, and what the player heard in it.
dir="$(mktemp -d)"
report_check() {  # report_check NAME FILE PYTHON_CONDITION (d is the report)
  local name="$1" file="$2" cond="$3"
  if [ -e "$file.tmp" ]; then echo "FAIL $name: $file.tmp left behind"; fail=1; return; fi
  if ! /usr/bin/python3 -c "import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if ($cond) else 1)" "$file"; then
    echo "FAIL $name: $cond"; head -c 600 "$file"; echo; fail=1; return
  fi
  echo "ok   $name"
}
shots='all(sum(n for c, n in l["sounds"].items() if c.startswith("shot_")) == l["shotsFired"] for l in d["levels"])'
check report-by-frames 0 "ran 30 frames" --headless --frames 30 --save "$dir/a.db" --report "$dir/frames.json"
report_check report-by-frames "$dir/frames.json" \
  'd["version"] == 1 and d["endedBy"] == "frames" and d["frames"] == 30 and d["botSkill"] is None and [l["result"] for l in d["levels"]] == ["unfinished"] and d["progress"]["FirstOpen"] == 1'
check report-by-levels 0 "1 won" --headless --autoplay --levels 1 --save "$dir/b.db" --report "$dir/levels.json"
report_check report-by-levels "$dir/levels.json" \
  'd["endedBy"] == "levels" and d["levels"][0]["result"] == "won" and d["levels"][0]["shotsFired"] > 0 and '"$shots"' and d["levels"][0]["sounds"]["footstep_loop"] >= 2 and d["levels"][0]["enemiesKilled"] > 0 and d["progress"]["ActiveLevel"] == 1'
# A death by the D key in a replay; a bot that watches rewarded ads revives: each death heard once,
# the revival sets off its blast.
printf '900 key D\n' > "$dir/die.txt"
check report-by-seconds 0 "ran" --headless --autoplay --bot-skill casual --levels 2 --seconds 60 --replay "$dir/die.txt" --save "$dir/c.db" --report "$dir/died.json"
report_check report-death-and-revival "$dir/died.json" \
  'd["endedBy"] == "seconds" and d["botSkill"] == "casual" and d["levels"][0]["deaths"] >= 1 and d["levels"][0]["revivals"] == 1 and d["levels"][0]["sounds"]["player_death"] == d["levels"][0]["deaths"] and d["levels"][0]["sounds"]["explosion"] >= 1 and d["ads"]["rewarded"] == 1 and '"$shots"
check report-lost 0 "0 won" --headless --autoplay --levels 1 --replay "$dir/die.txt" --save "$dir/d.db" --report "$dir/lost.json"
report_check report-lost "$dir/lost.json" 'd["endedBy"] == "lost" and d["levels"][0]["result"] == "lost"'
check report-on-error 2 "cannot read the file" --headless --replay "$dir/none.txt" --save "$dir/f.db" --report "$dir/error.json"
report_check report-on-error "$dir/error.json" 'd["endedBy"] == "error" and d["levels"] == []'
check report-unwritable 1 "--report: cannot write $dir/missing/r.json.tmp" --headless --frames 5 --save "$dir/e.db" --report "$dir/missing/r.json"
rm -rf "$dir"
exit $fail
