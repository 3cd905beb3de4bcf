"""tools/balance: sweep the autoplay bot over seeds x skill profiles x starting saves, gather the
reports into out/results.db and write out/report.html.

Runs are fanned out over a Dask cluster: a local one on this machine's cores by default, or an
existing one given by --scheduler (its workers need the game binary and assets at the same paths).
A sweep that is interrupted resumes where it stopped: finished runs are kept and not run again."""
import argparse
import os
import sys
import time

from . import bands as bands_mod
from . import results, saves, stats
from .runner import run_id, run_one


def parse_args(argv):
    p = argparse.ArgumentParser(prog="tools/balance", description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--runs", type=int, default=50, help="runs (seeds) per skill profile and starting save")
    p.add_argument("--skills", default="novice,casual,expert", help="comma-separated profiles")
    p.add_argument("--saves", default="fresh,mid,late", help="comma-separated starting saves: fresh, mid, late")
    p.add_argument("--levels", type=int, default=10, help="level attempts per run (7 levels and the loop after)")
    p.add_argument("--first-seed", type=int, default=1)
    p.add_argument("--out", default="balance-report", help="folder of results.db, report.html and the saves")
    p.add_argument("--horde", required=True, help="the game binary")
    p.add_argument("--assets", default="", help="the assets folder (default: the game's own)")
    p.add_argument("--bands", default="", help="a JSON file of target bands (see bands.py for the keys)")
    p.add_argument("--timeout", type=float, default=300.0, help="wall seconds a run may take before it counts as hung")
    p.add_argument("--scheduler", default="", help="address of an existing Dask scheduler (tcp://host:port)")
    p.add_argument("--workers", type=int, default=0, help="local workers (default: the cores of this machine)")
    p.add_argument("--rerun", default="", metavar="RUN_ID",
                   help="run one stored run again (skill/save/seed) and compare its level hashes")
    p.add_argument("--no-progress", action="store_true", help="no progress bar")
    args = p.parse_args(argv)
    args.skills = [s for s in args.skills.split(",") if s]
    args.saves = [s for s in args.saves.split(",") if s]
    for s in args.saves:
        if s not in saves.SAVE_STATES:
            p.error(f"unknown starting save '{s}' (known: {', '.join(saves.SAVE_STATES)})")
    if args.runs < 1 or args.levels < 1:
        p.error("--runs and --levels must be at least 1")
    if not os.access(args.horde, os.X_OK):
        p.error(f"--horde {args.horde}: not an executable file")
    return args


def make_jobs(args, save_files, done):
    jobs = []
    for save in args.saves:
        for skill in args.skills:
            for seed in range(args.first_seed, args.first_seed + args.runs):
                rid = run_id(skill, save, seed)
                if rid in done:
                    continue
                jobs.append({"run_id": rid, "skill": skill, "save": save, "seed": seed, "levels": args.levels,
                              "horde": os.path.abspath(args.horde),
                              "assets": os.path.abspath(args.assets) if args.assets else "",
                              "timeout": args.timeout, "save_files": save_files[save]})
    return jobs


def crash_record(job, error):
    return {"run_id": job["run_id"], "skill": job["skill"], "save": job["save"], "seed": job["seed"],
            "levels_wanted": job["levels"], "status": "crash", "message": f"the worker failed: {error!r}",
            "command": "(not started)"}


def fan_out(args, jobs, db):
    """Runs the jobs on the cluster and stores each record as it arrives."""
    import cloudpickle
    from dask.distributed import Client, LocalCluster, as_completed

    # The lab's code travels with each task, so a worker of another machine needs only the game.
    cloudpickle.register_pickle_by_value(sys.modules[__package__])

    cluster = None
    if args.scheduler:
        client = Client(args.scheduler, timeout=30)
    else:
        workers = args.workers or os.cpu_count() or 1
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                               dashboard_address=None, silence_logs=40)
        client = Client(cluster)
    try:
        # A closure is not importable, so it (and run_one with it) goes by value.
        task = lambda job: run_one(job)  # noqa: E731
        futures = {client.submit(task, job, pure=False, key="run-" + job["run_id"].replace("/", "-")): job
                   for job in jobs}
        progress = _progress(len(jobs), args.no_progress)
        for future in as_completed(futures):
            job = futures[future]
            try:
                record = future.result()
            except Exception as e:  # a worker that died mid-run: the run is recorded, not dropped
                record = crash_record(job, e)
            results.store(db, record)
            progress.update(1)
            if record["status"] != "ok":
                progress.write(f"{record['run_id']}: {record['status']}: {(record.get('message') or '')[:200]}")
        progress.close()
    finally:
        client.close()
        if cluster:
            cluster.close()


