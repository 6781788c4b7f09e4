"""A small DevTools-protocol client for driving headless Chromium from tests.

It talks to the browser over --remote-debugging-pipe: the browser reads
commands on its file descriptor 3 and writes replies and events on 4, each a
JSON message ended by a NUL byte, so nothing beyond Python's standard library
is needed.

    with Browser(WEBGL_FLAGS) as browser:
        browser.emulate_phone()
        browser.navigate("http://127.0.0.1:8000/index.html")
        print(browser.evaluate("document.title"))

Every wait has a deadline and waits on the browser: on a reply, on an event,
or on a Promise the page resolves after animation frames. Failures raise
BrowserError (the browser is missing, died or did not answer) or PageError
(the page threw), each with a one-line message.
"""
import base64
import contextlib
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

# The flags that give headless Chromium a WebGL2 context with no GPU: ANGLE
# on SwiftShader, the software Vulkan device Debian's chromium ships. Without
# the second flag the browser still falls back to it, but warns that the
# fallback is deprecated.
WEBGL_FLAGS = ("--use-angle=swiftshader", "--enable-unsafe-swiftshader")

# The names Debian's and other distributions' packages install the browser as.
BROWSER_NAMES = ("chromium", "chromium-browser")

# The phone the tests emulate, in CSS pixels.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
PHONE_TOUCH_POINTS = 5

# Seconds a command waits for its reply unless told otherwise.
COMMAND_TIMEOUT = 30
# Seconds the browser gets to close after Browser.close before it is killed.
CLOSE_GRACE = 5
# Lines of the page's console kept for failure reports.
CONSOLE_KEPT = 200


class BrowserError(Exception):
    """The browser is missing, died, refused a command or did not answer."""


class PageError(Exception):
    """Script evaluated in the page threw; the message is the exception's text."""


