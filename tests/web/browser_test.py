#!/usr/bin/env python3
"""Browser test of the web build: plays the page in headless Chromium as a
phone and checks that the game loads, walks, earns wood and keeps it across a
reload.

    python3 tests/web/browser_test.py --site build-web/site [--screenshot shot.png]
        [--json figures.json] [--skip-if-missing]

The site folder holds index.html, clanwood.js, clanwood.wasm and
clanwood.data; the test serves it on 127.0.0.1 itself. The page offers
window.clanwood: status, scene(), store() (lines key<TAB>kind<TAB>value),
inspect(path), frames(), loadedAt (performance.now() when the game scene first
became active), error, flushed() (nothing waiting to be written to the
browser's storage) and sync() (a promise kept once every write so far is in
the browser's storage).

Steps: a fresh profile; phone emulation and touch; open the page and wait for
the game scene; tap the consent question's proceed button once it opens; read
the wood and the player's position; drag a finger up the screen and hold it;
check that the player moved; wait for the wood to rise (playing the further
drags, if any, while it has not); wait until the wood stays put and sync the
store; reload; wait for the game scene; check that the wood is what it
was; open the page in a second tab, which must wait for the first; lose the
WebGL context and get it back; write the screenshot (drawn on the restored
context).
Exits 0 with a summary line, 1 with one line naming the failed step (and the
page's last console lines), 2 on a bad flag, and 77 when chromium is missing
and --skip-if-missing is given.
"""
import argparse
import functools
import http.server
import json
import os
import re
import sys
import threading
import time

import devtools

SITE_FILES = ("index.html", "clanwood.js", "clanwood.wasm", "clanwood.data")
# x0, y0, x1, y1 as viewport fractions; the most frames the finger is held
DEFAULT_DRAG = [0.5, 0.6, 0.5, 0.5, 900]
CONSOLE_SHOWN = 20
SKIPPED = 77

# "  position: [x,y,z] (world [x,y,z])" in the inspector's dump of an object.
POSITION_LINE = re.compile(r"^\s*position:\s*\[([^\]]*)\]", re.MULTILINE)
# A first start asks for consent before play; the console says when it opens.
CONSENT_OPENED = "first time choice"
CONSENT_PROCEED = "/Flow/Card/Proceed"  # its proceed button's path, found in the page's layout
WALK = 5.4  # from the start to the foot of the tree straight ahead (5.7 away)
STEADY_FRAMES = 60  # the wood must stay put this long before the reload


