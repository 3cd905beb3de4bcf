"""Checks that a run report is whole and has what the lab reads."""

LEVEL_KEYS = {"index": int, "number": int, "result": str, "gameSeconds": (int, float)}
RESULTS = {"won", "lost", "unfinished"}


def validate_report(report):
    """Returns None when `report` is usable, else a message naming what is wrong."""
    if not isinstance(report, dict):
        return "the report is not a JSON object"
    if report.get("version") != 1:
        return f"unknown report version {report.get('version')!r}"
    levels = report.get("levels")
    if not isinstance(levels, list):
        return "the report has no list 'levels'"
    for i, lv in enumerate(levels):
        if not isinstance(lv, dict):
            return f"levels[{i}] is not an object"
        for key, kind in LEVEL_KEYS.items():
            if not isinstance(lv.get(key), kind) or isinstance(lv.get(key), bool):
                return f"levels[{i}].{key} is missing or not a {getattr(kind, '__name__', 'number')}"
        if lv["result"] not in RESULTS:
            return f"levels[{i}].result is {lv['result']!r}, not one of {sorted(RESULTS)}"
    return None
