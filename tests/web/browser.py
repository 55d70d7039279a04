"""Headless Chromium driven over the DevTools protocol, headless Firefox ESR over WebDriver
BiDi and WebKitGTK over WebDriver, and the page's server beside each, for the browser
version's end-to-end tests and benchmark. Each page starts its own server on a free port
(serve.py, or a plain static server that sends no headers of its own) and its own browser,
and stops both when closed."""

import base64
import io
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

import websocket
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "platform", "display", "web", "serve.py")
DEADLINE = 30.0  # seconds; generous, for busy machines

# The protocol's modifier bits.
ALT, CTRL, META, SHIFT = 1, 2, 4, 8


def wait_for(condition, what, deadline=DEADLINE, interval=0.05):
    """Polls until condition() gives something true and returns it."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


def stop(process):
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no chromium found: run scripts/install-deps web")


class Picture:
    """A canvas read back: RGBA rows."""

    def __init__(self, width, height, rgba):
        self.width, self.height, self.rgba = width, height, rgba

    def pixel(self, x, y):
        offset = (y * self.width + x) * 4
        return tuple(self.rgba[offset:offset + 3])

    def rows(self, top, bottom):
        return self.rgba[top * self.width * 4:(bottom + 1) * self.width * 4]


def serve(site, plain=False, port=0, answers=None):
    """A server of the folder on `port` (0: a free one) and its address: serve.py, or with
    `plain` Python's own static server, which sends no isolation or caching headers. Given a
    list as `answers`, serve.py adds to it (path, status, body's bytes) for each answer."""
    if plain:
        command = [sys.executable, "-u", "-m", "http.server", str(port), "--bind", "127.0.0.1",
                   "--directory", site]
    else:
        command = [sys.executable, SERVE, site, str(port)] + (["--log"] if answers is not None
                                                              else [])
    server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True)
    line = server.stdout.readline()
    match = re.search(r"http://127\.0\.0\.1:\d+/", line)
    if not match:
        stop(server)
        raise RuntimeError("the server did not start: " + line)
    threading.Thread(target=drain, args=(server.stdout, answers), daemon=True).start()
    return server, match.group(0)


def drain(stream, answers=None):
    with stream:
        for line in stream:
            parts = line.split()
            if answers is not None and len(parts) == 3:
                answers.append((parts[0], int(parts[1]), int(parts[2])))


def launch(command, pattern, what):
    """Starts a browser and returns it and the address its stderr says it listens on."""
    browser = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        line = browser.stderr.readline()
        if not line:
            break
        found = re.search(pattern, line)
        if found:
            # The rest of its chatter is drained so that it never blocks on a full pipe.
            threading.Thread(target=drain, args=(browser.stderr,), daemon=True).start()
            return browser, found.group(1)
    stop(browser)
    raise RuntimeError(what + " did not open its remote port")


