"""One run of the game: a headless autoplay run from a starting save, its report read back.

This is what the workers execute, locally or on another machine of a cluster: the starting save
travels with the task as bytes, so a worker needs only the game binary and its assets at the
paths given."""
import json
import os
import shutil
import subprocess
import tempfile
import time

from .report_check import validate_report


def run_id(skill, save, seed):
    return f"{skill}/{save}/{seed}"


def command(job, save_path, report_path):
    cmd = [job["horde"], "--headless", "--autoplay", "--levels", str(job["levels"]),
           "--bot-skill", job["skill"], "--seed", str(job["seed"]),
           "--save", save_path, "--report", report_path, "--log-level", "warn"]
    if job.get("assets"):
        cmd += ["--assets", job["assets"]]
    return cmd


def run_one(job):
    """Runs the game once and returns the record the results database stores. Never raises for
    what the game does: a crash, a hang past the time limit or a broken report is a record too."""
    record = {k: job[k] for k in ("run_id", "skill", "save", "seed")}
    record["levels_wanted"] = job["levels"]
    work = tempfile.mkdtemp(prefix="horde-balance-")
    try:
        save_path = os.path.join(work, "progress.db")
        report_path = os.path.join(work, "report.json")
        for suffix, data in (job.get("save_files") or {}).items():
            with open(save_path + suffix, "wb") as f:
                f.write(data)
        cmd = command(job, save_path, report_path)
        record["command"] = " ".join(cmd)
        start = time.monotonic()
        try:
            proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=job["timeout"], check=False)
        except subprocess.TimeoutExpired as e:
            record.update(status="timeout", wall_seconds=time.monotonic() - start,
                          message=f"no end after {job['timeout']} s; last output: " + _tail(e.output))
            return record
        except OSError as e:
            record.update(status="crash", wall_seconds=0.0, message=f"cannot start the game: {e}")
            return record
        record["wall_seconds"] = time.monotonic() - start
        record["exit_code"] = proc.returncode
        if proc.returncode != 0:
            record.update(status="crash", message=f"exit code {proc.returncode}; last output: " + _tail(proc.stdout))
            return record
        try:
            with open(report_path, encoding="utf-8") as f:
                report = json.load(f)
        except (OSError, ValueError) as e:
            record.update(status="bad_report", message=f"cannot read the report: {e}")
            return record
        problem = validate_report(report)
        if problem:
            record.update(status="bad_report", message=problem, report=report)
            return record
        record.update(status="ok", report=report, message=None)
        return record
    finally:
        shutil.rmtree(work, ignore_errors=True)


def _tail(output, lines=8):
    if not output:
        return ""
    text = output.decode("utf-8", "replace") if isinstance(output, bytes) else output
    return "\n".join(text.strip().splitlines()[-lines:])
