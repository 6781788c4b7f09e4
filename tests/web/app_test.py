#!/usr/bin/env python3
"""Browser test of the page as a phone app: every screen shape, installing,
playing offline and updating, in headless Chromium.

    python3 tests/web/app_test.py --site build-web/site --out DIR [--json figures.json]
        [--skip-if-missing]

Steps: serve a copy of the site; a fresh profile with touch; open the page and
answer the consent question with a tap (which also asks for full screen and
the wake lock); at 390x844 (3x), 430x932 (3x), 768x1024 (2x) and 844x390 (3x),
with safe-area insets, take a screenshot into DIR and check the page's layout
(clanwood.layout()): every element inside the canvas and its safe area, no two
heads-up elements overlapping, and sideways only the turn-upright card over a
game paused for "landscape", which goes on once the phone is upright again;
Page.getInstallabilityErrors must list none; reload with the network cut
(Network.emulateNetworkConditions offline) and reach the game scene with the
consent choice and the wood kept; then serve a second build, visit again,
wait for "A new version is ready", tap Reload, and check that the page and the
one cache left are the second build's.
Exits 0 with a summary line, 1 with one line naming the failed step, 77 when
chromium is missing and --skip-if-missing is given.
"""
import argparse
import json
import os
import shutil
import sys
import tempfile
import time

import devtools
from browser_test import CONSENT_OPENED, SKIPPED, StepFailed, serve

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import web_site  # noqa: E402

# name, CSS width, height, device pixel ratio, safe-area insets (left, top, right, bottom) in CSS px
SHAPES = [
    ("phone-390x844", 390, 844, 3, [0, 47, 0, 34]),
    ("phone-430x932", 430, 932, 3, [0, 59, 0, 34]),
    ("tablet-768x1024", 768, 1024, 2, [0, 24, 0, 20]),
    ("sideways-844x390", 844, 390, 3, [47, 0, 47, 21]),
]
TIMEOUT = 60
SECOND_BUILD_MARK = "<!-- the second build -->"


def parse_layout(text):
    """clanwood.layout()'s lines as (path, x, y, w, h) in drawable pixels."""
    out = []
    for line in text.splitlines():
        path, *numbers = line.split("\t")
        out.append((path, *map(float, numbers)))
    return out


def layout_faults(elements, width, height, insets):
    """What is wrong with a layout: elements outside the screen or its safe
    area (a full-screen shade may cover the insets) and overlapping groups."""
    faults = []
    left, top, right, bottom = insets
    for path, x, y, w, h in elements:
        shade = path.endswith("/Shade")
        lo_x, lo_y = (0, 0) if shade else (left, top)
        hi_x, hi_y = (width, height) if shade else (width - right, height - bottom)
        if x < lo_x - 1 or y < lo_y - 1 or x + w > hi_x + 1 or y + h > hi_y + 1:
            faults.append("%s at %g,%g %gx%g leaves %gx%g (insets %s)" % (path, x, y, w, h, width, height, insets))
    paths = [e[0] for e in elements]
    groups = [e for e in elements if not any(e[0].startswith(p + "/") for p in paths)]
    covered = any(p.startswith("TurnUprightCard/") or "/GDPRFlow/Flow/" in p for p in paths)
    for i, a in enumerate(groups if not covered else []):
        for b in groups[i + 1:]:
            if a[1] + a[3] > b[1] + 1 and b[1] + b[3] > a[1] + 1 and a[2] + a[4] > b[2] + 1 and b[2] + b[4] > a[2] + 1:
                faults.append("%s overlaps %s" % (a[0], b[0]))
    return faults


