#!/usr/bin/env python3
"""The web build against the native one, on this machine, in one run.

  simulation  the bot plays the same seeded game to victory headless, in
              headless chromium (WebAssembly) and natively, the two taking
              turns for --rounds rounds so both see the same machine; the
              figure is wall time per simulated frame (the median of the
              rounds), and their ratio
  download    what a phone downloads (every file of the site: the page, its
              script, the service worker, the manifest, the icons, the module
              and the package), compressed with gzip -9 as a server would send it
  load        from opening the page to the game scene being active, with a
              fresh profile, with the files already cached (a reload), and
              reloaded with the network cut (the service worker's copy)

Usage: browser_bench.py --site DIR --native PATH [--seed N] [--rounds N] [--json PATH]
"""

import argparse
import gzip
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import browser_test  # noqa: E402
import devtools  # noqa: E402

SITE_FILES = browser_test.SITE_FILES
# The bot's last line: "autoplay: 19:40 every clan beaten: victory".
VICTORY = re.compile(r"autoplay: (\d+):(\d\d) every clan beaten: victory")
FRAME_TIME = 1 / 60  # the headless frame time both runs step


def simulated_frames(lines):
    for line in lines:
        m = VICTORY.search(line)
        if m:
            return round((int(m.group(1)) * 60 + int(m.group(2))) / FRAME_TIME)
    return None


def native_run(native, seed):
    data = tempfile.mkdtemp(prefix="clanwood-bench-")
    try:
        started = time.perf_counter()
        run = subprocess.run([native, "--headless", "--autoplay", "--seed", str(seed), "--data-dir", data],
                             capture_output=True, text=True, check=False)
        seconds = time.perf_counter() - started
    finally:
        shutil.rmtree(data, ignore_errors=True)
    frames = simulated_frames(run.stdout.splitlines() + run.stderr.splitlines())
    if run.returncode != 0 or not frames:
        sys.exit("browser bench: the native bot run failed (exit %d)" % run.returncode)
    return seconds, frames


def bench_page(site, seed):
    """A copy of the site whose page runs the bot headless and times it."""
    folder = tempfile.mkdtemp(prefix="clanwood-bench-site-")
    for name in SITE_FILES[1:]:
        os.symlink(os.path.join(os.path.abspath(site), name), os.path.join(folder, name))
    with open(os.path.join(folder, "bench.html"), "w") as page:
        page.write("""<!doctype html><meta charset="utf-8"><title>bench</title>
<script>
  window.bench = {lines: [], done: false};
  var Module = {
    arguments: ["--headless", "--autoplay", "--seed", "%d"],
    print: (t) => bench.lines.push(t), printErr: (t) => bench.lines.push(t),
    preRun: [() => { bench.started = performance.now(); }],
    onExit: (code) => { bench.ms = performance.now() - bench.started; bench.code = code; bench.done = true; },
  };
</script><script src="clanwood.js"></script>""" % seed)
    return folder


def browser_run(browser, url):
    browser.navigate(url)
    result = browser.wait_for("window.bench && bench.done && bench", 600)
    frames = simulated_frames(result["lines"])
    if result["code"] != 0 or not frames:
        sys.exit("browser bench: the bot run in the browser failed (exit %s)" % result["code"])
    return result["ms"] / 1000, frames


def load_times(browser, url):
    browser.emulate_phone()
    browser.command("Network.enable")
    figures = []
    for step in ("fresh", "reload", "offline"):
        if step == "fresh":
            browser.navigate(url)
        elif step == "reload":
            browser.reload()
        else:
            # Once the service worker holds the build, the network is cut.
            browser.wait_for("clanwood.app.worker === 'ready' || clanwood.app.worker === 'controlled'", 60)
            browser.command("Network.emulateNetworkConditions",
                            {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            browser.reload()
        figures.append(browser.wait_for("window.clanwood && clanwood.scene() === 'game' && clanwood.loadedAt", 60))
    return figures


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--seed", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=3, help="native and browser runs, taking turns")
    parser.add_argument("--json")
    args = parser.parse_args(argv)

    sizes = {}
    for name in sorted(f for f in os.listdir(args.site) if f != "build.txt"):
        with open(os.path.join(args.site, name), "rb") as f:
            raw = f.read()
        sizes[name] = (len(raw), len(gzip.compress(raw, 9)))
    download = sum(z for _, z in sizes.values())

    bench_site = bench_page(args.site, args.seed)
    servers = [browser_test.serve(args.site), browser_test.serve(bench_site)]
    native_times, web_times = [], []
    try:
        with devtools.Browser(devtools.WEBGL_FLAGS) as browser:
            for _ in range(max(args.rounds, 1)):
                native_s, native_frames = native_run(args.native, args.seed)
                native_times.append(native_s / native_frames)
                web_s, web_frames = browser_run(
                    browser, "http://127.0.0.1:%d/bench.html" % servers[1].server_address[1])
                web_times.append(web_s / web_frames)
        with devtools.Browser(devtools.WEBGL_FLAGS) as browser:
            fresh_ms, cached_ms, offline_ms = load_times(
                browser, "http://127.0.0.1:%d/index.html" % servers[0].server_address[1])
    finally:
        for server in servers:
            server.shutdown()
        shutil.rmtree(bench_site, ignore_errors=True)

    native_us = statistics.median(native_times) * 1e6
    web_us = statistics.median(web_times) * 1e6
    print("simulation: browser %.0f us/frame, native %.0f us/frame (%d frames, medians of %d rounds"
          " taking turns): %.2fx (goal 2x)"
          % (web_us, native_us, native_frames, len(native_times), web_us / native_us))
    for name, (raw, packed) in sizes.items():
        print("download: %-14s %9d bytes, %9d gzip -9" % (name, raw, packed))
    print("download: %.2f MB compressed (goal 8 MB)" % (download / 1e6))
    print("load to the game scene: %.0f ms fresh, %.0f ms reloaded (goal 3000 ms)" % (fresh_ms, cached_ms))
    print("load to the game scene offline, from the service worker's copy: %.0f ms (goal 1500 ms)" % offline_ms)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"browserFrameMicroseconds": web_us, "nativeFrameMicroseconds": native_us,
                       "ratio": web_us / native_us, "downloadBytes": download,
                       "files": sizes, "loadMs": fresh_ms, "reloadMs": cached_ms,
                       "offlineReloadMs": offline_ms, "rounds": len(native_times)}, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