class BrowserPage:
    """What every browser's page asks of the page, through evaluate(), their calls over the
    socket (failure() and heard() say what a protocol's answers and events look like), and
    their ending."""

    def offline(self):
        """The host goes away, as when the network does."""
        stop(self.server)

    def serve_again(self, site):
        """The host comes back on the same address, serving `site`."""
        stop(self.server)
        port = int(re.search(r":(\d+)/", self.url).group(1))
        self.server, url = serve(site, self.plain, port, self.answers)
        assert url == self.url, url

    def reload(self, by_browser=False):
        """The page's own reload, or with `by_browser` the browser's reload button where the
        protocol has one that goes through the service worker, and the new document's first
        answer: a document of the old page must not answer."""
        self.evaluate("window.varnokOldDocument = true")
        if by_browser:
            self.reload_button()
        else:
            self.evaluate("setTimeout(() => location.reload(), 0)")

        def reloaded():
            try:
                return self.evaluate("window.varnokOldDocument === undefined && "
                                     "document.readyState === 'complete'")
            except (RuntimeError, OSError):
                return False
        wait_for(reloaded, "the reload's new document", deadline=60)

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                failed = self.failure(message)
                if failed:
                    raise RuntimeError("%s: %s" % (method, failed))
                return message.get("result", {})
            self.heard(message)

    def close(self):
        if self.socket is not None:
            try:
                self.socket.close()
            except Exception:
                pass
        stop(self.browser)
        stop(self.server)
        shutil.rmtree(self.profile, ignore_errors=True)

    def screenshot(self, path=None):
        """The viewport at device resolution, as a picture; kept at `path` if one is given."""
        data = base64.b64decode(self.png())
        if path is not None:
            with open(path, "wb") as shot:
                shot.write(data)
        return Image.open(io.BytesIO(data)).convert("RGB")

    def status(self):
        return self.evaluate("window.varnok ? JSON.stringify(window.varnok) : null")

    # The page reads a window's canvas where it is drawn, on the page or in its compositing
    # worker (window.varnok.pixels): its size and the RGBA bytes of some of its rows.
    def canvas(self, title):
        """The canvas's size and whether it is shown, or None when there is no such canvas."""
        return self.evaluate("""(async () => {
            const c = document.querySelector('canvas[data-window=%s]');
            if (!c) return null;
            const box = c.getBoundingClientRect();
            const p = await window.varnok.pixels(c, 0, 0);
            if (!p) return null;
            return {width: p.width, height: p.height, left: box.left, top: box.top,
                    right: box.right, bottom: box.bottom,
                    shown: c.offsetParent !== null && getComputedStyle(c).visibility !== 'hidden'};
        })()""" % json.dumps(title))

    def picture(self, title):
        data = self.evaluate("""(async () => {
            const c = document.querySelector('canvas[data-window=%s]');
            if (!c) return null;
            const p = await window.varnok.pixels(c);
            if (!p) return null;
            const d = p.data;
            let s = '';
            for (let i = 0; i < d.length; i += 0x8000)
                s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
            return [p.width, p.height, btoa(s)];
        })()""" % json.dumps(title))
        if data is None:
            return None
        return Picture(data[0], data[1], base64.b64decode(data[2]))

    def digest(self, title, top=0):
        """A checksum of the canvas's rows from `top` (in game pixels) down, computed in the
        page: cheap to poll at any scale."""
        return self.evaluate("""(async () => {
            const c = document.querySelector('canvas[data-window=%s]');
            if (!c) return null;
            const p = await window.varnok.pixels(c, %d * window.varnok.scale);
            if (!p) return null;
            const d = new Uint32Array(p.data.buffer);
            let h = 0;
            for (let i = 0; i < d.length; i++) h = (Math.imul(h, 31) + d[i]) | 0;
            return h;
        })()""" % (json.dumps(title), top))


class Page(BrowserPage):
    def __init__(self, site, width=1024, height=768, scale=1, plain=False, phone=None,
                 answers=None):
        """`phone`: (width, height, ratio) of a touch screen the page is shown on; `answers`
        see serve()."""
        self.answers = answers
        self.server = self.browser = self.socket = None
        self.profile = tempfile.mkdtemp(prefix="varnok-chromium-")
        self.events = []
        self.next_id = 0
        try:
            self._start(site, width, height, scale, plain, phone)
        except BaseException:
            self.close()
            raise

    def _start(self, site, width, height, scale, plain, phone):
        self.plain = plain
        self.server, self.url = serve(site, plain, answers=self.answers)
        self.browser, endpoint = launch(
            [chromium(), "--headless", "--no-sandbox", "--no-first-run", "--mute-audio",
             "--disable-extensions", "--disable-background-networking",
             "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
             "--window-size=%d,%d" % (width, height),
             "--force-device-scale-factor=%g" % scale, "about:blank"],
            r"DevTools listening on (ws://[^\s]+)", "chromium")
        port = re.search(r":(\d+)/", endpoint).group(1)
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"],
                                                  timeout=DEADLINE, suppress_origin=True)
        self.call("Runtime.enable")
        self.call("Page.enable")
        if phone is not None:
            self.call("Emulation.setDeviceMetricsOverride", width=phone[0], height=phone[1],
                      deviceScaleFactor=phone[2], mobile=True)
            self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def browser_pid(self):
        return self.browser.pid

    @staticmethod
    def failure(message):
        return message.get("error")

    def heard(self, message):
        self.events.append(message)

    def evaluate(self, expression):
        # A page that reloads (on its own, or as a test asked) takes the question again.
        end = time.monotonic() + DEADLINE
        while True:
            try:
                result = self.call("Runtime.evaluate", expression=expression,
                                   returnByValue=True, awaitPromise=True)
                break
            except RuntimeError as error:
                if "navigated" not in str(error) or time.monotonic() > end:
                    raise
                time.sleep(0.1)
        if "exceptionDetails" in result:
            raise RuntimeError("in the page: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def console(self):
        """What the page wrote to its console so far, one string per call."""
        lines = []
        for event in self.events:
            if event.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in event["params"]["args"]))
        return lines

    def open(self, path=""):
        self.call("Page.navigate", url=self.url + path)

    def key(self, key, code, modifiers=0, text=None):
        """A press and release as the browser's own keyboard would give them."""
        params = {"key": key, "code": code, "modifiers": modifiers}
        if text is not None:
            params.update(text=text, unmodifiedText=text)
        self.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", **params)
        params.pop("text", None)
        params.pop("unmodifiedText", None)
        self.call("Input.dispatchKeyEvent", type="keyUp", **params)

    def click(self, x, y):
        """A left click at (x, y) of the page."""
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1, buttons=1 if kind == "mousePressed" else 0)

    def reload_button(self):
        # The protocol's Page.reload passes by the service worker: the page's own reload.
        self.evaluate("setTimeout(() => location.reload(), 0)")

    def double_click(self, x, y):
        self.click(x, y)
        self.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left",
                  clickCount=2, buttons=1)
        self.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left",
                  clickCount=2, buttons=0)

    def mouse(self, kind, x, y, buttons=0):
        """One mouse event: "mousePressed", "mouseMoved" (with the buttons held) or
        "mouseReleased", with the left button."""
        params = {"type": kind, "x": x, "y": y, "buttons": buttons}
        if kind != "mouseMoved":
            params.update(button="left", clickCount=1)
        self.call("Input.dispatchMouseEvent", **params)

    def tap(self, x, y):
        """A finger's touch and lift at (x, y) of the page."""
        point = [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def png(self):
        return self.call("Page.captureScreenshot", format="png")["data"]


def firefox():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no firefox found: run scripts/install-deps web")


# A fresh profile: no first-run pages, and every address but this machine's sent to a port
# that answers nothing, so the browser's own background calls go nowhere.
FIREFOX_PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.proxy.no_proxies_on": "127.0.0.1, localhost",
}