class StepFailed(Exception):
    """A step saw something other than what it checks for."""


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the site folder, WebAssembly with its own type, logging nothing."""

    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
    }

    def log_message(self, format, *args):
        pass


def serve(site):
    """A server for the site folder on a free port of 127.0.0.1, running in a
    thread of its own."""
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def drag_list(text):
    """The --drags value: a JSON list of [x0, y0, x1, y1, holdFrames]."""
    try:
        drags = json.loads(text)
    except ValueError as e:
        raise argparse.ArgumentTypeError("not JSON: %s" % e)
    well_formed = isinstance(drags, list) and drags
    for drag in drags if well_formed else []:
        numbers = isinstance(drag, list) and len(drag) == 5
        numbers = numbers and all(isinstance(v, (int, float)) for v in drag)
        if not numbers or not all(0 <= v <= 1 for v in drag[:4]) or drag[4] < 0:
            well_formed = False
    if not well_formed:
        raise argparse.ArgumentTypeError(
            "want a non-empty list of [x0, y0, x1, y1, holdFrames] with x and y in 0..1"
            " and holdFrames not negative"
        )
    return drags


def fraction_pair(text):
    try:
        x, y = (float(v) for v in text.split(","))
    except ValueError:
        raise argparse.ArgumentTypeError("takes x,y as viewport fractions, not %r" % text)
    if not (0 <= x <= 1 and 0 <= y <= 1):
        raise argparse.ArgumentTypeError("takes fractions from 0 to 1, not %r" % text)
    return [x, y]


def positive(text):
    value = float(text)
    if value <= 0:
        raise argparse.ArgumentTypeError("must be above 0, not %s" % text)
    return value


def parse_args(argv):
    p = argparse.ArgumentParser(description="Browser test of the web build.")
    p.add_argument("--site", required=True, help="folder with index.html and the game's files")
    p.add_argument("--scene-name", default="game", help="the game scene's name")
    p.add_argument("--wood-key", default="WOOD", help="the store key of the wood count")
    p.add_argument("--player", default="Player", help="the player's path for inspect()")
    p.add_argument("--drags", type=drag_list, default=[DEFAULT_DRAG],
                   help="JSON list of [x0, y0, x1, y1, holdFrames] in viewport fractions")
    p.add_argument("--moves", type=int, default=5, help="finger moves from start to end")
    p.add_argument("--walk", type=positive, default=WALK,
                   help="units the player walks before the finger lifts (to the first tree)")
    p.add_argument("--consent-tap", type=fraction_pair,
                   help="x,y of the consent panel's proceed button, as viewport fractions"
                        " (default: where the page's layout shows it)")
    p.add_argument("--load-timeout", type=positive, default=60, help="seconds for the game scene")
    p.add_argument("--wood-timeout", type=positive, default=60, help="seconds for wood to rise")
    p.add_argument("--flush-timeout", type=positive, default=30,
                   help="seconds for the wood to stay put and the flush")
    p.add_argument("--screenshot", help="PNG of the reloaded page")
    p.add_argument("--json", help="file for the figures (load times, wood)")
    p.add_argument("--chromium", help="browser to run (default: chromium on PATH)")
    p.add_argument("--chromium-flag", action="append", default=[],
                   help="another browser flag (repeatable)")
    p.add_argument("--skip-if-missing", action="store_true",
                   help="exit 77 when chromium is not installed")
    args = p.parse_args(argv)
    if args.moves < 1:
        p.error("--moves must be 1 or more")
    missing = [f for f in SITE_FILES if not os.path.isfile(os.path.join(args.site, f))]
    if missing:
        p.error("--site %s lacks %s" % (args.site, ", ".join(missing)))
    return args


class Run:
    """One run of the test's steps on one browser, keeping what it measured."""

    def __init__(self, browser, url, args):
        self.browser = browser
        self.url = url
        self.args = args
        self.step = "start the browser"
        key = json.dumps(args.wood_key)
        # The wood as a number, read from the store's dump in the page: 0 when
        # the key is absent, an exception naming the entry when it is no number.
        self.wood_js = (
            "(() => { const line = clanwood.store().split('\\n')"
            ".find(l => l.split('\\t')[0] === %s);"
            " if (line === undefined) return 0;"
            " const [, , text] = line.split('\\t'); const value = Number(text);"
            " if (text === undefined || text.trim() === '' || !Number.isFinite(value))"
            "  throw new Error('the store holds ' + JSON.stringify(line) + ', not a number');"
            " return value; })()" % key
        )
        self.figures = {}

    def run(self):
        b, a = self.browser, self.args
        self.step = "emulate a phone"
        b.emulate_phone()
        self.step = "open " + self.url
        b.navigate(self.url, timeout=a.load_timeout)
        self.figures["load_ms"] = self.wait_for_game()

        width, height = b.evaluate("[innerWidth, innerHeight]")
        self.step = "answer the consent question"
        self.wait("clanwood.lines.some(l => l.includes(%s))" % json.dumps(CONSENT_OPENED), a.load_timeout)
        b.frames(30)  # the panel fades in before its buttons take a tap
        x, y = a.consent_tap if a.consent_tap else self.proceed_button(width, height)
        b.touch_drag(x * width, y * height, x * width, y * height, 1, 5)
        b.frames(10)

        self.step = "read the wood"
        wood_start = self.wood()
        self.step = "inspect " + a.player
        position = self.position()

        first, *further = a.drags
        rise = "%s > %r" % (self.wood_js, wood_start)
        self.step = "drag %s" % json.dumps(first)
        self.drag(first, width, height, rise)
        self.step = "check that the player moved"
        moved = self.position()
        if moved == position:
            raise StepFailed("%s stayed at %s" % (a.player, _triple(position)))

        for drag in further:
            if b.evaluate(rise):
                break
            self.step = "drag %s" % json.dumps(drag)
            self.drag(drag, width, height, rise)
        self.step = "wait for %s to rise above %g" % (a.wood_key, wood_start)
        self.wait(rise, a.wood_timeout)

        self.step = "wait for the wood to stay put and the store's flush"
        # Once the wood has not changed for a while (the player has stopped
        # chopping), it is read and the page's storage synced: the flush that
        # answers holds every write made before the read.
        deadline = time.monotonic() + a.flush_timeout
        synced = "(() => { const wood = %s; return clanwood.sync().then(ok => ok && [wood]); })()"
        while True:
            earlier = self.wood()
            b.frames(STEADY_FRAMES)
            answer = b.evaluate(synced % self.wood_js, timeout=a.flush_timeout)
            if not answer:
                raise StepFailed("the page's storage could not be written")
            (wood_before,) = answer
            if wood_before == earlier:
                break
            if time.monotonic() > deadline:
                raise StepFailed("the wood still changes (%g, then %g)" % (earlier, wood_before))

        self.step = "reload"
        b.reload(timeout=a.load_timeout)
        self.figures["reload_ms"] = self.wait_for_game()
        self.step = "check %s after the reload" % a.wood_key
        wood_after = self.wood()
        if wood_after != wood_before:
            raise StepFailed("%g before the reload, %g after" % (wood_before, wood_after))

        self.step = "open the game in a second tab"
        # One page at a time plays on the browser's storage; the second waits.
        with b.second_page(self.url):
            state = self.wait("window.clanwood && clanwood.status !== 'loading' && clanwood.status",
                              a.load_timeout)
        if state != "busy":
            raise StepFailed("the second tab's game is %s; it must wait for the first" % json.dumps(state))
        ran = b.evaluate("clanwood.frames()")
        self.wait("clanwood.frames() > %d" % (ran + 10), a.load_timeout)

        self.step = "lose the WebGL context and get it back"
        # As a phone's browser may do to a page in the background: the game
        # waits while it is gone, and draws again once it is back.
        b.evaluate("window.loseContext = document.getElementById('canvas').getContext('webgl2')"
                   ".getExtension('WEBGL_lose_context'); loseContext.loseContext(); true")
        b.frames(10)
        waited = b.evaluate("clanwood.frames()")
        b.frames(10)
        if b.evaluate("clanwood.frames()") != waited:
            raise StepFailed("the game ran frames without its context")
        b.evaluate("loseContext.restoreContext(); true")
        self.wait("clanwood.frames() > %d && clanwood.lines.some(l => l.includes('context is back'))"
                  % (waited + 30), a.load_timeout)

        if a.screenshot:
            self.step = "screenshot to " + a.screenshot
            b.frames(30)  # the reloaded scene's first frames fade in
            b.screenshot(a.screenshot)
        self.figures.update(wood_start=wood_start, wood_before_reload=wood_before,
                            wood_after_reload=wood_after)
        return self.figures

    def proceed_button(self, width, height):
        """The consent panel's proceed button's centre as viewport fractions, from the page's layout."""
        ratio = self.browser.evaluate("devicePixelRatio")
        for line in self.browser.evaluate("clanwood.layout()").splitlines():
            path, x, y, w, h = line.split("\t")
            if path.endswith(CONSENT_PROCEED):
                return ((float(x) + float(w) / 2) / ratio / width, (float(y) + float(h) / 2) / ratio / height)
        raise StepFailed("the consent panel shows no %s button" % CONSENT_PROCEED)

    def keep_failed_screen(self):
        """What the page showed when a step failed, beside the screenshot's path."""
        if not self.args.screenshot:
            return
        path = os.path.splitext(self.args.screenshot)[0] + "-failed.png"
        try:
            self.browser.screenshot(path)
            self.browser.console.append("note: the page at the failure is in " + path)
        except (devtools.BrowserError, devtools.PageError, OSError):
            pass

    def wait_for_game(self):
        """Waits for the game scene; returns the page's load time in ms."""
        self.step = "wait for the %s scene" % self.args.scene_name
        # A game that stopped ends the wait at once, with its error.
        self.wait("clanwood.status === 'exited' || clanwood.scene() === %s"
                  % json.dumps(self.args.scene_name), self.args.load_timeout)
        if self.browser.evaluate("clanwood.status") == "exited":
            raise StepFailed("the game exited: %s" % self.browser.evaluate("clanwood.error"))
        loaded = self.browser.evaluate("clanwood.loadedAt")
        if not isinstance(loaded, (int, float)):
            raise StepFailed("clanwood.loadedAt is %s in the %s scene"
                             % (json.dumps(loaded), self.args.scene_name))
        return loaded

    def wait(self, expression, timeout):
        """wait_for, with the page's own state in the message when it fails."""
        try:
            return self.browser.wait_for(expression, timeout)
        except devtools.PageError as e:
            state = self.browser.evaluate(
                "typeof clanwood === 'undefined' ? 'clanwood is not defined' :"
                " JSON.stringify({status: clanwood.status, error: clanwood.error})"
            )
            raise StepFailed("%s; page: %s" % (e, state))

    def wood(self):
        return self.browser.evaluate(self.wood_js)

    def position(self):
        dump = self.browser.evaluate("clanwood.inspect(%s)" % json.dumps(self.args.player))
        match = POSITION_LINE.search(dump if isinstance(dump, str) else "")
        try:
            return tuple(float(v) for v in match.group(1).split(","))
        except (AttributeError, ValueError):
            first = (dump if isinstance(dump, str) else json.dumps(dump)).strip()
            raise StepFailed("no position in the dump: %s" % first.splitlines()[:3])

    def drag(self, drag, width, height, rise):
        """One drag; the finger is held until the wood rose, the player walked
        --walk units or holdFrames of the game's frames passed. The game steps
        the real time, so how far a frame walks depends on the machine: the
        distance, not a frame count, stops the player in the first tree's
        reach, where it chops while it stands."""
        x0, y0, x1, y1, hold = drag
        start = self.position()
        # The player's walk since the finger went down, from the inspector's dump.
        walked = (
            "(() => { const m = /position:\\s*\\[([^\\]]*)\\]/.exec(clanwood.inspect(%s));"
            " const p = m ? m[1].split(',').map(Number) : %s;"
            " return Math.hypot(p[0] - %r, p[2] - %r); })()"
            % (json.dumps(self.args.player), json.dumps(list(start)), start[0], start[2])
        )
        until = "(%s) || %s >= %r || clanwood.frames() >= %d" % (
            rise, walked, self.args.walk, self.browser.evaluate("clanwood.frames()") + int(hold))
        self.browser.touch_drag(x0 * width, y0 * height, x1 * width, y1 * height, self.args.moves, 0,
                                hold_until=until, timeout=self.args.wood_timeout)


