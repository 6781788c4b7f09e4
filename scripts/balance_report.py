#!/usr/bin/env python3
"""Gathers the per-seed milestones of a balance run into balance.csv and
balance.html, with charts drawn by gnuplot.

    python3 scripts/balance_report.py DIR N LIMIT_MINUTES

DIR/seeds/<seed>/milestones.csv holds each seed's milestones, as the bot
writes them with --report: start, step1..step8, clan:<name>, then victory or
stuck (its note the reason)."""
import csv
import html
import os
import subprocess
import sys

STEPS = [f"step{k}" for k in range(1, 9)]
STEP_NAMES = {
    "step1": "more than 50 wood", "step2": "the shop built", "step3": "4 gold",
    "step4": "the first plot bought", "step5": "more than 150 food", "step6": "the barracks built",
    "step7": "three troops", "step8": "the tutorial clan beaten",
}
POOLS = ["wood", "gold", "food", "troops"]


def read_seed(folder, seed):
    path = os.path.join(folder, "seeds", str(seed), "milestones.csv")
    if not os.path.isfile(path):
        return None
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def percentile(values, q):
    """Linear between the closest ranks; None for no values."""
    if not values:
        return None
    v = sorted(values)
    pos = (len(v) - 1) * q
    low = int(pos)
    high = min(low + 1, len(v) - 1)
    return v[low] + (v[high] - v[low]) * (pos - low)


def minutes(seconds):
    return "-" if seconds is None else f"{int(seconds // 60)}:{int(seconds % 60):02d}"


def seed_row(seed, rows):
    """One seed's row: its result, the time of each milestone and the pools at each."""
    row = {"seed": seed}
    if not rows:
        row.update(result="stuck", reason="no milestones: the game ended before writing its report")
        return row, []
    end = rows[-1]
    won = end["milestone"] == "victory"
    row["result"] = "win" if won else "stuck"
    row["reason"] = "" if won else (end.get("note") or "no reason given")
    clans = []
    for m in rows:
        name = m["milestone"]
        key = "end" if name in ("victory", "stuck") else name
        if name.startswith("clan:"):
            clans.append(name)
        row[f"{key}_time"] = float(m["time"])
        for pool in POOLS:
            row[f"{key}_{pool}"] = float(m[pool])
    row["troops_lost"] = int(end["troops_lost"])
    row["attempts_failed"] = int(end["attempts_failed"])
    return row, clans


def columns(clans):
    cols = ["seed", "result", "reason", "troops_lost", "attempts_failed"]
    keys = ["start"] + STEPS + clans + ["end"]
    cols += [f"{k}_time" for k in keys if k != "start"]
    for k in keys:
        cols += [f"{k}_{pool}" for pool in POOLS]
    return cols


def step_durations(rows):
    """Each step's game time from the one before (step1 from the start), over the seeds that reached it."""
    out = {}
    for k, step in enumerate(STEPS):
        before = "start" if k == 0 else STEPS[k - 1]
        out[step] = [r[f"{step}_time"] - r[f"{before}_time"] for r in rows
                     if f"{step}_time" in r and f"{before}_time" in r]
    return out


def gnuplot(folder, name, script):
    path = os.path.join(folder, name + ".gp")
    with open(path, "w") as f:
        f.write(script)
    subprocess.run(["gnuplot", path], check=True, cwd=folder)


