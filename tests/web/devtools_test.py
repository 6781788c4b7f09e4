#!/usr/bin/env python3
"""Tests of the DevTools client on small pages of their own (data: URLs).

    python3 tests/web/devtools_test.py

The tests that need a browser are skipped when chromium is not installed.
"""
import os
import shutil
import struct
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

HAVE_BROWSER = devtools.find_browser() is not None


def page(html):
    return "data:text/html," + urllib.parse.quote(html)


# Counts animation frames and records every touch event with the frame it came in.
# Without the viewport line a mobile page lays out 980 CSS pixels wide.
TOUCH_PAGE = page(
    "<meta name='viewport' content='width=device-width'><body style='margin:0'><script>"
    "let frame = 0; const seen = [];"
    "const tick = () => { frame++; requestAnimationFrame(tick); }; requestAnimationFrame(tick);"
    "for (const kind of ['touchstart', 'touchmove', 'touchend'])"
    " addEventListener(kind, e => { const t = e.changedTouches[0];"
    "  seen.push([e.type, t.clientX, t.clientY, frame]); }, {passive: false});"
    "</script></body>"
)


class InTempDir(unittest.TestCase):
    """Makes temporary files land in a folder of the test's own, so a test
    can see what the client leaves behind."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.saved_tempdir, tempfile.tempdir = tempfile.tempdir, self.tmp
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.addCleanup(setattr, tempfile, "tempdir", self.saved_tempdir)


class StartAndClose(InTempDir):
    def test_a_browser_that_cannot_run_fails_with_one_line_and_leaves_nothing(self):
        dead = os.path.join(self.tmp, "dead-browser")
        with open(dead, "w") as f:
            f.write("#!/bin/sh\n"
                    "echo '[1:1:ERROR:bus.cc] Failed to connect to the bus' >&2\n"
                    "echo '[1:1:FATAL:main.cc] no display' >&2\n"
                    "echo '[1:1:ERROR:bus.cc] Failed to connect to the bus' >&2\n"
                    "exit 3\n")
        os.chmod(dead, 0o755)
        cases = [
            ("clanwood-no-such-browser", "chromium is not installed (looked for "
             "clanwood-no-such-browser on PATH)"),
            (dead, "chromium exited with code 3: [1:1:FATAL:main.cc] no display"),
        ]
        for binary, message in cases:
            with self.subTest(binary=binary):
                with self.assertRaises(devtools.BrowserError) as caught:
                    devtools.Browser(binary=binary)
                self.assertEqual(str(caught.exception), message)
                self.assertEqual(os.listdir(self.tmp), ["dead-browser"])

    @unittest.skipUnless(HAVE_BROWSER, "chromium is not installed")
    def test_close_ends_the_browser_and_removes_its_profile(self):
        browser = devtools.Browser(devtools.WEBGL_FLAGS)
        process = browser._process
        self.assertEqual(browser.evaluate("6 * 7"), 42)
        browser.close()
        browser.close()
        self.assertIsNotNone(process.poll())
        self.assertEqual(os.listdir(self.tmp), [])
        with self.assertRaisesRegex(devtools.BrowserError, "the browser is closed"):
            browser.evaluate("1")


@unittest.skipUnless(HAVE_BROWSER, "chromium is not installed")
class OnAPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser(devtools.WEBGL_FLAGS)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def test_evaluate_returns_values_awaits_promises_and_raises_page_exceptions(self):
        b = self.browser
        b.navigate(page("<title>t</title>"))
        self.assertEqual(b.evaluate("({a: [1, 'two'], b: null})"), {"a": [1, "two"], "b": None})
        self.assertEqual(b.evaluate("new Promise(r => setTimeout(() => r('later'), 0))"), "later")
        for expression, text in [
            ("null.x", "TypeError: Cannot read properties of null (reading 'x')"),
            ("(() => { throw new Error('boom\\nsecond line'); })()", "Error: boom"),
            ("Promise.reject(new RangeError('no'))", "RangeError: no"),
        ]:
            with self.subTest(expression=expression):
                with self.assertRaises(devtools.PageError) as caught:
                    b.evaluate(expression)
                self.assertEqual(str(caught.exception), text)

    def test_wait_for_polls_until_true_and_names_the_last_failure(self):
        b = self.browser
        b.navigate(page("<script>let n = 0; const tick = () => { if (++n == 5) window.ready ="
                        " {n}; requestAnimationFrame(tick); }; requestAnimationFrame(tick);"
                        "</script>"))
        # window.ready is undefined at first: reading its field throws until frame 5.
        self.assertEqual(b.wait_for("ready.n", 10), 5)
        with self.assertRaises(devtools.PageError) as caught:
            b.wait_for("missing.field", 0.2)
        self.assertEqual(str(caught.exception),
                         "still not true after 0.2 s (last: ReferenceError: missing is not"
                         " defined)")
        with self.assertRaisesRegex(devtools.PageError, r"\(last: 0\)$"):
            b.wait_for("0", 0.1)

    def test_phone_touch_drag_moves_frame_by_frame_and_holds(self):
        b = self.browser
        b.emulate_phone()
        b.navigate(TOUCH_PAGE)
        self.assertEqual(b.evaluate("[innerWidth, innerHeight, devicePixelRatio,"
                                    " navigator.maxTouchPoints]"), [390, 844, 3, 5])
        b.touch_drag(100, 400, 100, 300, moves=4, hold_frames=30)
        seen = b.evaluate("seen")
        self.assertEqual([e[:3] for e in seen], [
            ["touchstart", 100, 400],
            ["touchmove", 100, 375], ["touchmove", 100, 350],
            ["touchmove", 100, 325], ["touchmove", 100, 300],
            ["touchend", 100, 300],
        ])
        frames = [e[3] for e in seen]
        self.assertTrue(all(a < b for a, b in zip(frames[:5], frames[1:5])), frames)
        self.assertGreaterEqual(frames[5] - frames[4], 30, frames)

    def test_screenshot_is_a_png_of_the_phone_screen(self):
        b = self.browser
        b.emulate_phone()
        b.navigate(page("<body style='background:#2a6'></body>"))
        path = os.path.join(tempfile.mkdtemp(), "shot.png")
        self.addCleanup(shutil.rmtree, os.path.dirname(path))
        b.screenshot(path)
        with open(path, "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", head[16:24]), (390 * 3, 844 * 3))

    def test_webgl2_is_there(self):
        b = self.browser
        b.navigate(page("<canvas></canvas>"))
        self.assertTrue(b.evaluate("!!document.querySelector('canvas').getContext('webgl2')"))


@unittest.skipUnless(HAVE_BROWSER, "chromium is not installed")
class PageEvents(unittest.TestCase):
    def test_console_exceptions_and_a_crash_are_reported(self):
        with devtools.Browser(devtools.WEBGL_FLAGS, timeout=10) as b:
            b.navigate(page("<script>console.log('hello', 3, {a: 1});"
                            "console.error('bad');"
                            "setTimeout(() => { throw new Error('late'); }, 0);</script>"))
            b.frames(2)
            self.assertEqual(b.console, ["log: hello 3 Object", "error: bad",
                                         "exception: Error: late"])
            b.command("Page.navigate", {"url": "chrome://crash"})
            with self.assertRaisesRegex(devtools.BrowserError, "^the page crashed"):
                b.evaluate("1")
            b.navigate(page("<title>back</title>"))
            self.assertEqual(b.evaluate("document.title"), "back")


if __name__ == "__main__":
    unittest.main()
