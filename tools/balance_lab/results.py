"""The results database: one row per run (whatever its outcome) and one per level attempt."""
import json
import sqlite3

SCHEMA = """
CREATE TABLE IF NOT EXISTS runs (
  run_id TEXT PRIMARY KEY,
  skill TEXT NOT NULL,
  save TEXT NOT NULL,
  seed INTEGER NOT NULL,
  levels_wanted INTEGER NOT NULL,
  status TEXT NOT NULL,          -- ok, crash, timeout, bad_report
  exit_code INTEGER,
  wall_seconds REAL,
  message TEXT,                  -- what went wrong, or the last lines of the game's output
  command TEXT NOT NULL,
  report TEXT                    -- the game's report as written, when it could be read
);
CREATE TABLE IF NOT EXISTS levels (
  run_id TEXT NOT NULL REFERENCES runs(run_id),
  ordinal INTEGER NOT NULL,      -- 1-based, in play order
  level_index INTEGER, number INTEGER, name TEXT, result TEXT,
  game_seconds REAL, enemies_killed INTEGER, shots_fired INTEGER, hits INTEGER,
  coins_earned REAL, coins_spent REAL, deaths INTEGER, revivals INTEGER,
  parts_bought INTEGER, evolutions INTEGER, state_hash TEXT,
  PRIMARY KEY (run_id, ordinal)
);
"""

LEVEL_FIELDS = [
    ("level_index", "index"), ("number", "number"), ("name", "name"), ("result", "result"),
    ("game_seconds", "gameSeconds"), ("enemies_killed", "enemiesKilled"), ("shots_fired", "shotsFired"),
    ("hits", "hits"), ("coins_earned", "coinsEarned"), ("coins_spent", "coinsSpent"), ("deaths", "deaths"),
    ("revivals", "revivals"), ("parts_bought", "partsBought"), ("evolutions", "evolutions"),
    ("state_hash", "stateHash"),
]


def open_db(path):
    db = sqlite3.connect(path)
    db.executescript(SCHEMA)
    return db


def done_run_ids(db):
    return {row[0] for row in db.execute("SELECT run_id FROM runs")}


def store(db, record):
    """Writes one finished run (and its levels) in one transaction, so a killed sweep never
    leaves half a run behind: on resume a run is either there whole or run again."""
    with db:
        db.execute("DELETE FROM levels WHERE run_id = ?", (record["run_id"],))
        db.execute("DELETE FROM runs WHERE run_id = ?", (record["run_id"],))
        report = record.get("report")
        db.execute(
            "INSERT INTO runs VALUES (?,?,?,?,?,?,?,?,?,?,?)",
            (record["run_id"], record["skill"], record["save"], record["seed"], record["levels_wanted"],
             record["status"], record.get("exit_code"), record.get("wall_seconds"), record.get("message"),
             record["command"], json.dumps(report) if report is not None else None))
        if record["status"] == "ok":
            for i, lv in enumerate(report["levels"], start=1):
                db.execute(
                    f"INSERT INTO levels (run_id, ordinal, {', '.join(c for c, _ in LEVEL_FIELDS)}) "
                    f"VALUES ({', '.join('?' * (len(LEVEL_FIELDS) + 2))})",
                    (record["run_id"], i, *[lv.get(k) for _, k in LEVEL_FIELDS]))


def load_levels(db):
    """Every level attempt of the runs that ended well, as dicts in the report's own field names,
    with the run's skill, save and run id."""
    cols = ", ".join("l." + c for c, _ in LEVEL_FIELDS)
    rows = db.execute(
        f"SELECT r.run_id, r.skill, r.save, l.ordinal, {cols} FROM levels l JOIN runs r USING (run_id) "
        "WHERE r.status = 'ok' ORDER BY r.run_id, l.ordinal")
    out = []
    for row in rows:
        d = {"run_id": row[0], "skill": row[1], "save": row[2], "ordinal": row[3]}
        for (_, key), value in zip(LEVEL_FIELDS, row[4:]):
            d[key] = value
        out.append(d)
    return out


def status_counts(db):
    return dict(db.execute("SELECT status, COUNT(*) FROM runs GROUP BY status").fetchall())
