"""The balance lab: confidence intervals, gathering, band checks, and whole sweeps against a
stand-in game (locally and on a Dask scheduler and worker started on the loopback address)."""
import os
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))

from balance_lab import __main__ as lab  # noqa: E402
from balance_lab import bands, results, stats  # noqa: E402
from balance_lab.report_check import validate_report  # noqa: E402

FAKE = os.path.join(HERE, "fake_horde.py")


class WilsonIntervalTest(unittest.TestCase):
    def test_known_values(self):
        # (wins, trials) -> interval, from the closed form with z = 1.96.
        cases = [((0, 10), (0.0, 0.2775)), ((5, 10), (0.2366, 0.7634)), ((10, 10), (0.7225, 1.0)),
                 ((95, 100), (0.8882, 0.9785)), ((1, 1), (0.2065, 1.0))]
        for (wins, trials), (low, high) in cases:
            got = stats.wilson_interval(wins, trials)
            self.assertAlmostEqual(got[0], low, places=3, msg=(wins, trials))
            self.assertAlmostEqual(got[1], high, places=3, msg=(wins, trials))

    def test_no_trials_is_the_whole_range(self):
        self.assertEqual(stats.wilson_interval(0, 0), (0.0, 1.0))


def attempt(skill, number, result, save="fresh", **extra):
    row = {"skill": skill, "save": save, "number": number, "result": result, "gameSeconds": 40.0,
           "deaths": 0 if result == "won" else 1, "revivals": 0, "shotsFired": 10, "hits": 5, "name": f"L{number}"}
    row.update(extra)
    return row


class GatheringTest(unittest.TestCase):
    def test_attempts_are_grouped_per_skill_save_and_level(self):
        rows = [attempt("novice", 1, "won"), attempt("novice", 1, "lost"), attempt("novice", 2, "won"),
                attempt("novice", 1, "unfinished", gameSeconds=0.0),  # opened, never started: no attempt
                attempt("expert", 1, "won", gameSeconds=20.0), attempt("novice", 1, "won", save="mid")]
        levels = stats.per_level(rows)
        self.assertEqual(set(levels), {("novice", "fresh", 1), ("novice", "fresh", 2), ("expert", "fresh", 1),
                                       ("novice", "mid", 1)})
        n1 = levels[("novice", "fresh", 1)]
        self.assertEqual((n1["attempts"], n1["wins"]), (2, 1))
        self.assertAlmostEqual(n1["winRate"], 0.5)
        self.assertAlmostEqual(n1["deaths"], 0.5)
        self.assertAlmostEqual(n1["accuracy"], 0.5)
        self.assertEqual(levels[("expert", "fresh", 1)]["timeToWin"], 20.0)

    def test_money_curve_and_milestones(self):
        run = [{"coinsEarned": 100, "coinsSpent": 0, "partsBought": 0, "evolutions": 0},
               {"coinsEarned": 50, "coinsSpent": 120, "partsBought": 2, "evolutions": 0},
               {"coinsEarned": 80, "coinsSpent": 0, "partsBought": 0, "evolutions": 1}]
        self.assertEqual(stats.money_curves({"r": run})["r"], [100, 30, 110])
        self.assertEqual(stats.first_purchase_and_evolution({"r": run})["r"], (2, 3))


class BandsTest(unittest.TestCase):
    def levels(self, novice_rates, expert_rates):
        rows = []
        for skill, rates in (("novice", novice_rates), ("expert", expert_rates)):
            for number, (wins, attempts) in enumerate(rates, start=1):
                rows += [attempt(skill, number, "won")] * wins + [attempt(skill, number, "lost")] * (attempts - wins)
        return stats.per_level(rows)

    def rules(self, novice_rates, expert_rates):
        flags = bands.check_bands(self.levels(novice_rates, expert_rates), bands.DEFAULT_BANDS)
        return sorted((f["skill"], f["number"], f["rule"]) for f in flags)

    def test_inside_the_bands(self):
        # A drop of exactly 25 points is allowed.
        self.assertEqual(self.rules([(20, 20), (15, 20), (10, 20)], [(100, 100), (100, 100), (99, 100)]), [])

    def test_each_rule_flags_its_level(self):
        self.assertEqual(self.rules([(18, 20), (18, 20)], [(100, 100)] * 2), [("novice", 1, "noviceFirstLevelMin")])
        self.assertEqual(self.rules([(20, 20), (14, 20)], [(100, 100)] * 2), [("novice", 2, "noviceMaxDrop")])
        self.assertEqual(self.rules([(20, 20)] * 2, [(100, 100), (98, 100)]), [("expert", 2, "expertMin")])

    def test_bands_file_is_checked(self):
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            f.write('{"noviceMaxDrop": 0.3, "expertMin": 1.5}')
        with self.assertRaisesRegex(ValueError, "expertMin"):
            bands.load_bands(f.name)
        with open(f.name, "w") as g:
            g.write('{"noviceMaxDrop": 0.3}')
        self.assertEqual(bands.load_bands(f.name)["noviceMaxDrop"], 0.3)
        os.unlink(f.name)