class AppRun:
    def __init__(self, browser, url, served, args):
        self.b, self.url, self.served, self.args = browser, url, served, args
        self._step, self._since = "start", time.monotonic()
        self.figures = {"step_seconds": {}}

    @property
    def step(self):
        return self._step

    @step.setter
    def step(self, name):
        """Each step's wall time goes to the figures, to keep the test's time in view."""
        now = time.monotonic()
        self.figures["step_seconds"][self._step] = round(now - self._since, 1)
        self._step, self._since = name, now

    def wait(self, expression, timeout=TIMEOUT):
        try:
            return self.b.wait_for(expression, timeout)
        except devtools.PageError as e:
            state = self.b.evaluate("window.clanwood && JSON.stringify({status: clanwood.status,"
                                    " error: clanwood.error, scene: clanwood.scene(), app: clanwood.app})")
            raise StepFailed("%s; page %s" % (e, state))

    def wait_for_game(self):
        self.wait("clanwood.status === 'exited' || clanwood.scene() === 'game'")
        if self.b.evaluate("clanwood.status") == "exited":
            raise StepFailed("the game exited: %s" % self.b.evaluate("clanwood.error"))
        return self.b.evaluate("clanwood.loadedAt")

    def shape(self, width, height, ratio, insets):
        self.b.command("Emulation.setDeviceMetricsOverride",
                       {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True})
        self.b.evaluate("clanwood.app.insetsOverride = %s; true" % json.dumps(insets))
        self.b.frames(20)

    def element(self, suffix):
        """The centre of the first element whose path ends with suffix, in CSS pixels."""
        ratio = self.b.evaluate("devicePixelRatio")
        for path, x, y, w, h in parse_layout(self.b.evaluate("clanwood.layout()")):
            if path.endswith(suffix):
                return (x + w / 2) / ratio, (y + h / 2) / ratio
        raise StepFailed("no %s on screen" % suffix)

    def tap(self, x, y):
        self.b.touch_drag(x, y, x, y, 1, 5)

    def run(self):
        b = self.b
        self.step = "open the page as a phone"
        b.emulate_phone()
        b.command("Network.enable")
        b.navigate(self.url, timeout=TIMEOUT)
        self.figures["load_ms"] = self.wait_for_game()
        self.step = "answer the consent question with a tap"
        self.wait("clanwood.lines.some(l => l.includes(%s))" % json.dumps(CONSENT_OPENED))
        b.frames(30)
        self.tap(*self.element("/Flow/Card/Proceed"))
        self.wait("!clanwood.layout().includes('/GDPRFlow/Flow/')", 20)
        self.step = "full screen and the wake lock after the first tap"
        app = b.evaluate("clanwood.app")
        if not app["fullscreenAsked"]:
            raise StepFailed("the first tap did not ask for full screen: %s" % json.dumps(app))
        if app["wakeLock"] == "none":
            raise StepFailed("no wake lock was asked for: %s" % json.dumps(app))
        self.figures["wake_lock"], self.figures["orientation"] = app["wakeLock"], app["orientation"]

        for name, width, height, ratio, insets in SHAPES:
            self.step = "the layout at " + name
            self.shape(width, height, ratio, insets)
            sideways = width > height
            if sideways:
                self.wait("clanwood.pause().split(',').includes('landscape')", 10)
            b.frames(10)
            pixels = b.evaluate("[canvas.width, canvas.height]")
            if pixels != [width * ratio, height * ratio]:
                raise StepFailed("the canvas is %s drawable pixels, not the whole %dx%d screen" % (pixels, width, height))
            elements = parse_layout(b.evaluate("clanwood.layout()"))
            b.screenshot(os.path.join(self.args.out, name + ".png"))
            faults = layout_faults(elements, *pixels, [v * ratio for v in insets])
            if faults:
                raise StepFailed("; ".join(faults[:4]))
            has_card = any(e[0].startswith("TurnUprightCard/Card") for e in elements)
            if has_card != sideways:
                raise StepFailed("the turn-upright card is %s" % ("missing" if sideways else "shown upright"))
        self.step = "turn the phone upright again"
        self.shape(*SHAPES[0][1:])
        self.wait("!clanwood.pause().includes('landscape') && !clanwood.layout().includes('TurnUprightCard')", 10)

        self.step = "installability"
        self.wait("clanwood.app.worker === 'ready' || clanwood.app.worker === 'controlled'")
        errors = b.command("Page.getInstallabilityErrors").get("installabilityErrors")
        if errors:
            raise StepFailed(json.dumps(errors))

        self.step = "reload with the network cut"
        kept = self.kept(flushed=True)
        b.command("Network.emulateNetworkConditions",
                  {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        try:
            b.reload(timeout=TIMEOUT)
            self.figures["offline_reload_ms"] = self.wait_for_game()
            if self.kept() != kept:
                raise StepFailed("the progress was %s before, %s offline" % (kept, self.kept()))
        finally:
            b.command("Network.emulateNetworkConditions",
                      {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

        self.step = "a second build: the update prompt"
        first = open(os.path.join(self.served, "build.txt")).read().strip()
        second = self.second_build()
        b.navigate(self.url, timeout=TIMEOUT)  # the next visit finds the new worker
        self.wait_for_game()
        self.wait("clanwood.app.update === 'ready' && getComputedStyle(update).display !== 'none'")
        b.screenshot(os.path.join(self.args.out, "update-prompt.png"))
        if SECOND_BUILD_MARK in b.evaluate("document.documentElement.outerHTML"):
            raise StepFailed("the page runs the second build's files before the reload")
        self.step = "the prompt's Reload button"
        x, y = b.evaluate("(() => { const r = reload.getBoundingClientRect();"
                          " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        loads = b.loads
        self.tap(x, y)
        b.wait_event(lambda: b.loads > loads, "the reload into the second build", TIMEOUT)
        self.wait_for_game()
        caches = b.evaluate("caches.keys()")
        if caches != ["clanwood-" + second] or SECOND_BUILD_MARK not in b.evaluate("document.documentElement.outerHTML"):
            raise StepFailed("after the update the caches are %s (first build %s, second %s)" % (caches, first, second))
        self.figures.update(first_build=first, second_build=second)
        return self.figures

    def kept(self, flushed=False):
        """What the offline reload must keep: the consent choice and the counters
        (once they are in the browser's storage, when `flushed`)."""
        if flushed:
            # A flush of its own: the game's run back to back while it plays.
            self.b.evaluate("new Promise(done => FS.syncfs(false, () => done(true)))", timeout=TIMEOUT)
        lines = [l.split("\t") for l in self.b.evaluate("clanwood.store()").splitlines()]
        keep = ("GDPR_CHOICE_CONFIRMED", "WOOD", "GOLD", "FOOD")
        return {l[0]: l[2] for l in lines if len(l) == 3 and l[0] in keep}

    def second_build(self):
        """The served folder becomes another build: its page differs by a comment."""
        page = os.path.join(self.served, "index.html")
        with open(page) as f:
            text = f.read()
        with open(page, "w") as f:
            f.write(text.replace("</body>", SECOND_BUILD_MARK + "\n</body>"))
        return web_site.stamp(self.served, os.path.join(ROOT, "platform", "web", "sw.js"))


def main(argv):
    p = argparse.ArgumentParser(description="Browser test of the page as a phone app.")
    p.add_argument("--site", required=True)
    p.add_argument("--out", required=True, help="folder for the screenshots")
    p.add_argument("--json", help="file for the figures")
    p.add_argument("--skip-if-missing", action="store_true")
    args = p.parse_args(argv)
    if not devtools.find_browser() and args.skip_if_missing:
        print("app test skipped: chromium is not installed")
        return SKIPPED
    os.makedirs(args.out, exist_ok=True)
    served = tempfile.mkdtemp(prefix="clanwood-site-")
    shutil.copytree(args.site, served, dirs_exist_ok=True)
    server = serve(served)
    url = "http://127.0.0.1:%d/" % server.server_port
    run, started = None, time.monotonic()
    try:
        with devtools.Browser(devtools.WEBGL_FLAGS) as browser:
            run = AppRun(browser, url, served, args)
            figures = run.run()
    except (StepFailed, devtools.BrowserError, devtools.PageError, OSError) as e:
        print("app test failed at \"%s\": %s" % (run.step if run else "start the browser", e))
        for line in (run.b.console if run else [])[-20:]:
            print("  page " + line)
        return 1
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(served, ignore_errors=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=2)
            f.write("\n")
    print("app test passed in %.1f s: %d shapes, installable, offline reload to the game scene in %.0f ms,"
          " update %s -> %s, wake lock %s" % (time.monotonic() - started, len(SHAPES),
                                              figures["offline_reload_ms"], figures["first_build"],
                                              figures["second_build"], figures["wake_lock"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
