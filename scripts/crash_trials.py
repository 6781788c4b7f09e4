#!/usr/bin/env python3
"""Crash trials for the store: runs the game headless on a scripted session,
kills it with SIGKILL at a random moment, and checks after each kill that

  - the store file passes SQLite's integrity check and still holds the store,
  - every write the game had acknowledged (committed, as its --write-journal
    reports) is in the store, and nothing else changed (the one write in
    flight at the kill may or may not be there),
  - the game starts again on that store without an error line, exit 0, and
    moves nothing aside.

The data directory is kept from trial to trial, so each one starts from what
the last left. Prints one line per failing trial and a summary table.

    python3 scripts/crash_trials.py [-n 200] [--seed 1] [--game PATH] [--keep DIR]

Needs a built game (default build-release/app/clanwood; scripts/play.sh builds
it) and Python 3 with its sqlite3 module (Debian: python3).
"""
import argparse
import os
import random
import signal
import sqlite3
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def unescape(text):
    """Reverses the store's dump escapes: \\t \\n \\r \\\\ and \\xHH."""
    out = bytearray()
    raw = text.encode("utf-8", "surrogateescape")
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == 0x5C and i + 1 < len(raw):
            n = raw[i + 1]
            if n == ord("t"):
                out += b"\t"
            elif n == ord("n"):
                out += b"\n"
            elif n == ord("r"):
                out += b"\r"
            elif n == 0x5C:
                out += b"\\"
            elif n == ord("x") and i + 3 < len(raw):
                out.append(int(raw[i + 2 : i + 4].decode(), 16))
                i += 4
                continue
            else:
                out += raw[i : i + 2]
            i += 2
            continue
        out.append(c)
        i += 1
    return bytes(out)


def as_float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def parse_value(kind, text):
    """A journal value in the form the store file holds it, for comparison."""
    if kind == "int":
        return ("int", int(text))
    if kind == "float":
        names = {"NaN": "nan", "Infinity": "inf", "-Infinity": "-inf"}
        return ("float", as_float32(float(names.get(text, text))))
    if kind == "string":
        return ("string", unescape(text))
    raise ValueError("unknown kind " + kind)


def read_journal(path):
    """(acknowledged writes in order, the write in flight or None)."""
    done, pending = [], None
    if not os.path.exists(path):
        return done, pending
    with open(path, "rb") as f:
        data = f.read().decode("utf-8", "surrogateescape")
    lines = data.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    elif lines:
        lines.pop()  # a line cut off by the kill: that write never started
    for line in lines:
        if line == "end":
            if pending is None:
                raise ValueError("journal: 'end' without a write")
            done.append(pending)
            pending = None
            continue
        parts = line.split("\t")
        if len(parts) != 4 or parts[0] != "begin":
            raise ValueError("journal: unreadable line " + repr(line[:80]))
        if pending is not None:
            raise ValueError("journal: a write began before the last one ended")
        key, kind, value = unescape(parts[1]), parts[2], parts[3]
        if kind in ("removed", "removedAll"):
            pending = (kind, key, None)
        else:
            pending = ("set", key, parse_value(kind, value))
    return done, pending


def apply(state, write):
    op, key, value = write
    if op == "set":
        state[key] = value
    elif op == "removed":
        state.pop(key, None)
    else:
        state.clear()


