"""Starting saves: a fresh install, and mid- and late-game progress made by the expert bot
playing from a fresh save, so they are the game's own files in the game's own format."""
import os
import subprocess

# Levels the expert plays from a fresh save to make each starting save.
SAVE_STATES = {"fresh": 0, "mid": 3, "late": 10}
MAKER_SEED = 9000


def save_files(horde, assets, out_dir, state, timeout=600):
    """The files of starting save `state` as {suffix: bytes} ("" for the database itself, "-wal"
    for its log when one is left). Made once under out_dir/saves and reused by later sweeps."""
    levels = SAVE_STATES[state]
    if levels == 0:
        return {}
    folder = os.path.join(out_dir, "saves")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"{state}.db")
    if not os.path.exists(path):
        tmp = path + ".making"
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(tmp + suffix):
                os.remove(tmp + suffix)
        cmd = [horde, "--headless", "--autoplay", "--levels", str(levels), "--seed", str(MAKER_SEED),
               "--save", tmp, "--log-level", "warn"]
        if assets:
            cmd += ["--assets", assets]
        proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, check=False)
        if proc.returncode != 0:
            raise RuntimeError(f"making the {state} save failed (exit {proc.returncode}):\n"
                               + proc.stdout.decode("utf-8", "replace")[-2000:])
        for suffix in ("-wal", "-shm"):
            if os.path.exists(tmp + suffix):
                os.replace(tmp + suffix, path + suffix)
        os.replace(tmp, path)
    files = {}
    for suffix in ("", "-wal"):
        if os.path.exists(path + suffix):
            with open(path + suffix, "rb") as f:
                files[suffix] = f.read()
    return files
