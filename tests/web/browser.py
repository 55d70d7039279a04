"""Headless Chromium driven over the DevTools protocol, and the page's server beside it, for
the browser version's end-to-end tests and benchmark. Each Page starts its own server on a
free port and its own browser, and stops both when closed."""

import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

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
    """A canvas read back with getImageData: RGBA rows."""

    def __init__(self, width, height, rgba):
        self.width, self.height, self.rgba = width, height, rgba

    def pixel(self, x, y):
        offset = (y * self.width + x) * 4
        return tuple(self.rgba[offset:offset + 3])

    def rows(self, top, bottom):
        return self.rgba[top * self.width * 4:(bottom + 1) * self.width * 4]


class Page:
    def __init__(self, site, width=1024, height=768, scale=1):
        self.server = self.browser = self.socket = None
        self.profile = tempfile.mkdtemp(prefix="varnok-chromium-")
        self.events = []
        self.next_id = 0
        try:
            self._start(site, width, height, scale)
        except BaseException:
            self.close()
            raise

    def _start(self, site, width, height, scale):
        self.server = subprocess.Popen([sys.executable, SERVE, site], stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, text=True)
        line = self.server.stdout.readline()
        match = re.search(r"http://127\.0\.0\.1:\d+/", line)
        if not match:
            raise RuntimeError("the server did not start: " + line)
        self.url = match.group(0)
        self.browser = subprocess.Popen(
            [chromium(), "--headless", "--no-sandbox", "--no-first-run", "--mute-audio",
             "--disable-extensions", "--disable-background-networking",
             "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
             "--window-size=%d,%d" % (width, height),
             "--force-device-scale-factor=%g" % scale, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        endpoint = None
        end = time.monotonic() + DEADLINE
        while endpoint is None and time.monotonic() < end:
            line = self.browser.stderr.readline()
            if not line:
                raise RuntimeError("chromium ended before it listened")
            found = re.search(r"DevTools listening on (ws://[^\s]+)", line)
            if found:
                endpoint = found.group(1)
        if endpoint is None:
            raise RuntimeError("chromium did not open its DevTools port")
        # The rest of its chatter is drained so that it never blocks on a full pipe.
        self.browser.stderr = None
        port = re.search(r":(\d+)/", endpoint).group(1)
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"],
                                                  timeout=DEADLINE, suppress_origin=True)
        self.call("Runtime.enable")
        self.call("Page.enable")

    def browser_pid(self):
        return self.browser.pid

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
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

    def status(self):
        return self.evaluate("window.varnok ? JSON.stringify(window.varnok) : null")

    def canvas(self, title):
        """The canvas's size and whether it is shown, or None when there is no such canvas."""
        return self.evaluate("""(() => {
            const c = document.querySelector('canvas[data-window=%s]');
            if (!c) return null;
            const box = c.getBoundingClientRect();
            return {width: c.width, height: c.height, left: box.left, top: box.top,
                    shown: c.offsetParent !== null && getComputedStyle(c).visibility !== 'hidden'};
        })()""" % json.dumps(title))

    def picture(self, title):
        data = self.evaluate("""(() => {
            const c = document.querySelector('canvas[data-window=%s]');
            if (!c) return null;
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 0x8000)
                s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
            return [c.width, c.height, btoa(s)];
        })()""" % json.dumps(title))
        if data is None:
            return None
        return Picture(data[0], data[1], base64.b64decode(data[2]))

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

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as shot:
            shot.write(base64.b64decode(data))
        return path

    def close(self):
        if self.socket is not None:
            try:
                self.socket.close()
            except Exception:
                pass
        stop(self.browser)
        stop(self.server)
        shutil.rmtree(self.profile, ignore_errors=True)