def read_store(path):
    """(entries by key, unreadable row count, integrity text)."""
    if not os.path.exists(path):
        return {}, 0, "ok"  # killed before the file was made
    db = sqlite3.connect("file:" + path + "?mode=rw", uri=True)
    db.text_factory = bytes
    try:
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0].decode()
        tables = {r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'")}
        entries = {}
        # Killed while the file was first made, it may not hold the table yet: no entries.
        rows = db.execute("SELECT key, kind, value FROM entries") if b"entries" in tables else []
        for key, kind, value in rows:
            kind = kind.decode()
            if kind == "int":
                entries[key] = ("int", int(value))
            elif kind == "float":
                entries[key] = ("float", as_float32(float(value)))
            else:
                entries[key] = ("string", value if isinstance(value, bytes) else str(value).encode())
        unreadable = 0
        if b"unreadable_entries" in tables:
            unreadable = db.execute("SELECT count(*) FROM unreadable_entries").fetchone()[0]
        return entries, unreadable, integrity
    finally:
        db.close()


def game_args(args, data_dir):
    return [args.game, "--headless", "--seed", "7", "--data-dir", data_dir, "--asset-dir", args.asset_dir]


def session_args(args, data_dir, journal):
    return game_args(args, data_dir) + ["--scene", args.scene, "--input", args.input,
                                        "--frames", str(args.frames), "--write-journal", journal]


def aside_files(data_dir):
    return sorted(f for f in os.listdir(data_dir) if ".corrupt-" in f)


def describe(value):
    return "absent" if value is None else "%s %r" % value


def run_trial(args, data_dir, kill_after, report):
    store_path = os.path.join(data_dir, "store.db")
    journal = os.path.join(data_dir, "trial.journal")
    if os.path.exists(journal):
        os.remove(journal)
    before = read_store(store_path)[0] if os.path.exists(store_path) else {}

    game = subprocess.Popen(session_args(args, data_dir, journal), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    killed = False
    start = time.monotonic()
    try:
        game.wait(timeout=kill_after)
    except subprocess.TimeoutExpired:
        game.send_signal(signal.SIGKILL)
        game.wait()
        killed = True

    result = {"killed": killed, "seconds": time.monotonic() - start, "acked": 0, "inflight": 0, "lost": 0,
              "phantom": 0, "integrity": True, "restart": True, "aside": 0}
    done, pending = read_journal(journal)
    result["acked"] = len(done)
    result["inflight"] = 1 if pending else 0

    expected = dict(before)
    for w in done:
        apply(expected, w)
    alternative = dict(expected)
    if pending:
        apply(alternative, pending)

    actual, unreadable, integrity = read_store(store_path)
    if integrity != "ok" or unreadable:
        result["integrity"] = False
        report("integrity: %s, %d unreadable rows" % (integrity, unreadable))
    # The store holds either every acknowledged write, or that and the write in flight.
    if actual != expected and actual != alternative:
        for key in sorted(set(expected) | set(actual)):
            want, got = expected.get(key), actual.get(key)
            if got == want or (pending and got == alternative.get(key)):
                continue
            if want is None:
                result["phantom"] += 1
                report("entry %r is %s, no acknowledged write made it" % (key, describe(got)))
            else:
                result["lost"] += 1
                report("entry %r is %s, acknowledged %s" % (key, describe(got), describe(want)))

    # The game starts again on the store it left, says nothing is wrong, moves nothing aside.
    restart = subprocess.run(game_args(args, data_dir) + ["--frames", "3"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, timeout=120)
    errors = [l for l in restart.stderr.decode(errors="replace").splitlines() if l.startswith("error: ")]
    if restart.returncode != 0 or errors:
        result["restart"] = False
        report("restart: exit %d %s" % (restart.returncode, errors[:1]))
    result["aside"] = len(aside_files(data_dir))
    if result["aside"]:
        report("moved aside: %s" % aside_files(data_dir))
    return result


def main():
    p = argparse.ArgumentParser(description="Kill the game at random moments and check its store.")
    p.add_argument("-n", "--trials", type=int, default=200)
    p.add_argument("--seed", type=int, default=1, help="seeds the kill moments")
    p.add_argument("--game", default=os.path.join(ROOT, "build-release/app/clanwood"))
    p.add_argument("--asset-dir", default=os.path.join(ROOT, "assets"))
    p.add_argument("--scene", default=os.path.join(ROOT, "assets/scenes/game.json"))
    p.add_argument("--input", default=os.path.join(ROOT, "tests/fixtures/game/first_session.jsonl"))
    p.add_argument("--frames", type=int, default=4000, help="frames of one session")
    p.add_argument("--keep", help="data directory to use and keep (default: a temporary one)")
    args = p.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit("crash_trials: no game at %s (build it with scripts/play.sh --frames 1)" % args.game)

    data_dir = args.keep or tempfile.mkdtemp(prefix="clanwood_crash_")
    os.makedirs(data_dir, exist_ok=True)
    rng = random.Random(args.seed)

    # Whole sessions on a store carried from run to run set the range of kill
    # moments: the quickest of three, lowered whenever a trial ends before its kill.
    calibration = os.path.join(tempfile.mkdtemp(prefix="clanwood_crash_cal_"), "data")
    session_seconds, calibration_writes = None, 0
    for _ in range(3):
        journal = os.path.join(calibration, "j")
        start = time.monotonic()
        subprocess.run(session_args(args, calibration, journal), check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        took = time.monotonic() - start
        session_seconds = took if session_seconds is None else min(session_seconds, took)
        calibration_writes = calibration_writes or len(read_journal(journal)[0])
        os.remove(journal)

    results, kill_times, failing = [], [], 0
    for i in range(args.trials):
        kill_after = rng.uniform(0.02, 0.9 * session_seconds)
        kill_times.append(kill_after)
        lines = []
        r = run_trial(args, data_dir, kill_after, lines.append)
        results.append(r)
        if not r["killed"]:
            session_seconds = min(session_seconds, r["seconds"])
        if lines:
            failing += 1
            for line in lines:
                print("trial %d (kill at %.3f s): %s" % (i + 1, kill_after, line))

    def total(k):
        return sum(int(r[k]) for r in results)

    acked = [r["acked"] for r in results]
    rows = [
        ("trials", str(len(results))),
        ("killed mid-session (SIGKILL)", str(sum(r["killed"] for r in results))),
        ("finished before the kill", str(sum(not r["killed"] for r in results))),
        ("one whole session: wall time (quickest) / acknowledged writes on a fresh store",
         "%.2f s / %d" % (session_seconds, calibration_writes)),
        ("kill moment min / median / max", "%.3f / %.3f / %.3f s" % (
            min(kill_times), statistics.median(kill_times), max(kill_times))),
        ("acknowledged writes (all trials)", str(total("acked"))),
        ("acknowledged writes per trial min / median / max", "%d / %d / %d" % (
            min(acked), statistics.median(acked), max(acked))),
        ("kills with a write in flight", str(total("inflight"))),
        ("acknowledged writes lost", str(total("lost"))),
        ("entries changed without an acknowledged write", str(total("phantom"))),
        ("stores failing the integrity check", str(sum(not r["integrity"] for r in results))),
        ("stores moved aside as unreadable", str(max((r["aside"] for r in results), default=0))),
        ("restarts with an error or a bad exit", str(sum(not r["restart"] for r in results))),
        ("trials with any fault", str(failing)),
    ]
    width = max(len(k) for k, _ in rows)
    print("| %s | %s |" % ("check".ljust(width), "result"))
    print("| %s | --- |" % ("-" * width))
    for k, v in rows:
        print("| %s | %s |" % (k.ljust(width), v))
    if not args.keep:
        print("data directory: %s" % data_dir)
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