# WebDriver's codes for the keys that type nothing.
FIREFOX_KEYS = {ALT: "\ue00a", CTRL: "\ue009", SHIFT: "\ue008", META: "\ue03d"}
NAMED_KEYS = {"Tab": "\ue004", "Enter": "\ue007", "Escape": "\ue00c", "Backspace": "\ue003"}


class WebDriverInput:
    """Keys and clicks as WebDriver's input actions, for the browsers it drives; perform()
    sends them."""

    def key(self, key, code, modifiers=0, text=None):
        """A press and release of `key`, the modifiers held around it (`code` and `text`
        follow from the key here)."""
        held = [value for bit, value in FIREFOX_KEYS.items() if modifiers & bit]
        key = NAMED_KEYS.get(key, key)
        actions = ([{"type": "keyDown", "value": v} for v in held] +
                   [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}] +
                   [{"type": "keyUp", "value": v} for v in reversed(held)])
        self.perform([{"type": "key", "id": "keyboard", "actions": actions}])

    def clicks(self, x, y, count):
        actions = [{"type": "pointerMove", "x": int(round(x)), "y": int(round(y)),
                    "origin": "viewport", "duration": 0}]
        for _ in range(count):
            actions += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        self.perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                       "actions": actions}])

    def click(self, x, y):
        self.clicks(x, y, 1)

    def double_click(self, x, y):
        self.clicks(x, y, 2)


class FirefoxPage(WebDriverInput, BrowserPage):
    """Headless Firefox ESR over WebDriver BiDi, which it serves itself on
    --remote-debugging-port (Debian has no separate driver)."""

    def __init__(self, site, width=1024, height=768, plain=False, answers=None):
        self.answers = answers
        self.server = self.browser = self.socket = None
        self.profile = tempfile.mkdtemp(prefix="varnok-firefox-")
        self.next_id = 0
        self.logs = []
        try:
            self._start(site, width, height, plain)
        except BaseException:
            self.close()
            raise

    def _start(self, site, width, height, plain):
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in FIREFOX_PREFS.items():
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.plain = plain
        self.server, self.url = serve(site, plain, answers=self.answers)
        self.browser, endpoint = launch(
            [firefox(), "--headless", "--no-remote", "--profile", self.profile,
             "--width=%d" % width, "--height=%d" % height, "--remote-debugging-port", "0",
             "about:blank"],
            r"WebDriver BiDi listening on (ws://[^\s]+)", "firefox")
        self.socket = websocket.create_connection(endpoint + "/session", timeout=DEADLINE,
                                                  suppress_origin=True)
        self.call("session.new", capabilities={})
        self.call("session.subscribe", events=["log.entryAdded"])
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]

    def browser_pid(self):
        return self.browser.pid

    @staticmethod
    def failure(message):
        if message.get("type") == "error":
            return "%s %s" % (message.get("error"), message.get("message"))
        return None

    def heard(self, message):
        if message.get("method") == "log.entryAdded":
            self.logs.append(message["params"].get("text", ""))

    def evaluate(self, expression):
        result = self.call("script.evaluate", target={"context": self.context},
                           awaitPromise=True, resultOwnership="none",
                           expression="Promise.resolve(%s).then((v) => JSON.stringify("
                                      "v === undefined ? null : v))" % expression)
        if result.get("type") != "success":
            raise RuntimeError("in the page: %s" % result.get("exceptionDetails"))
        return json.loads(result["result"]["value"])

    def console(self):
        return list(self.logs)

    def open(self, path=""):
        self.call("browsingContext.navigate", context=self.context, url=self.url + path,
                  wait="complete")

    def perform(self, actions):
        self.call("input.performActions", context=self.context, actions=actions)

    def png(self):
        return self.call("browsingContext.captureScreenshot", context=self.context)["data"]

    def reload_button(self):
        self.call("browsingContext.reload", context=self.context, wait="none")


