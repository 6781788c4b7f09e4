#!/usr/bin/env python3
"""Browser test of the web build's sound: the page's audio context waits
for the first tap (the browser's autoplay rule), runs after it, and is
suspended while the page is hidden.

    python3 tests/web/audio_test.py --site build-web/site [--skip-if-missing]

The test serves the site folder on 127.0.0.1 itself and reads the audio
context's state through the page: a script that runs before the page's own
keeps every AudioContext the page makes in window.__audioContexts.
Exits 0 with a summary line, 1 with one line naming the failed step (and the
page's last console lines), 2 on a bad flag, and 77 when chromium is missing
and --skip-if-missing is given.
"""
import argparse
import json
import sys

import devtools
from browser_test import SKIPPED, StepFailed, serve

CONSOLE_SHOWN = 20
TIMEOUT = 60
# Chromium's own rule for pages, stated so that no build of it lets sound
# start before a tap.
AUTOPLAY_FLAGS = ("--autoplay-policy=document-user-activation-required",)

KEEP_CONTEXTS = """(() => {
  const Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  window.__audioContexts = [];
  class Kept extends Base {
    constructor(...args) { super(...args); window.__audioContexts.push(this); }
  }
  window.AudioContext = Kept;
  window.webkitAudioContext = Kept;
})();"""
# The states of the page's audio contexts, e.g. "running".
STATES = "(window.__audioContexts || []).map(c => c.state).join(',')"
# The page as the browser shows it, hidden or shown, with the event it sends.
SHOW = """((hidden) => {
  Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
  Object.defineProperty(document, 'visibilityState', {configurable: true,
                        get: () => hidden ? 'hidden' : 'visible'});
  document.dispatchEvent(new Event('visibilitychange'));
  return true;
})(%s)"""


def wait_state(browser, state):
    """Waits until the page has one audio context, in `state`."""
    try:
        browser.wait_for("%s === %s" % (STATES, json.dumps(state)), TIMEOUT)
    except devtools.PageError:
        raise StepFailed("the audio contexts are [%s], not [%s]" % (browser.evaluate(STATES), state))


def run(browser, url):
    steps = []
    step = lambda name: steps.append(name)  # noqa: E731 (the failure names the last one)
    try:
        step("open the page")
        browser.emulate_phone()
        browser.command("Page.addScriptToEvaluateOnNewDocument", {"source": KEEP_CONTEXTS})
        browser.navigate(url, timeout=TIMEOUT)
        browser.wait_for("window.clanwood && clanwood.scene() === 'game'", TIMEOUT)
        browser.frames(30)
        step("before any tap the sound waits")
        wait_state(browser, "suspended")
        step("the first tap starts it")
        width, height = browser.evaluate("[innerWidth, innerHeight]")
        browser.touch_drag(width / 2, height * 0.6, width / 2, height * 0.6, 1, 2)
        wait_state(browser, "running")
        step("a hidden page is silent")
        browser.evaluate(SHOW % "true")
        wait_state(browser, "suspended")
        step("shown again, the sound goes on")
        browser.evaluate(SHOW % "false")
        wait_state(browser, "running")
    except (devtools.PageError, StepFailed) as e:
        raise StepFailed("%s: %s" % (steps[-1], e))


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--site", required=True, help="the web build's site folder")
    p.add_argument("--chromium", help="the browser's path (default: found on PATH)")
    p.add_argument("--skip-if-missing", action="store_true")
    args = p.parse_args(argv)
    if not devtools.find_browser(args.chromium) and args.skip_if_missing:
        print("audio test skipped: chromium is not installed")
        return SKIPPED
    server = serve(args.site)
    url = "http://127.0.0.1:%d/index.html" % server.server_port
    browser = None
    try:
        with devtools.Browser(list(devtools.WEBGL_FLAGS) + list(AUTOPLAY_FLAGS), args.chromium) as browser:
            run(browser, url)
    except (StepFailed, devtools.BrowserError, devtools.PageError, OSError) as e:
        print("audio test failed at %s" % e)
        for line in (browser.console if browser else [])[-CONSOLE_SHOWN:]:
            print("  page " + line)
        return 1
    finally:
        server.shutdown()
        server.server_close()
    print("audio test passed: the sound waited for the first tap, ran after it and stopped while hidden")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
