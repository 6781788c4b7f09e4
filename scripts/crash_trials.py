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

With --in-action the kills fall inside chosen game actions instead: the bot
plays from a fresh store and the game kills itself (--kill-in-action) right
after a drawn write of the action's store batch; the restarted store must
hold the action wholly done or wholly undone.

    python3 scripts/crash_trials.py [-n 200] [--seed 1] [--game PATH] [--keep DIR]
    python3 scripts/crash_trials.py -n 200 --in-action "victory reset" --in-action "troop purchase"

Needs a built game (default build-release/app/clanwood; scripts/play.sh builds
it) and Python 3 with its sqlite3 module (Debian: python3).
"""
import argparse
import concurrent.futures
import os
import random
import shutil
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


def journal_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        data = f.read().decode("utf-8", "surrogateescape")
    lines = data.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    elif lines:
        lines.pop()  # a line cut off by the kill: that write never started
    return lines


def parse_write(line):
    parts = line.split("\t")
    if len(parts) != 4 or parts[0] != "begin":
        raise ValueError("journal: unreadable line " + repr(line[:80]))
    key, kind, value = unescape(parts[1]), parts[2], parts[3]
    if kind in ("removed", "removedAll"):
        return (kind, key, None)
    return ("set", key, parse_value(kind, value))


def read_journal(path):
    """(acknowledged writes in order, the writes in flight: one write, or a
    whole batch, which the store holds all of or none of).

    A single write is "begin" then "end"; a batch is "batch<TAB>name" (inner
    batches add their own such line), its writes' "begin" lines, one "end"."""
    done, pending, batch = [], [], None
    for line in journal_lines(path):
        if line == "end":
            if batch is not None:
                done.extend(batch)
                batch = None
            elif pending:
                done.extend(pending)
                pending = []
            else:
                raise ValueError("journal: 'end' without a write")
            continue
        if line.startswith("batch\t"):
            if pending:
                raise ValueError("journal: a batch began inside a write")
            if batch is None:
                batch = []
            continue
        write = parse_write(line)
        if batch is not None:
            batch.append(write)
        elif pending:
            raise ValueError("journal: a write began before the last one ended")
        else:
            pending = [write]
    if batch is not None:
        pending = batch
    return done, pending


def first_batch_sizes(path):
    """Writes of the first batch of each name, counted from where it opens to
    the end of the outermost batch around it (as --kill-in-action counts)."""
    sizes, open_marks, count = {}, None, 0
    for line in journal_lines(path):
        if line.startswith("batch\t"):
            if open_marks is None:
                open_marks, count = [], 0
            open_marks.append((line[6:], count))
        elif line == "end":
            for name, start in open_marks or []:
                sizes.setdefault(name, count - start)
            open_marks = None
        elif open_marks is not None:
            count += 1
    return sizes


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

    result = {"killed": killed, "seconds": time.monotonic() - start}
    judge(args, data_dir, before, journal, result, report)
    return result


def judge(args, data_dir, before, journal, result, report, restart_output=None):
    """Checks the store against the journal, then restarts the game on it."""
    store_path = os.path.join(data_dir, "store.db")
    result.update({"acked": 0, "inflight": 0, "lost": 0, "phantom": 0, "integrity": True, "restart": True,
                   "aside": 0, "batch": 0, "outcome": "-"})
    done, pending = read_journal(journal)
    result["acked"] = len(done)
    result["inflight"] = 1 if pending else 0
    result["batch"] = len(pending)

    expected = dict(before)
    for w in done:
        apply(expected, w)
    alternative = dict(expected)
    for w in pending:
        apply(alternative, w)

    actual, unreadable, integrity = read_store(store_path)
    if integrity != "ok" or unreadable:
        result["integrity"] = False
        report("integrity: %s, %d unreadable rows" % (integrity, unreadable))
    # The store holds every acknowledged write, and the writes in flight
    # (one write, or one whole batch) either all or none.
    if actual == expected:
        result["outcome"] = "undone" if pending else "-"
    elif actual == alternative:
        result["outcome"] = "done"
    else:
        result["outcome"] = "partial"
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
        if not result["lost"] and not result["phantom"]:
            result["lost"] += 1
            report("the writes in flight are in the store in part")

    # The game starts again on the store it left, says nothing is wrong, moves nothing aside.
    restart = subprocess.run(game_args(args, data_dir) + ["--frames", "3"], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=120)
    errors = [l for l in restart.stderr.decode(errors="replace").splitlines() if l.startswith("error: ")]
    if restart.returncode != 0 or errors:
        result["restart"] = False
        report("restart: exit %d %s" % (restart.returncode, errors[:1]))
    if restart_output is not None:
        restart_output.append(restart.stdout.decode(errors="replace") + restart.stderr.decode(errors="replace"))
    result["aside"] = len(aside_files(data_dir))
    if result["aside"]:
        report("moved aside: %s" % aside_files(data_dir))


# ---- kills inside a chosen action ----