def _triple(values):
    return "(%s)" % ", ".join("%g" % v for v in values)


def main(argv):
    args = parse_args(argv)
    flags = list(devtools.WEBGL_FLAGS) + args.chromium_flag
    if not devtools.find_browser(args.chromium) and args.skip_if_missing:
        print("browser test skipped: chromium is not installed")
        return SKIPPED
    server = serve(args.site)
    url = "http://127.0.0.1:%d/index.html" % server.server_port
    run = None
    started = time.monotonic()
    try:
        with devtools.Browser(flags, args.chromium) as browser:
            run = Run(browser, url, args)
            try:
                figures = run.run()
            except (StepFailed, devtools.PageError):
                run.keep_failed_screen()
                raise
            if args.json:
                run.step = "write the figures to " + args.json
                with open(args.json, "w") as f:
                    json.dump(figures, f, indent=2)
                    f.write("\n")
    except (StepFailed, devtools.BrowserError, devtools.PageError, OSError) as e:
        step = run.step if run else "start the browser"
        print("browser test failed at \"%s\": %s" % (step, e))
        for line in (run.browser.console if run else [])[-CONSOLE_SHOWN:]:
            print("  page " + line)
        return 1
    finally:
        server.shutdown()
        server.server_close()
    print("browser test passed in %.1f s: game scene after %.0f ms (%.0f ms after the reload),"
          " %s %g -> %g, %g after the reload"
          % (time.monotonic() - started, figures["load_ms"], figures["reload_ms"], args.wood_key,
             figures["wood_start"], figures["wood_before_reload"], figures["wood_after_reload"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
