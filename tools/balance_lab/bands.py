"""Target bands a designer sets for the win rates, and the check that flags levels outside them."""
import json

DEFAULT_BANDS = {
    # The first level teaches the game: a novice wins it almost always.
    "noviceFirstLevelMin": 0.95,
    # No level is a wall: the novice's win rate never falls by more than this below the level before.
    "noviceMaxDrop": 0.25,
    # A skilled player wins everything.
    "expertMin": 0.99,
}


def load_bands(path=None):
    bands = dict(DEFAULT_BANDS)
    if path:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        if not isinstance(data, dict):
            raise ValueError(f"{path}: expected a JSON object of band values")
        for key, value in data.items():
            if key not in DEFAULT_BANDS:
                raise ValueError(f"{path}: unknown band '{key}' (known: {', '.join(DEFAULT_BANDS)})")
            if not isinstance(value, (int, float)) or isinstance(value, bool) or not 0 <= value <= 1:
                raise ValueError(f"{path}: band '{key}' must be a number in [0, 1], not {value!r}")
            bands[key] = float(value)
    return bands


def check_bands(levels, bands):
    """`levels` is stats.per_level's output. Returns a list of flags, each a dict with skill, save,
    number, rule and a message. The rules use the measured win rate, not its interval, so a flag
    is a prompt to look; the report shows the interval beside it."""
    flags = []
    by_group = {}
    for (skill, save, number), s in levels.items():
        by_group.setdefault((skill, save), []).append((number, s))
    for (skill, save), rows in sorted(by_group.items()):
        rows.sort()
        if skill == "novice":
            first_number, first = rows[0]
            if first_number == 1 and save == "fresh" and first["winRate"] < bands["noviceFirstLevelMin"]:
                flags.append(_flag(skill, save, 1, "noviceFirstLevelMin",
                                   f"novice wins level 1 {first['winRate']:.0%} of attempts, "
                                   f"below {bands['noviceFirstLevelMin']:.0%}"))
            for (prev_n, prev), (n, cur) in zip(rows, rows[1:]):
                drop = prev["winRate"] - cur["winRate"]
                if drop > bands["noviceMaxDrop"] + 1e-12:
                    flags.append(_flag(skill, save, n, "noviceMaxDrop",
                                       f"novice win rate drops {drop * 100:.0f} points from level {prev_n} "
                                       f"({prev['winRate']:.0%}) to level {n} ({cur['winRate']:.0%})"))
        if skill == "expert":
            for n, cur in rows:
                if cur["winRate"] < bands["expertMin"]:
                    flags.append(_flag(skill, save, n, "expertMin",
                                       f"expert wins level {n} {cur['winRate']:.1%} of attempts, "
                                       f"below {bands['expertMin']:.0%}"))
    return flags


def _flag(skill, save, number, rule, message):
    return {"skill": skill, "save": save, "number": number, "rule": rule, "message": message}