def _progress(total, disabled):
    from tqdm import tqdm

    return tqdm(total=total, unit="run", disable=disabled, file=sys.stderr)


def write_report(args, db, sweep_text):
    level_rows = results.load_levels(db)
    levels = stats.per_level(level_rows)
    bands = bands_mod.load_bands(args.bands or None)
    flags = bands_mod.check_bands(levels, bands)
    runs = {}
    for row in level_rows:
        runs.setdefault((row["skill"], row["save"], row["run_id"]), []).append(row)
    curves_by_skill, milestones_by_skill = {}, {}
    for (skill, save, rid), lvls in runs.items():
        if save != "fresh":
            continue
        curves_by_skill.setdefault(skill, []).append(stats.money_curves({rid: lvls})[rid])
        milestones_by_skill.setdefault(skill, []).append(stats.first_purchase_and_evolution({rid: lvls})[rid])
    from .report import write_html

    path = os.path.join(args.out, "report.html")
    write_html(path, levels, flags, curves_by_skill, milestones_by_skill, results.status_counts(db), sweep_text,
               bands)
    return path, flags


def rerun(args, db):
    row = db.execute("SELECT skill, save, seed, levels_wanted, report FROM runs WHERE run_id = ?",
                     (args.rerun,)).fetchone()
    if not row:
        print(f"tools/balance: no run '{args.rerun}' in {args.out}/results.db", file=sys.stderr)
        return 2
    skill, save, seed, levels, stored = row
    job = {"run_id": args.rerun, "skill": skill, "save": save, "seed": seed, "levels": levels,
            "horde": os.path.abspath(args.horde), "assets": os.path.abspath(args.assets) if args.assets else "",
            "timeout": args.timeout, "save_files": saves.save_files(args.horde, args.assets, args.out, save)}
    record = run_one(job)
    print(f"{args.rerun}: {record['status']} ({record['command']})")
    if record["status"] != "ok" or not stored:
        return 1
    import json

    before = [lv.get("stateHash") for lv in json.loads(stored)["levels"]]
    after = [lv.get("stateHash") for lv in record["report"]["levels"]]
    same = before == after
    for i, (b, a) in enumerate(zip(before, after), start=1):
        print(f"  level attempt {i}: stored {b}  now {a}  {'same' if a == b else 'DIFFERENT'}")
    if len(before) != len(after):
        print(f"  stored {len(before)} level attempts, now {len(after)}")
    print("reproduced" if same else "NOT reproduced")
    return 0 if same else 1


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    os.makedirs(args.out, exist_ok=True)
    db = results.open_db(os.path.join(args.out, "results.db"))
    if args.rerun:
        return rerun(args, db)
    save_files = {s: saves.save_files(args.horde, args.assets, args.out, s) for s in args.saves}
    done = results.done_run_ids(db)
    jobs = make_jobs(args, save_files, done)
    total = len(args.saves) * len(args.skills) * args.runs
    print(f"tools/balance: {total} runs asked, {total - len(jobs)} already in {args.out}/results.db, "
          f"{len(jobs)} to run", file=sys.stderr)
    start = time.monotonic()
    if jobs:
        fan_out(args, jobs, db)
    wall = time.monotonic() - start
    rate = len(jobs) / wall if wall > 0 and jobs else 0.0
    sweep = (f"{total} runs ({', '.join(args.skills)} x {', '.join(args.saves)} saves x {args.runs} seeds from "
             f"{args.first_seed}, {args.levels} level attempts each); this sweep ran {len(jobs)} of them in "
             f"{wall:.1f} s of wall time ({rate:.2f} runs a second)"
             + (f" on {args.scheduler}" if args.scheduler else " on a local cluster") + ".")
    path, flags = write_report(args, db, sweep)
    print(f"tools/balance: {sweep}", file=sys.stderr)
    print(f"tools/balance: {len(flags)} level(s) outside the bands; report {path}, results {args.out}/results.db",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