class ReportCheckTest(unittest.TestCase):
    def test_broken_reports_are_named(self):
        good = {"version": 1, "levels": [{"index": 0, "number": 1, "result": "won", "gameSeconds": 3.5}]}
        self.assertIsNone(validate_report(good))
        cases = [([], "not a JSON object"), ({"version": 2, "levels": []}, "version"),
                 ({"version": 1}, "'levels'"),
                 ({"version": 1, "levels": [{"index": 0, "number": 1, "result": "draw", "gameSeconds": 1}]},
                  "result"),
                 ({"version": 1, "levels": [{"index": 0, "number": True, "result": "won", "gameSeconds": 1}]},
                  "number")]
        for report, text in cases:
            self.assertIn(text, validate_report(report) or "", msg=report)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class SweepTest(unittest.TestCase):
    def sweep(self, out, *extra):
        return lab.main(["--horde", FAKE, "--out", out, "--runs", "6", "--skills", "novice,expert", "--saves",
                         "fresh", "--levels", "3", "--timeout", "3", "--no-progress", *extra])

    def statuses(self, out):
        db = sqlite3.connect(os.path.join(out, "results.db"))
        return dict(db.execute("SELECT run_id, status FROM runs").fetchall())

    def test_local_sweep_records_every_run_and_resumes(self):
        with tempfile.TemporaryDirectory() as out:
            self.assertEqual(self.sweep(out, "--workers", "4"), 0)
            got = self.statuses(out)
            self.assertEqual(len(got), 12)
            for skill in ("novice", "expert"):
                self.assertEqual(got[f"{skill}/fresh/3"], "crash")
                self.assertEqual(got[f"{skill}/fresh/4"], "timeout")
                self.assertEqual(got[f"{skill}/fresh/5"], "bad_report")
                self.assertEqual(got[f"{skill}/fresh/1"], "ok")
            db = sqlite3.connect(os.path.join(out, "results.db"))
            self.assertEqual(db.execute("SELECT COUNT(*) FROM levels").fetchone()[0], 6 * 3)
            page = open(os.path.join(out, "report.html"), encoding="utf-8").read()
            self.assertIn("data:image/png;base64,", page)
            self.assertIn("noviceMaxDrop", page)
            # A run that is gone (as if the sweep had been killed before it) is the only one run again.
            db.execute("DELETE FROM runs WHERE run_id = 'novice/fresh/2'")
            db.commit()
            start = time.monotonic()
            self.assertEqual(self.sweep(out, "--workers", "1"), 0)
            self.assertLess(time.monotonic() - start, 30)
            self.assertEqual(self.statuses(out)["novice/fresh/2"], "ok")
            # A stored run re-run by its id reproduces its level hashes.
            rerun = lab.main(["--horde", FAKE, "--out", out, "--rerun", "novice/fresh/2"])
            self.assertEqual(rerun, 0)

    def test_sweep_on_a_scheduler_and_worker_started_by_hand(self):
        port = free_port()
        address = f"tcp://127.0.0.1:{port}"
        env = dict(os.environ)
        procs = [subprocess.Popen(["/usr/bin/python3", "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
                                   "--port", str(port), "--no-dashboard"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)]
        try:
            time.sleep(1.5)
            procs.append(subprocess.Popen(["/usr/bin/python3", "-m", "distributed.cli.dask_worker", address,
                                           "--nthreads", "1", "--no-dashboard", "--host", "127.0.0.1"], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            with tempfile.TemporaryDirectory() as out:
                self.assertEqual(self.sweep(out, "--scheduler", address), 0)
                got = self.statuses(out)
                self.assertEqual(len(got), 12)
                self.assertEqual(got["expert/fresh/6"], "ok")
                self.assertEqual(got["expert/fresh/3"], "crash")
        finally:
            for p in reversed(procs):
                p.terminate()
                p.wait(timeout=10)


if __name__ == "__main__":
    unittest.main()
