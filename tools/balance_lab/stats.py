"""Aggregates of the gathered runs: win rates with their confidence intervals, times, accuracy."""
import math
from collections import defaultdict

Z95 = 1.959963984540054


def wilson_interval(wins, trials, z=Z95):
    """The Wilson score interval of a binomial proportion: (low, high), both in [0, 1].

    Unlike the normal approximation it stays inside [0, 1] and is sensible for 0 or all wins."""
    if trials <= 0:
        return (0.0, 1.0)
    p = wins / trials
    denom = 1 + z * z / trials
    centre = (p + z * z / (2 * trials)) / denom
    half = z * math.sqrt(p * (1 - p) / trials + z * z / (4 * trials * trials)) / denom
    return (max(0.0, centre - half), min(1.0, centre + half))


def mean(values):
    values = [v for v in values if v is not None]
    return sum(values) / len(values) if values else None


def per_level(level_rows):
    """Groups level attempts by (skill, save, level number).

    `level_rows` are dicts with at least skill, save, number, result, gameSeconds, deaths,
    revivals, shotsFired, hits. Returns {(skill, save, number): summary dict}."""
    groups = defaultdict(list)
    for row in level_rows:
        # A level the run opened but never started (the bot stopped, or the scene was reset before
        # the first tap) is not an attempt.
        if row["result"] == "unfinished" and not row.get("gameSeconds"):
            continue
        groups[(row["skill"], row["save"], row["number"])].append(row)
    out = {}
    for key, rows in sorted(groups.items()):
        attempts = len(rows)
        wins = sum(1 for r in rows if r["result"] == "won")
        low, high = wilson_interval(wins, attempts)
        shots = sum(r.get("shotsFired") or 0 for r in rows)
        hits = sum(r.get("hits") or 0 for r in rows)
        out[key] = {
            "attempts": attempts,
            "wins": wins,
            "winRate": wins / attempts if attempts else 0.0,
            "ciLow": low,
            "ciHigh": high,
            "timeToWin": mean([r["gameSeconds"] for r in rows if r["result"] == "won"]),
            "deaths": mean([r.get("deaths") for r in rows]),
            "revivals": mean([r.get("revivals") for r in rows]),
            "accuracy": hits / shots if shots else None,
            "name": rows[0].get("name"),
        }
    return out


def money_curves(runs):
    """Per run, the balance after each level attempt: coins earned minus spent, from the start.

    `runs` maps run id -> list of level dicts in play order."""
    curves = {}
    for run_id, levels in runs.items():
        total, curve = 0.0, []
        for lv in levels:
            total += (lv.get("coinsEarned") or 0) - (lv.get("coinsSpent") or 0)
            curve.append(total)
        curves[run_id] = curve
    return curves


def first_purchase_and_evolution(runs):
    """Per run, the ordinal (1-based) of the first level attempt that bought a part and of the
    first that evolved the gun, or None."""
    out = {}
    for run_id, levels in runs.items():
        first_part = next((i + 1 for i, lv in enumerate(levels) if (lv.get("partsBought") or 0) > 0), None)
        first_evo = next((i + 1 for i, lv in enumerate(levels) if (lv.get("evolutions") or 0) > 0), None)
        out[run_id] = (first_part, first_evo)
    return out
