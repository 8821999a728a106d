"""Headless Chromium driven through its DevTools protocol, for the tests and the benchmark of the
web page: a local server for the site folder, a browser with a profile of its own, and a page
whose canvas, input and files a test can reach.

    with Site(site_dir) as site, Browser() as browser:
        page = browser.open(site.url)
        page.wait_for_first_frame()
        page.click_screen(30, 30)
"""

import base64
import functools
import http.server
import itertools
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

SCREEN_WIDTH, SCREEN_HEIGHT = 320, 200
WINDOW = (1280, 800)


class Site:
    """The site folder served on 127.0.0.1 at a free port."""

    def __init__(self, directory):
        handler = functools.partial(_QuietHandler, directory=directory)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.server.shutdown()
        self.server.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


class ProtocolError(Exception):
    pass


class Browser:
    """A headless Chromium with a new profile, removed again at the end."""

    def __init__(self, profile=None):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="pixmint-chromium-")
        self.process = None
        self.socket = None
        self.ids = itertools.count(1)
        self.events = []
        self.replies = {}  # answers that came while another was awaited

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *_):
        self.stop()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def start(self):
        command = [
            os.environ.get("PIXMINT_CHROMIUM", "chromium"),
            "--headless", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-extensions", "--mute-audio", "--password-store=basic",
            "--disable-dev-shm-usage",  # containers often give /dev/shm only 64 MB
            "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
            "--window-size=%d,%d" % WINDOW, "about:blank",
        ]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")  # Chromium refuses to run as root otherwise
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while True:
            if os.path.exists(port_file):
                with open(port_file) as port:
                    lines = port.read().split("\n")
                if len(lines) >= 2 and lines[1]:
                    break
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("chromium did not start")
            time.sleep(0.02)
        url = "ws://127.0.0.1:%s%s" % (lines[0], lines[1])
        self.socket = websocket.create_connection(url, suppress_origin=True, timeout=60)

    def stop(self):
        if self.socket is not None:
            try:
                self.call("Browser.close")
            except Exception:
                pass
            self.socket.close()
            self.socket = None
        if self.process is not None:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    def call(self, method, session=None, **params):
        return self.reply(self.send(method, session, **params))

    def send(self, method, session=None, **params):
        """Sends a command without waiting for its answer; gives what reply() waits for."""
        message_id = next(self.ids)
        message = {"id": message_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        return message_id, method

    def reply(self, sent):
        message_id, method = sent
        while True:
            if message_id in self.replies:
                reply = self.replies.pop(message_id)
                if "error" in reply:
                    raise ProtocolError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.take_message()

    def take_message(self):
        message = json.loads(self.socket.recv())
        if "id" in message:
            self.replies[message["id"]] = message
        elif "method" in message:
            self.events.append(message)

    def wait_for_event(self, method, timeout=30):
        """The first event of that name not yet taken, waiting for it when none came yet."""
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event["method"] == method:
                    self.events.remove(event)
                    return event
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no " + method)
            self.socket.settimeout(left)
            try:
                self.take_message()
            finally:
                self.socket.settimeout(60)

    def open(self, url, before_load=None):
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = Page(self, session, target)
        page.call("Page.enable")
        page.call("Runtime.enable")
        if before_load:
            page.call("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        page.call("Page.navigate", url=url)
        return page


class Page:
    """One tab: its script, its canvas and the user's input on the emulated screen."""

    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target
        self.closed = False

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def send(self, method, **params):
        return self.browser.send(method, self.session, **params)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise ProtocolError("%s: %s" % (expression[:80], result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_until(self, expression, timeout=20, await_promise=False):
        deadline = time.monotonic() + timeout
        while not self.evaluate(expression, await_promise):
            if time.monotonic() > deadline:
                raise TimeoutError("not so: " + expression)
            time.sleep(0.02)

    def wait_for_first_frame(self, timeout=20):
        self.wait_until("typeof Module == 'object' && !!Module.firstFrameAt", timeout)

    def close_without_asking(self):
        """Closes the tab as a crash or a killed browser would: the page is not asked."""
        self.browser.call("Target.closeTarget", targetId=self.target)
        self.closed = True

    def leave(self, method, **params):
        """Sends a command that leaves the page (Page.navigate) and gives the dialog the page
        opens to ask first, if it does; then the command waits until the dialog is answered
        (answer_dialog)."""
        self.leaving = self.send(method, **params)
        browser = self.browser
        while self.leaving[0] not in browser.replies:
            for event in browser.events:
                if event["method"] == "Page.javascriptDialogOpening":
                    browser.events.remove(event)
                    return event["params"]
            browser.take_message()
        browser.reply(self.leaving)
        return None

    def answer_dialog(self, leave):
        self.call("Page.handleJavaScriptDialog", accept=leave)
        self.browser.reply(self.leaving)

    def reload(self, timeout=20):
        """Loads the page again, as following a link to it does, and waits for the new page's
        first frame; raises when the page asks first whether to leave. (Chromium's own
        Page.reload and Page.close leave without asking the page.)"""
        self.evaluate("window.pixmintBeforeReload = true")
        dialog = self.leave("Page.navigate", url=self.evaluate("location.href"))
        if dialog is not None:
            self.answer_dialog(True)
            raise AssertionError("the page asked before the reload: %s" % dialog)
        self.wait_until("!window.pixmintBeforeReload && typeof Module == 'object' &&"
                        " !!Module.firstFrameAt", timeout)

    # The placement of the 320 × 200 screen on the canvas, as the frame renderer places it.
    def placement(self):
        return self.evaluate("""(() => {
            const c = document.getElementById('screen');
            const box = c.getBoundingClientRect();
            const scale = Math.max(1, Math.min(Math.floor(c.width / 320),
                                               Math.floor(c.height / 200)));
            return {scale, left: Math.floor((c.width - 320 * scale) / 2),
                    top: Math.floor((c.height - 200 * scale) / 2), width: c.width,
                    height: c.height, boxLeft: box.left, boxTop: box.top,
                    ratio: c.width / box.width};
        })()""")

    def client_point(self, x, y):
        """Where the middle of screen pixel (x, y) is on the page, in CSS pixels."""
        p = self.placement()
        return (p["boxLeft"] + (p["left"] + x * p["scale"] + p["scale"] / 2) / p["ratio"],
                p["boxTop"] + (p["top"] + y * p["scale"] + p["scale"] / 2) / p["ratio"])

    def mouse(self, kind, x, y, button="none", buttons=0):
        cx, cy = self.client_point(x, y)
        self.call("Input.dispatchMouseEvent", type=kind, x=cx, y=cy, button=button,
                  buttons=buttons, clickCount=1 if kind != "mouseMoved" else 0)

    def move_to(self, x, y, buttons=0):
        self.mouse("mouseMoved", x, y, buttons=buttons)

    def press(self, x, y, button="left"):
        self.mouse("mousePressed", x, y, button=button, buttons=_BUTTON_BITS[button])

    def release(self, x, y, button="left"):
        self.mouse("mouseReleased", x, y, button=button, buttons=0)

    def click_screen(self, x, y, button="left"):
        self.move_to(x, y)
        self.press(x, y, button)
        time.sleep(0.05)  # a press the program sees in more than one pass, as a hand gives it
        self.release(x, y, button)

    def key(self, key, code, text=None, key_code=0, modifiers=0):
        down = {"type": "keyDown", "key": key, "code": code, "windowsVirtualKeyCode": key_code,
                "modifiers": modifiers}
        if text is not None:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        time.sleep(0.03)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=key_code, modifiers=modifiers)
        time.sleep(0.03)

    def type(self, text):
        for character in text:
            if character == "\r":
                self.key("Enter", "Enter", "\r", 13)
            elif character.isalpha():
                self.key(character, "Key" + character.upper(), character, ord(character.upper()))
            elif character.isdigit():
                self.key(character, "Digit" + character, character, ord(character))
            elif character == " ":
                self.key(" ", "Space", " ", 32)
            else:
                raise ValueError("no key for %r" % character)

    def screen(self, first_frame=False):
        """The canvas (or the copy of its first frame that KEEP_FIRST_FRAME of page_test.py
        keeps) as the 320 × 200 screen: for each screen pixel its RGB, taken from its scaled
        block; raises when a block is not one colour or the border is not black."""
        result = self.evaluate("(%s)(%s)" % (_READ_SCREEN, "true" if first_frame else "false"))
        if result["error"]:
            raise AssertionError(result["error"])
        return base64.b64decode(result["rgb"])

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))


_BUTTON_BITS = {"left": 1, "right": 2, "middle": 4}

# Reads the canvas, or the copy of its first frame, back into screen pixels.
_READ_SCREEN = r"""(firstFrame => {
    const c = document.getElementById('screen');
    const image = firstFrame ? window.pixmintFirstFrame
        : c.getContext('2d').getImageData(0, 0, c.width, c.height);
    if (!image) return {error: 'no copy of the first frame'};
    const w = image.width, h = image.height, d = image.data;
    const scale = Math.max(1, Math.min(Math.floor(w / 320), Math.floor(h / 200)));
    const left = Math.floor((w - 320 * scale) / 2), top = Math.floor((h - 200 * scale) / 2);
    const at = (x, y) => 4 * (y * w + x);
    const rgb = new Uint8Array(320 * 200 * 3);
    for (let y = 0; y < 200; ++y) {
        for (let x = 0; x < 320; ++x) {
            const first = at(left + x * scale, top + y * scale);
            for (let dy = 0; dy < scale; ++dy) {
                for (let dx = 0; dx < scale; ++dx) {
                    const p = at(left + x * scale + dx, top + y * scale + dy);
                    if (d[p] !== d[first] || d[p + 1] !== d[first + 1] || d[p + 2] !== d[first + 2])
                        return {error: `screen pixel ${x},${y} is not one colour at scale ${scale}`};
                }
            }
            rgb.set(d.subarray(first, first + 3), 3 * (y * 320 + x));
        }
    }
    for (const [x, y] of [[0, 0], [w - 1, h - 1], [left - 1, top], [left, top - 1]]) {
        if (x < 0 || y < 0 || (x >= left && y >= top)) continue;
        const p = at(x, y);
        if (d[p] || d[p + 1] || d[p + 2]) return {error: `border pixel ${x},${y} is not black`};
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000)
        text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return {error: '', rgb: btoa(text)};
})"""