def bot_args(args, data_dir, journal, seed):
    return [args.game, "--headless", "--seed", str(seed), "--data-dir", data_dir, "--asset-dir", args.asset_dir,
            "--autoplay", "--autoplay-limit", "45", "--write-journal", journal]


def calibrate_actions(args, seeds, workdir):
    """For each seed, the writes of the first batch of each action in a whole bot game."""
    sizes = {}
    def one(seed):
        data_dir = os.path.join(workdir, "calibrate-%d" % seed)
        journal = os.path.join(workdir, "calibrate-%d.journal" % seed)
        subprocess.run(bot_args(args, data_dir, journal, seed), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=600)
        return seed, first_batch_sizes(journal)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for seed, found in pool.map(one, seeds):
            sizes[seed] = found
    return sizes


def run_action_trial(args, workdir, index, seed, action, k):
    data_dir = os.path.join(workdir, "trial-%d" % index)
    journal = os.path.join(workdir, "trial-%d.journal" % index)
    lines = []
    game = subprocess.run(bot_args(args, data_dir, journal, seed) + ["--kill-in-action", "%s:%d" % (action, k)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    result = {"killed": game.returncode == -signal.SIGKILL, "seed": seed, "action": action, "k": k}
    if not result["killed"]:
        lines.append("the game was not killed inside %s (exit %d)" % (action, game.returncode))
    output = []
    judge(args, data_dir, {}, journal, result, lines.append, output)
    # A victory undone must not be won again at the restart's first frames.
    result["won_again"] = "enemy clans remaining = 0" in output[0]
    if result["won_again"]:
        lines.append("the restart won the game again at once")
    shutil.rmtree(data_dir, ignore_errors=True)
    return result, lines


def action_trials(args):
    workdir = tempfile.mkdtemp(prefix="clanwood_crash_actions_")
    seeds = list(range(1, args.seeds + 1))
    sizes = calibrate_actions(args, seeds, workdir)
    rng = random.Random(args.seed)
    plan = []
    for i in range(args.trials):
        action = args.in_action[i % len(args.in_action)]
        usable = [s for s in seeds if sizes[s].get(action, 0) > 0]
        if not usable:
            sys.exit("crash_trials: no bot game reaches %r" % action)
        seed = rng.choice(usable)
        plan.append((i + 1, seed, action, rng.randint(1, sizes[seed][action])))
    results, failing = [], 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(run_action_trial, args, workdir, *p) for p in plan]
        for (index, seed, action, k), future in zip(plan, futures):
            r, lines = future.result()
            results.append(r)
            if lines:
                failing += 1
                for line in lines:
                    print("trial %d (seed %d, %s after write %d): %s" % (index, seed, action, k, line))

    print("| action | writes in it (per seed) | kills | killed inside | wholly undone | wholly done "
          "| in part | acknowledged writes lost | integrity failures | restart errors | won again at restart |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |")
    for action in args.in_action:
        rs = [r for r in results if r["action"] == action]
        counts = sorted({sizes[s].get(action, 0) for s in seeds if sizes[s].get(action, 0)})
        print("| %s | %s | %d | %d | %d | %d | %d | %d | %d | %d | %d |" % (
            action, "-".join(str(c) for c in (counts[0], counts[-1])) if len(counts) > 1 else counts[0],
            len(rs), sum(r["killed"] for r in rs), sum(r["outcome"] == "undone" for r in rs),
            sum(r["outcome"] == "done" for r in rs), sum(r["outcome"] == "partial" for r in rs),
            sum(r["lost"] for r in rs), sum(not r["integrity"] for r in rs), sum(not r["restart"] for r in rs),
            sum(r["won_again"] for r in rs)))
    print("trials with any fault: %d of %d (seeds 1-%d, kill points drawn with --seed %d)" % (
        failing, len(results), args.seeds, args.seed))
    shutil.rmtree(workdir, ignore_errors=True)
    return 1 if failing else 0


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
    p.add_argument("--in-action", action="append", metavar="ACTION",
                   help="kill inside this store batch instead (repeatable), e.g. 'victory reset', "
                        "'troop purchase': the bot plays each trial from a fresh store and the game kills "
                        "itself after a drawn write of the action")
    p.add_argument("--seeds", type=int, default=8, help="with --in-action: bot games seeded 1..N")
    p.add_argument("-j", "--jobs", type=int, default=4, help="with --in-action: trials at once")
    args = p.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit("crash_trials: no game at %s (build it with scripts/play.sh --frames 1)" % args.game)
    if args.in_action:
        return action_trials(args)

    data_dir = args.keep or tempfile.mkdtemp(prefix="clanwood_crash_")
    os.makedirs(data_dir, exist_ok=True)
    rng = random.Random(args.seed)

    # Whole sessions on a store carried from run to run set the range of kill
    # moments: the quickest of three, lowered whenever a trial ends before its kill.
    calibration = os.path.join(tempfile.mkdtemp(prefix="clanwood_crash_cal_"), "data")
    os.makedirs(calibration)  # the journal is written there, and a flag's folder must exist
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