def find_browser(binary=None):
    """The path of the browser to run, or None when none is installed."""
    if binary:
        return shutil.which(binary)
    for name in BROWSER_NAMES:
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One headless browser with a fresh profile, attached to its page."""

    def __init__(self, flags=(), binary=None, timeout=COMMAND_TIMEOUT):
        path = find_browser(binary)
        if not path:
            raise BrowserError(
                "chromium is not installed (looked for %s on PATH)"
                % ", ".join([binary] if binary else BROWSER_NAMES)
            )
        self.timeout = timeout
        self.console = []  # "level: text" lines from the page, oldest first
        self.loads = 0  # Page.loadEventFired events seen
        self._next_id = 0
        self._replies = {}
        self._buffer = b""
        self._session = None
        self._crashed = False
        self._profile = tempfile.mkdtemp(prefix="clanwood-browser-")
        self._log_path = os.path.join(self._profile, "browser.log")
        self._process = None
        try:
            self._start(path, flags)
            self._attach()
        except BaseException:
            self.close()
            raise

    # -- lifetime ---------------------------------------------------------

    def _start(self, path, flags):
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        args = ["--headless", "--remote-debugging-pipe"]
        args += ["--user-data-dir=" + os.path.join(self._profile, "profile")]
        args += ["--no-first-run", "--no-default-browser-check", "--mute-audio"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # the browser refuses to run as root otherwise
        args += list(flags) + ["about:blank"]
        # The browser reads commands on its descriptor 3 and writes on 4. The
        # pipes go to a shell as its input and output, which it moves there.
        shell = 'exec "$@" 3<&0 4>&1 </dev/null >&2'
        try:
            with open(self._log_path, "wb") as log:
                self._process = subprocess.Popen(
                    ["/bin/sh", "-c", shell, "sh", path] + args,
                    stdin=to_browser_read,
                    stdout=from_browser_write,
                    stderr=log,
                )
        finally:
            os.close(to_browser_read)
            os.close(from_browser_write)

    def close(self):
        """Asks the browser to close, kills it after a grace period, and
        removes the profile. Safe to call more than once."""
        process, self._process = self._process, None
        if process and process.poll() is None:
            try:
                message = {"id": 0, "method": "Browser.close"}  # no reply is awaited
                os.write(self._to_browser, json.dumps(message).encode() + b"\0")
            except OSError:
                pass  # a browser that stopped reading is killed below
            try:
                process.wait(timeout=CLOSE_GRACE)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        for fd in ("_to_browser", "_from_browser"):
            if getattr(self, fd, None) is not None:
                os.close(getattr(self, fd))
                setattr(self, fd, None)
        if self._profile:
            shutil.rmtree(self._profile, ignore_errors=True)
            self._profile = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _attach(self):
        targets = self.command("Target.getTargets", session=False)["targetInfos"]
        pages = [t["targetId"] for t in targets if t["type"] == "page"]
        if pages:
            target = pages[0]
        else:
            target = self.command("Target.createTarget", {"url": "about:blank"}, session=False)
            target = target["targetId"]
        attached = self.command(
            "Target.attachToTarget", {"targetId": target, "flatten": True}, session=False
        )
        self._session = attached["sessionId"]
        self.command("Page.enable")
        self.command("Runtime.enable")
        self.command("Inspector.enable")  # reports a crash of the page's renderer

    # -- messages ---------------------------------------------------------

    def _send(self, method, params=None, session=True):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self._session:
            message["sessionId"] = self._session
        data = json.dumps(message).encode() + b"\0"
        try:
            while data:
                data = data[os.write(self._to_browser, data) :]
        except BrokenPipeError:
            raise BrowserError(self._death()) from None
        return self._next_id

    def command(self, method, params=None, session=True, timeout=None):
        """Sends a command (to the page's session unless session is False) and
        returns its result; raises BrowserError on an error reply or when no
        reply comes within timeout seconds."""
        if not self._process:
            raise BrowserError("the browser is closed")
        self._check_page()
        wanted = self._send(method, params, session)
        seconds = self.timeout if timeout is None else timeout
        deadline = time.monotonic() + seconds
        while wanted not in self._replies:
            self._check_page()
            if not self._read(deadline):
                raise BrowserError("no reply to %s within %g s" % (method, seconds))
        reply = self._replies.pop(wanted)
        if "error" in reply:
            raise BrowserError("%s failed: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def wait_event(self, predicate, what, timeout=None):
        """Reads messages until predicate() holds; raises BrowserError naming
        what was awaited when it does not within timeout seconds."""
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
        while not predicate():
            self._check_page()
            if not self._read(deadline):
                raise BrowserError("timed out waiting for %s" % what)

    def _check_page(self):
        if self._crashed:
            last = (" after: " + self.console[-1]) if self.console else ""
            raise BrowserError("the page crashed" + last)

    def _read(self, deadline):
        """Reads what the browser has sent, waiting until deadline at most;
        False when the deadline passed with nothing read."""
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([self._from_browser], [], [], left)
        if not ready:
            return False
        chunk = os.read(self._from_browser, 1 << 16)
        if not chunk:
            raise BrowserError(self._death())
        self._buffer += chunk
        *messages, self._buffer = self._buffer.split(b"\0")
        for raw in messages:
            self._dispatch(json.loads(raw))
        return True

    def _death(self):
        """The one-line report of a browser that closed its pipe."""
        try:
            code = self._process.wait(timeout=CLOSE_GRACE)
        except subprocess.TimeoutExpired:
            code = None
        lines = []
        try:
            with open(self._log_path, errors="replace") as log:
                lines = [line.strip() for line in log if line.strip()]
        except OSError:
            pass
        # The browser's log is mostly harmless complaints (no D-Bus here); a
        # fatal line says best why it stopped.
        fatal = [line for line in lines if "FATAL" in line or "ERROR" not in line]
        last = (fatal or lines or ["no output"])[-1]
        if code is None:
            status = "closed its pipe"
        elif code < 0:
            status = "was killed by signal %d" % -code
        else:
            status = "exited with code %d" % code
        return "chromium %s: %s" % (status, last)

    def _dispatch(self, message):
        if "id" in message:
            self._replies[message["id"]] = message
            return
        method, params = message.get("method"), message.get("params", {})
        if method == "Page.loadEventFired":
            self.loads += 1
        elif method == "Inspector.targetCrashed":
            self._crashed = True
        elif method == "Runtime.consoleAPICalled":
            text = " ".join(_remote_text(arg) for arg in params.get("args", []))
            self._log("%s: %s" % (params.get("type", "log"), text))
        elif method == "Runtime.exceptionThrown":
            self._log("exception: " + _exception_text(params["exceptionDetails"]))

    def _log(self, line):
        self.console.append(line)
        del self.console[:-CONSOLE_KEPT]

    # -- helpers ----------------------------------------------------------

    def emulate_phone(self):
        """Makes the page a phone: 390 x 844 CSS pixels at 3x, touch input."""
        self.command("Emulation.setDeviceMetricsOverride", PHONE)
        self.command(
            "Emulation.setTouchEmulationEnabled",
            {"enabled": True, "maxTouchPoints": PHONE_TOUCH_POINTS},
        )

    def navigate(self, url, timeout=None):
        """Opens url and waits for its load event; a crashed page comes back."""
        loads = self.loads
        self._crashed = False
        result = self.command("Page.navigate", {"url": url}, timeout=timeout)
        if result.get("errorText"):
            raise BrowserError("cannot open %s: %s" % (url, result["errorText"]))
        self.wait_event(lambda: self.loads > loads, "the load of " + url, timeout)

    def reload(self, timeout=None):
        """Reloads the page and waits for its load event."""
        loads = self.loads
        self.command("Page.reload", timeout=timeout)
        self.wait_event(lambda: self.loads > loads, "the reloaded page's load", timeout)

    def evaluate(self, expression, timeout=None):
        """The value of a script expression in the page, awaited when it is a
        Promise; raises PageError with the exception's text when it throws."""
        result = self.command(
            "Runtime.evaluate",
            {"expression": expression, "awaitPromise": True, "returnByValue": True},
            timeout=timeout,
        )
        if "exceptionDetails" in result:
            raise PageError(_exception_text(result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout):
        """Evaluates expression on every animation frame until it is truthy
        and returns that value; raises PageError when it is not within
        timeout seconds, naming the last value or exception seen. Exceptions
        count as falsy, so the expression may read objects the page has yet
        to make."""
        script = (
            "(async () => {"
            " const deadline = performance.now() + %d; let last = 'nothing';"
            " for (;;) {"
            "  try { const value = (%s); if (value) return {value};"
            "   last = JSON.stringify(value) ?? String(value); }"
            "  catch (e) { last = String(e); }"
            "  if (performance.now() >= deadline) return {timedOut: true, last};"
            "  await new Promise(resolve => requestAnimationFrame(resolve));"
            " }"
            "})()" % (timeout * 1000, expression)
        )
        result = self.evaluate(script, timeout=timeout + COMMAND_TIMEOUT)
        if result.get("timedOut"):
            raise PageError("still not true after %g s (last: %s)" % (timeout, result["last"]))
        return result["value"]

    def frames(self, count):
        """Waits for count of the page's animation frames."""
        self.evaluate(
            "new Promise(resolve => { let left = %d;"
            " const tick = () => --left > 0 ? requestAnimationFrame(tick) : resolve();"
            " requestAnimationFrame(tick); })" % max(count, 1),
            timeout=self.timeout + count / 10,
        )

    def touch_drag(self, x0, y0, x1, y1, moves, hold_frames, hold_until=None, timeout=None):
        """Puts a finger down at (x0, y0) CSS pixels, moves it to (x1, y1) in
        moves steps, one animation frame apart, holds it there for
        hold_frames animation frames (or, given hold_until, until that
        expression is true, raising PageError after timeout seconds), then
        lifts it."""

        def touch(kind, x=None, y=None):
            points = [] if x is None else [{"x": x, "y": y, "id": 0}]
            self.command("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

        touch("touchStart", x0, y0)
        for step in range(1, moves + 1):
            self.frames(1)
            t = step / moves
            touch("touchMove", x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)
        try:
            if hold_until:
                self.wait_for(hold_until, timeout or self.timeout)
            elif hold_frames > 0:
                self.frames(hold_frames)
        finally:
            touch("touchEnd")

    @contextlib.contextmanager
    def second_page(self, url):
        """Opens url in another tab of the same browser (the same profile and
        storage); inside the block every command goes to that tab, which is
        closed after it."""
        target = self.command("Target.createTarget", {"url": url}, session=False)["targetId"]
        first = self._session
        try:
            self._session = self.command(
                "Target.attachToTarget", {"targetId": target, "flatten": True}, session=False
            )["sessionId"]
            self.command("Runtime.enable")
            yield
        finally:
            self._session = first
            self.command("Target.closeTarget", {"targetId": target}, session=False)

    def screenshot(self, path):
        """Writes a PNG of the page's viewport to path."""
        data = self.command("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


def _remote_text(value):
    """The text a console argument prints as."""
    if "value" in value:
        return str(value["value"])
    return value.get("description", value.get("type", "?"))


def _exception_text(details):
    """One line for an exception: its description's first line, else the text."""
    exception = details.get("exception", {})
    text = exception.get("description") or details.get("text") or "exception"
    return text.splitlines()[0]
