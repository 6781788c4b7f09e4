#!/usr/bin/env python3
"""Soak run: plays the game headless for a long stretch of game time at full
speed on a scripted session (the army session's chopping, building, gathering
and troops, then seeded random walks with the first session's trades every ten
minutes), samples the game's memory from
/proc while it runs, and prints a table of resident memory over game time.

    python3 scripts/soak.py [--hours 1] [--seed 1] [--game PATH] [--samples 12]

Game time is frames times the fixed frame time (--dt 1/60); a sample's game
time is estimated from the share of the run's wall time gone by, which holds
as the headless frame rate stays even. Needs a built game (default
build-release/app/clanwood) and Linux's /proc.
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DT = 1.0 / 60


def fixture_lines(name, offset):
    lines = []
    with open(os.path.join(ROOT, "tests/fixtures/game", name)) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                e = json.loads(line)
                e["time"] = round(offset + e["time"], 3)
                lines.append(e)
    return lines


def session_script(path, seconds, rng):
    """The army session (chop, build the barracks, gather, buy troops), then
    seeded random walks over the land, a walk through the first session's
    trades every ten minutes."""
    lines = fixture_lines("army_session.jsonl", 0)
    t = max(e["time"] for e in lines) + 2
    next_trade = 600
    while t + 60 < seconds:
        if t >= next_trade:
            trade = fixture_lines("first_session.jsonl", t)
            lines += trade
            t = max(e["time"] for e in trade) + 2
            next_trade += 600
            continue
        frames = rng.randint(30, 240)
        lines.append({"frame": int(t / DT), "drag": [round(rng.uniform(-1, 1), 2), round(rng.uniform(-1, 1), 2)],
                      "frames": frames})
        t += frames * DT + rng.uniform(0.2, 2.0)
    lines.sort(key=lambda e: e.get("time", e.get("frame", 0) * DT))
    with open(path, "w") as f:
        for e in lines:
            f.write(json.dumps(e) + "\n")
    return len(lines)


def memory(pid, game):
    """(resident kB, peak resident kB) from /proc, or None before the game runs or once it is gone."""
    try:
        if os.path.realpath("/proc/%d/exe" % pid) != game:
            return None
        with open("/proc/%d/status" % pid) as f:
            fields = dict(l.split(":", 1) for l in f if ":" in l)
        return int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])
    except (OSError, KeyError, ValueError):
        return None


def main():
    p = argparse.ArgumentParser(description="Run the game headless for hours of game time and sample its memory.")
    p.add_argument("--hours", type=float, default=1.0, help="game time in hours")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--game", default=os.path.join(ROOT, "build-release/app/clanwood"))
    p.add_argument("--samples", type=int, default=12, help="rows in the table")
    args = p.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit("soak: no game at %s (build it with scripts/play.sh --frames 1)" % args.game)

    work = tempfile.mkdtemp(prefix="clanwood_soak_")
    seconds = args.hours * 3600
    frames = int(round(seconds / DT))
    script = os.path.join(work, "session.jsonl")
    lines = session_script(script, seconds, random.Random(args.seed))
    command = [args.game, "--headless", "--seed", str(args.seed), "--frames", str(frames), "--dt", repr(DT),
               "--data-dir", os.path.join(work, "data"), "--scene", os.path.join(ROOT, "assets/scenes/game.json"),
               "--input", script, "--log", os.path.join(work, "game.log"), "--dump-store",
               "--write-journal", os.path.join(work, "writes.journal")]

    start = time.monotonic()
    out = open(os.path.join(work, "store.txt"), "wb")
    game = subprocess.Popen(command, stdout=out, stderr=subprocess.PIPE)
    samples = []  # (wall seconds, rss kB, peak kB)
    while game.poll() is None:
        m = memory(game.pid, os.path.realpath(args.game))
        if m:
            samples.append((time.monotonic() - start, m[0], m[1]))
        time.sleep(0.01)
    wall = time.monotonic() - start
    out.close()
    with open(os.path.join(work, "store.txt"), "rb") as f:
        store = {l.split(b"\t")[0]: l.split(b"\t")[-1] for l in f.read().splitlines() if b"\t" in l}
    errors = [l for l in game.stderr.read().decode(errors="replace").splitlines() if l.startswith("error: ")]
    if not samples:
        sys.exit("soak: the game ended before a sample (exit %d)" % game.returncode)

    print("game: %d frames (%.2f h of game time) in %.1f s wall, %.0f frames/s, exit %d, %d error lines" % (
        frames, seconds / 3600, wall, frames / wall, game.returncode, len(errors)))
    with open(os.path.join(work, "writes.journal"), "rb") as f:
        writes = f.read().count(b"\nend\n")
    print("script: %d input lines; %d memory samples; %d store writes; at the end %d entries, WOOD %s, GOLD %s, "
          "NUM_TROOPS %s" % (lines, len(samples), writes, len(store), store.get(b"WOOD", b"-").decode(),
                             store.get(b"GOLD", b"-").decode(), store.get(b"NUM_TROOPS", b"-").decode()))
    print("| game time | wall time | resident (MiB) | peak resident (MiB) |")
    print("| --- | --- | --- | --- |")
    picks = sorted({round(i * (len(samples) - 1) / max(args.samples - 1, 1)) for i in range(args.samples)})
    for i in picks:
        w, rss, peak = samples[i]
        game_minutes = seconds * min(w / wall, 1.0) / 60
        print("| %5.1f min | %6.2f s | %.1f | %.1f |" % (game_minutes, w, rss / 1024, peak / 1024))
    # Growth after the first tenth of the run, once the scene is loaded and warm.
    warm = [s for s in samples if s[0] >= wall * 0.1]
    if len(warm) >= 2:
        grow = (warm[-1][1] - warm[0][1]) / 1024
        span = seconds * (warm[-1][0] - warm[0][0]) / wall / 3600
        print("resident memory after the first tenth: %+.1f MiB over %.2f h of game time (%+.2f MiB per hour)" % (
            grow, span, grow / span if span else 0))
    for e in errors[:5]:
        print(e)
    return 0 if game.returncode == 0 and not errors else 1


if __name__ == "__main__":
    sys.exit(main())