def histogram(folder, name, title, values, limit_minutes):
    """A histogram of game times in minutes, with the median and the 10th and 90th percentiles marked."""
    data = os.path.join(folder, name + ".dat")
    with open(data, "w") as f:
        for v in values:
            f.write(f"{v / 60:.4f}\n")
    p10, p50, p90 = (percentile(values, q) for q in (0.1, 0.5, 0.9))
    low = min(values) / 60 if values else 0
    top = max(values) / 60 if values else limit_minutes
    width = max((top - low) / 15, 0.1)
    low = max(0.0, width * (low // width) - width)
    marks = ""
    for label, p, height in (("p10", p10, 0.95), ("median", p50, 0.88), ("p90", p90, 0.81)):
        if p is not None:
            marks += (f"set arrow from {p / 60:.3f}, graph 0 to {p / 60:.3f}, graph 1 nohead lw 2 "
                      f"dt {1 if label == 'median' else 2} lc rgb '#c0392b'\n"
                      f"set label '{label} {minutes(p)}' at {p / 60:.3f}, graph {height} offset 0.5,0 "
                      f"tc rgb '#c0392b'\n")
    plot = (f"plot '{name}.dat' using (bin($1)):(1.0) smooth frequency with boxes lc rgb '#2c7fb8' notitle"
            if values else "plot 1/0 notitle")
    gnuplot(folder, name, f"""set terminal pngcairo size 900,450 font 'DejaVu Sans,10' noenhanced
set output '{name}.png'
set title "{title} ({len(values)} seeds)"
set xlabel 'game time (minutes)'
set ylabel 'seeds'
set style fill solid 0.6 border -1
set boxwidth {width * 0.9:.4f}
set yrange [0:*]
set offsets 0, 0, graph 0.25, 0
set xrange [{low:.3f}:{top + 2 * width:.3f}]
set grid ytics
width = {width:.4f}
bin(x) = width * floor(x / width) + width / 2
{marks}{plot}
""")


def slowest_chart(folder, durations):
    data = os.path.join(folder, "steps.dat")
    with open(data, "w") as f:
        for k, step in enumerate(STEPS):
            d = durations[step]
            f.write(f"{k} \"{step}\" {(percentile(d, 0.5) or 0):.3f} {(percentile(d, 0.1) or 0):.3f} "
                    f"{(percentile(d, 0.9) or 0):.3f}\n")
    gnuplot(folder, "steps", """set terminal pngcairo size 900,450 font 'DejaVu Sans,10' noenhanced
set output 'steps.png'
set title 'Game time of each tutorial step: median, bars from the 10th to the 90th percentile'
set ylabel 'seconds'
set style fill solid 0.6 border -1
set boxwidth 0.6
set yrange [0:*]
set xrange [-0.6:7.6]
set grid ytics
plot 'steps.dat' using 1:3:xtic(2) with boxes lc rgb '#2e8b57' notitle, \\
     '' using 1:3:4:5 with yerrorbars lc rgb '#333333' pt -1 notitle
""")


def write_html(folder, rows, durations, stats, limit):
    wins = sum(1 for r in rows if r["result"] == "win")
    slow_step = max(STEPS, key=lambda s: percentile(durations[s], 0.5) or 0)
    lines = [
        "<!doctype html><html><head><meta charset='utf-8'><title>Clanwood balance run</title>",
        "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
        "td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}td.l{text-align:left}</style>",
        "</head><body>",
        f"<h1>Balance run: {len(rows)} seeds, {wins} won, {len(rows) - wins} stuck</h1>",
        f"<p>Each seed played by the bot headless with {limit} minutes of game time to win.</p>",
        "<table><tr><th></th><th>median</th><th>10th percentile</th><th>90th percentile</th><th>seeds</th></tr>",
    ]
    for label, values in stats:
        lines.append(f"<tr><td class='l'>{label}</td><td>{minutes(percentile(values, 0.5))}</td>"
                     f"<td>{minutes(percentile(values, 0.1))}</td><td>{minutes(percentile(values, 0.9))}</td>"
                     f"<td>{len(values)}</td></tr>")
    lines.append("</table>")
    lines.append(f"<p>Slowest step: <b>{slow_step} ({STEP_NAMES[slow_step]})</b>, median "
                 f"{minutes(percentile(durations[slow_step], 0.5))} of game time.</p>")
    for png, alt in (("tutorial.png", "the tutorial's end"), ("victory.png", "the victory"),
                     ("steps.png", "each tutorial step")):
        lines.append(f'<p><img src="{png}" alt="{html.escape(alt)}"></p>')
    lines.append("<h2>Seeds</h2><table><tr><th>seed</th><th>result</th><th>tutorial done</th>"
                 "<th>victory</th><th>troops lost</th><th>attempts failed</th><th>reason</th></tr>")
    for r in rows:
        lines.append(f"<tr><td>{r['seed']}</td><td>{r['result']}</td><td>{minutes(r.get('step8_time'))}</td>"
                     f"<td>{minutes(r.get('end_time') if r['result'] == 'win' else None)}</td>"
                     f"<td>{r.get('troops_lost', '-')}</td><td>{r.get('attempts_failed', '-')}</td>"
                     f"<td class='l'>{html.escape(r.get('reason', ''))}</td></tr>")
    lines.append("</table></body></html>")
    with open(os.path.join(folder, "balance.html"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return wins, slow_step


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: balance_report.py DIR N LIMIT_MINUTES")
    folder, count, limit = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rows, clans = [], []
    for seed in range(1, count + 1):
        row, seen = seed_row(seed, read_seed(folder, seed))
        rows.append(row)
        clans += [c for c in seen if c not in clans]
    cols = columns(clans)
    with open(os.path.join(folder, "balance.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=cols, restval="", extrasaction="ignore")
        w.writeheader()
        for r in rows:
            w.writerow({k: (f"{v:g}" if isinstance(v, float) else v) for k, v in r.items()})
    tutorial = [r["step8_time"] for r in rows if "step8_time" in r]
    victory = [r["end_time"] for r in rows if r["result"] == "win"]
    durations = step_durations(rows)
    histogram(folder, "tutorial", "The tutorial's end", tutorial, limit)
    histogram(folder, "victory", "The victory", victory, limit)
    slowest_chart(folder, durations)
    wins, slow = write_html(folder, rows, durations, [("tutorial done", tutorial), ("victory", victory)], limit)
    print(f"balance: {wins} of {len(rows)} seeds won; tutorial done median {minutes(percentile(tutorial, 0.5))}, "
          f"victory median {minutes(percentile(victory, 0.5))} (p10 {minutes(percentile(victory, 0.1))}, "
          f"p90 {minutes(percentile(victory, 0.9))}); slowest step {slow} ({STEP_NAMES[slow]})")
    for r in rows:
        if r["result"] != "win":
            print(f"balance: seed {r['seed']} stuck: {r['reason']}")


if __name__ == "__main__":
    main()