def minibrowser():
    """WebKitGTK's MiniBrowser, which WebKitWebDriver starts with --automation."""
    found = subprocess.run(["dpkg", "-L", "libwebkit2gtk-4.1-0"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True).stdout.split()
    path = next((p for p in found if p.endswith("/MiniBrowser")), None)
    if path is None or shutil.which("WebKitWebDriver") is None:
        raise RuntimeError("no WebKitGTK driver found: run scripts/install-deps web")
    return path


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebKitPage(WebDriverInput, BrowserPage):
    """WebKitGTK's MiniBrowser on an X server of its own, driven by WebKitWebDriver over
    WebDriver's HTTP protocol. It offers SharedArrayBuffer to an isolated page only with
    JavaScriptCore's own option, as Safari does by itself."""

    def __init__(self, site, width=1024, height=768, plain=False, answers=None, threads=True):
        """Without `threads`, as WebKitGTK starts by default: no SharedArrayBuffer."""
        self.answers = answers
        self.threads = threads
        self.server = self.browser = self.socket = self.display = self.session = None
        self.profile = tempfile.mkdtemp(prefix="varnok-webkit-")
        try:
            self._start(site, width, height, plain)
        except BaseException:
            self.close()
            raise

    def _start(self, site, width, height, plain):
        binary = minibrowser()
        ready, told = os.pipe()
        self.display = subprocess.Popen(
            ["Xvfb", "-displayfd", str(told), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[told], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(told)
        with os.fdopen(ready) as answer:
            number = answer.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start: run scripts/install-deps web")
        self.plain = plain
        self.server, self.url = serve(site, plain, answers=self.answers)
        port = free_port()
        environment = dict(os.environ, DISPLAY=":" + number, XDG_CACHE_HOME=self.profile,
                           XDG_DATA_HOME=self.profile, HOME=self.profile)
        environment.pop("JSC_useSharedArrayBuffer", None)
        if self.threads:
            environment["JSC_useSharedArrayBuffer"] = "1"
        self.browser = subprocess.Popen(["WebKitWebDriver", "--port=%d" % port], env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.driver = "http://127.0.0.1:%d" % port
        options = {"binary": binary, "args": ["--automation"]}
        self.session = wait_for(lambda: self._session(options), "WebKitWebDriver to answer")
        self.request("POST", "/window/rect", {"width": width, "height": height})

    def _session(self, options):
        try:
            return self.request("POST", "", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": options}}}, session=False)["sessionId"]
        except OSError:
            return None

    def request(self, method, path, body=None, session=True):
        address = self.driver + "/session" + ("/" + self.session if session else "") + path
        data = json.dumps(body).encode() if body is not None else None
        message = urllib.request.Request(address, method=method, data=data,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(message, timeout=DEADLINE * 2) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as error:
            raise RuntimeError("%s %s: %s" % (method, path, error.read()[:500])) from None

    def close(self):
        if self.session is not None:
            try:
                self.request("DELETE", "")
            except Exception:
                pass
        stop(self.browser)
        stop(self.display)
        stop(self.server)
        shutil.rmtree(self.profile, ignore_errors=True)

    def browser_pid(self):
        return self.browser.pid

    def evaluate(self, expression):
        return json.loads(self.request("POST", "/execute/sync", {
            "script": "return Promise.resolve(eval(arguments[0])).then((v) => "
                      "JSON.stringify(v === undefined ? null : v))", "args": [expression]}))

    def console(self):
        return []

    def open(self, path=""):
        self.request("POST", "/url", {"url": self.url + path})

    def perform(self, actions):
        self.request("POST", "/actions", {"actions": actions})

    def png(self):
        return self.request("GET", "/screenshot")

    def reload_button(self):
        self.request("POST", "/refresh", {})
