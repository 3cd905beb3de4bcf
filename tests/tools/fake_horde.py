#!/usr/bin/python3
"""Stands in for the game in the balance lab's tests: answers the lab's command line like
`horde --headless --autoplay ... --report PATH`, and misbehaves on chosen seeds (3 crashes,
4 hangs, 5 writes a broken report) so the lab's handling of each can be checked."""
import json
import sys
import time

args = sys.argv[1:]


def value(name, default=None):
    return args[args.index(name) + 1] if name in args else default


seed = int(value("--seed", "1"))
levels = int(value("--levels", "1"))
skill = value("--bot-skill", "expert")
report = value("--report")
if seed == 3:
    print("Segmentation fault (pretend)")
    sys.exit(139)
if seed == 4:
    time.sleep(60)
if seed == 5:
    with open(report, "w") as f:
        f.write('{"version": 1, "levels": [')
    sys.exit(0)
entries, number = [], 1
for ordinal in range(levels):
    won = skill == "expert" or (seed + ordinal) % 3 != 0
    entries.append({"index": number - 1, "number": number, "name": f"Level {number}",
                    "result": "won" if won else "lost", "gameSeconds": 30.0 + number,
                    "enemiesKilled": 10, "shotsFired": 40, "hits": 30 if skill == "expert" else 20,
                    "coinsEarned": 100.0, "coinsSpent": 50.0 if ordinal == 1 else 0.0, "deaths": 0 if won else 1,
                    "revivals": 0, "partsBought": 1 if ordinal == 1 else 0, "evolutions": 0,
                    "stateHash": f"{seed:04x}{ordinal:04x}"})
    if won:
        number += 1
with open(report, "w") as f:
    json.dump({"version": 1, "seed": seed, "botSkill": skill, "endedBy": "levels", "levels": entries}, f)
