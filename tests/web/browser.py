"""Headless browsers for the tests and the benchmark of the web page: Chromium driven through its
DevTools protocol, Firefox ESR through WebDriver BiDi, both over python3-websocket. A local
server for the site folder, a browser with a profile of its own, and tabs whose canvas, input and
files a test can reach the same way in both.

    with Site(site_dir) as site, start_browser("firefox") as browser:
        page = browser.open(site.url)
        page.wait_for_first_frame()
        page.click_screen(30, 30)

PIXMINT_BROWSER names the browser when start_browser is given none (chromium, the default, or
firefox); PIXMINT_CHROMIUM and PIXMINT_FIREFOX the programs.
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
BROWSERS = ("chromium", "firefox")


class Site:
    """The site folder served on 127.0.0.1 at a free port; stop() takes the server away (the
    network is gone), start() brings it back at the same address."""

    def __init__(self, directory):
        self.directory = directory
        self.server = None
        self.port = 0
        self.requests = []  # the paths asked for, in order

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *_):
        self.stop()

    @property
    def url(self):
        return "http://127.0.0.1:%d/" % self.port

    def start(self):
        handler = functools.partial(_QuietHandler, directory=self.directory, site=self)
        self.server = _QuietServer(("127.0.0.1", self.port), handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        if self.server is not None:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


class _QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, address):
        pass  # a browser that went away in the middle of an answer


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, site=None, **kwargs):
        self.site = site
        super().__init__(*args, **kwargs)

    def send_head(self):
        self.site.requests.append(self.path)
        return super().send_head()

    def log_message(self, *_):
        pass


class ProtocolError(Exception):
    pass


def start_browser(kind=None, profile=None):
    kind = kind or os.environ.get("PIXMINT_BROWSER", "chromium")
    return {"chromium": Chromium, "firefox": Firefox}[kind](profile)


def process_tree_seconds(root):
    """The CPU seconds the process and all its descendants have used so far."""
    children, seconds = {}, {}
    tick = os.sysconf("SC_CLK_TCK")
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        pid = int(entry)
        children.setdefault(int(fields[1]), []).append(pid)
        seconds[pid] = (int(fields[11]) + int(fields[12])) / tick
    total, todo = 0.0, [root]
    while todo:
        pid = todo.pop()
        total += seconds.get(pid, 0.0)
        todo += children.get(pid, [])
    return total


class _Connection:
    """Messages over one WebSocket: commands with ids, answers, and the events between them."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, suppress_origin=True, timeout=60)
        self.ids = itertools.count(1)
        self.events = []
        self.replies = {}

    def send(self, message):
        message_id = next(self.ids)
        self.socket.send(json.dumps(dict(message, id=message_id)))
        return message_id, message["method"]

    def reply(self, sent):
        message_id, method = sent
        while message_id not in self.replies:
            self.take_message()
        reply = self.replies.pop(message_id)
        if "error" in reply and reply["error"]:
            raise ProtocolError("%s: %s %s" % (method, reply["error"], reply.get("message", "")))
        return reply.get("result", {})

    def take_message(self, timeout=60):
        self.socket.settimeout(timeout)
        try:
            message = json.loads(self.socket.recv())
        finally:
            self.socket.settimeout(60)
        if "id" in message and message["id"] is not None:
            self.replies[message["id"]] = message
        elif "method" in message:
            self.events.append(message)

    def event_before_reply(self, sent, match):
        """The first event for which match(event) holds that comes before the command's answer,
        which is then still to come; or None, the answer taken, when none does."""
        while sent[0] not in self.replies:
            for event in self.events:
                if match(event):
                    self.events.remove(event)
                    return event
            self.take_message()
        self.reply(sent)
        return None

    def close(self):
        self.socket.close()


class _Browser:
    """What both browsers share: the process, its profile, the tabs."""

    name = ""

    def __init__(self, profile=None):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="pixmint-%s-" % self.name)
        self.process = None
        self.connection = None
        self.pages = []

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *_):
        self.stop()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def launch(self, command):
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def wait_for_file(self, path, ready):
        deadline = time.monotonic() + 60
        while True:
            if os.path.exists(path):
                with open(path) as found:
                    text = found.read()
                if ready(text):
                    return text
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("%s did not start" % self.name)
            time.sleep(0.02)

    def stop(self):
        if self.connection is not None:
            try:
                self.close_browser()
            except Exception:
                pass
            self.connection.close()
            self.connection = None
        if self.process is not None:
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    def cpu_seconds(self):
        """CPU seconds used so far by every process of the browser."""
        return process_tree_seconds(self.process.pid)

    def complaints(self):
        """Script errors and console warnings or errors of the tabs so far."""
        for page in self.pages:
            if not page.closed:
                page.evaluate("0")  # takes in the events that are still on their way
        return [event for event in self.connection.events if self.is_complaint(event)]


class Chromium(_Browser):
    name = "chromium"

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
        self.launch(command)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        lines = self.wait_for_file(port_file, lambda text: len(text.split("\n")) >= 2 and
                                   text.split("\n")[1]).split("\n")
        self.connection = _Connection("ws://127.0.0.1:%s%s" % (lines[0], lines[1]))

    def close_browser(self):
        self.call("Browser.close")

    def call(self, method, session=None, **params):
        return self.connection.reply(self.send(method, session, **params))

    def send(self, method, session=None, **params):
        message = {"method": method, "params": params}
        if session:
            message["sessionId"] = session
        return self.connection.send(message)

    def open(self, url, before_load=None):
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = ChromiumPage(self, session, target)
        page.call("Page.enable")
        page.call("Runtime.enable")
        if before_load:
            page.call("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        page.call("Page.navigate", url=url)
        self.pages.append(page)
        return page

    def allow_downloads(self, folder):
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)

    def set_offline(self, offline):
        """No network for the tabs and their service workers (as DevTools' offline)."""
        conditions = dict(offline=offline, latency=0, downloadThroughput=-1,
                          uploadThroughput=-1)
        for info in self.call("Target.getTargets")["targetInfos"]:
            if info["type"] not in ("page", "service_worker"):
                continue
            session = self.call("Target.attachToTarget", targetId=info["targetId"],
                                flatten=True)["sessionId"]
            self.call("Network.enable", session)
            self.call("Network.emulateNetworkConditions", session, **conditions)

    @staticmethod
    def is_complaint(event):
        return (event["method"] == "Runtime.exceptionThrown" or
                (event["method"] == "Runtime.consoleAPICalled" and
                 event["params"]["type"] in ("error", "warning", "assert")))


class Firefox(_Browser):
    name = "firefox"

    # A profile of a browser under test: nothing of its own on the network, no first-run pages,
    # downloads without asking, the page's own question before leaving it.
    PREFERENCES = {
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.aboutwelcome.enabled": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.update.disabledForTesting": True,
        "browser.safebrowsing.malware.enabled": False,
        "browser.safebrowsing.phishing.enabled": False,
        "network.captive-portal-service.enabled": False,
        "network.connectivity-service.enabled": False,
        "extensions.update.enabled": False,
        "media.autoplay.default": 0,
        "dom.disable_beforeunload": False,
        "browser.download.folderList": 2,
        "browser.download.useDownloadDir": True,
        "browser.download.always_ask_before_handling_new_types": False,
        "browser.download.manager.showWhenStarting": False,
        "browser.helperApps.neverAsk.saveToDisk": "application/octet-stream",
    }

    def start(self):
        with open(os.path.join(self.profile, "user.js"), "w") as preferences:
            for name, value in self.PREFERENCES.items():
                preferences.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.launch([os.environ.get("PIXMINT_FIREFOX", "firefox-esr"), "--headless",
                     "--no-remote", "--profile", self.profile, "--remote-debugging-port=0",
                     "--width=%d" % WINDOW[0], "--height=%d" % WINDOW[1], "about:blank"])
        server = json.loads(self.wait_for_file(
            os.path.join(self.profile, "WebDriverBiDiServer.json"),
            lambda text: text.strip().endswith("}")))
        self.connection = _Connection("ws://%s:%d/session" % (server["ws_host"],
                                                               server["ws_port"]))
        self.call("session.new", capabilities={"alwaysMatch": {
            "unhandledPromptBehavior": {"default": "ignore"}}})
        self.call("session.subscribe", events=["log.entryAdded",
                                               "browsingContext.userPromptOpened"])
        self.front = self.call("browsingContext.getTree")["contexts"][0]["context"]

    def close_browser(self):
        self.call("browser.close")

    def call(self, method, **params):
        return self.connection.reply(self.send(method, **params))

    def send(self, method, **params):
        return self.connection.send({"method": method, "params": params})

    def open(self, url, before_load=None):
        context = self.call("browsingContext.create", type="tab")["context"]
        self.front = context
        page = FirefoxPage(self, context)
        if before_load:
            self.call("script.addPreloadScript", contexts=[context],
                      functionDeclaration="() => {%s}" % before_load)
        self.send("browsingContext.navigate", context=context, url=url, wait="none")
        self.pages.append(page)
        return page

    def allow_downloads(self, folder):
        self.call("browser.setDownloadBehavior",
                  downloadBehavior={"type": "allowed", "destinationFolder": folder})

    def set_offline(self, offline):
        self.call("emulation.setNetworkConditions",
                  networkConditions={"type": "offline"} if offline else None,
                  contexts=[page.context for page in self.pages if not page.closed])

    @staticmethod
    def is_complaint(event):
        if event["method"] != "log.entryAdded":
            return False
        entry = event["params"]
        return entry.get("level") in ("error", "warn") or entry.get("type") == "javascript"


class Page:
    """One tab: its script, its canvas and the user's input on the emulated screen."""

    closed = False

    def wait_until(self, expression, timeout=20, await_promise=False):
        deadline = time.monotonic() + timeout
        while not self.evaluate(expression, await_promise):
            if time.monotonic() > deadline:
                raise TimeoutError("not so: " + expression)
            time.sleep(0.02)

    def wait_for_first_frame(self, timeout=20):
        self.wait_until("typeof Module == 'object' && !!Module.firstFrameAt", timeout)

    def reload(self, timeout=20):
        """Loads the page again, as following a link to it does, and waits for the new page's
        first frame; raises when the page asks first whether to leave. (Chromium's own
        Page.reload and Page.close leave without asking the page.)"""
        self.evaluate("window.pixmintBeforeReload = true")
        dialog = self.leave(self.evaluate("location.href"))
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

    def element_centre(self, selector):
        return self.evaluate("(b => [b.x + b.width / 2, b.y + b.height / 2])"
                             "(document.querySelector(%s).getBoundingClientRect())"
                             % json.dumps(selector))

    def move_to(self, x, y, buttons=0):
        self.mouse("mouseMoved", x, y, buttons=buttons)

    def press(self, x, y, button="left"):
        self.mouse("mousePressed", x, y, button=button, buttons=_BUTTON_BITS[button])

    def release(self, x, y, button="left"):
        self.mouse("mouseReleased", x, y, button=button, buttons=0)

    def mouse(self, kind, x, y, button="none", buttons=0):
        self.pointer_at(kind, *self.client_point(x, y), button=button, buttons=buttons)

    def click_screen(self, x, y, button="left"):
        self.move_to(x, y)
        self.press(x, y, button)
        time.sleep(0.05)  # a press the program sees in more than one pass, as a hand gives it
        self.release(x, y, button)

    def click_element(self, selector):
        x, y = self.element_centre(selector)
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.pointer_at(kind, x, y, button="left",
                            buttons=1 if kind == "mousePressed" else 0)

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

    def screen(self, copy=None):
        """The canvas (or a copy of it that the page keeps in the window's variable, as
        KEEP_FIRST_FRAME of page_support.py keeps the first frame) as the 320 × 200 screen: for
        each screen pixel its RGB, taken from its scaled block; raises when a block is not one
        colour or the border is not black."""
        result = self.evaluate("(%s)(%s)" % (_READ_SCREEN, json.dumps(copy)))
        if result["error"]:
            raise AssertionError(result["error"])
        return base64.b64decode(result["rgb"])


class ChromiumPage(Page):
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target
        self.leaving = None

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise ProtocolError("%s: %s" % (expression[:80], result["exceptionDetails"]))
        return result["result"].get("value")

    def close_without_asking(self):
        """Closes the tab as the user does when the page does not ask first: the page hears
        that it is hidden and left, but gets no question in."""
        self.browser.call("Target.closeTarget", targetId=self.target)
        self.closed = True

    def leave(self, url):
        """Goes to the address as following a link does and gives the dialog the page opens to
        ask first, if it does; the navigation then waits until the dialog is answered
        (answer_dialog)."""
        self.leaving = self.browser.send("Page.navigate", self.session, url=url)
        dialog = self.browser.connection.event_before_reply(
            self.leaving, lambda event: event["method"] == "Page.javascriptDialogOpening")
        return dialog and dialog["params"]["type"]

    def answer_dialog(self, leave):
        self.call("Page.handleJavaScriptDialog", accept=leave)
        self.browser.connection.reply(self.leaving)

    def set_viewport(self, width, height, ratio):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=ratio, mobile=False)

    def set_files(self, selector, paths):
        document = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=document, selector=selector)["nodeId"]
        self.call("DOM.setFileInputFiles", nodeId=node, files=paths)

    def pointer_at(self, kind, x, y, button="none", buttons=0):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                  buttons=buttons, clickCount=1 if kind != "mouseMoved" else 0)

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


# WebDriver's values of the keys that are no characters.
_WEBDRIVER_KEYS = {"Enter": "\ue007", "Escape": "\ue00c", "Tab": "\ue004",
                   "Backspace": "\ue003", "ArrowLeft": "\ue012", "ArrowUp": "\ue013",
                   "ArrowRight": "\ue014", "ArrowDown": "\ue015", "Delete": "\ue017"}
# The DevTools protocol's modifier bits and the WebDriver keys that hold them down.
_WEBDRIVER_MODIFIERS = [(1, "\ue00a"), (2, "\ue009"), (4, "\ue03d"), (8, "\ue008")]
_WEBDRIVER_BUTTONS = {"left": 0, "middle": 1, "right": 2}


class FirefoxPage(Page):
    def __init__(self, browser, context):
        self.browser = browser
        self.context = context
        self.leaving = None

    def evaluate(self, expression, await_promise=False):
        # Values come back as JSON, as the DevTools protocol's returnByValue gives them.
        wrapped = ("(async () => JSON.stringify(await (%s)))()" % expression if await_promise
                   else "JSON.stringify((%s))" % expression)
        result = self.browser.call("script.evaluate", expression=wrapped, awaitPromise=True,
                                   target={"context": self.context},
                                   resultOwnership="none")
        if result["type"] == "exception":
            raise ProtocolError("%s: %s" % (expression[:80], result["exceptionDetails"]))
        value = result["result"]
        return json.loads(value["value"]) if value["type"] == "string" else None

    def close_without_asking(self):
        self.browser.call("browsingContext.close", context=self.context, promptUnload=False)
        self.closed = True

    def leave(self, url):
        self.leaving = self.browser.send("browsingContext.navigate", context=self.context,
                                         url=url, wait="complete")
        prompt = self.browser.connection.event_before_reply(
            self.leaving, lambda event: (event["method"] == "browsingContext.userPromptOpened" and
                                         event["params"]["context"] == self.context))
        return prompt and prompt["params"]["type"]

    def answer_dialog(self, leave):
        self.browser.call("browsingContext.handleUserPrompt", context=self.context,
                          accept=leave)
        try:
            self.browser.connection.reply(self.leaving)
        except ProtocolError:
            if leave:
                raise  # a navigation the user let go on must end

    def set_viewport(self, width, height, ratio):
        self.browser.call("browsingContext.setViewport", context=self.context,
                          viewport={"width": width, "height": height}, devicePixelRatio=ratio)

    def set_files(self, selector, paths):
        found = self.browser.call("script.evaluate",
                                  expression="document.querySelector(%s)" % json.dumps(selector),
                                  target={"context": self.context}, awaitPromise=False,
                                  resultOwnership="root")
        self.browser.call("input.setFiles", context=self.context,
                          element={"sharedId": found["result"]["sharedId"]}, files=paths)

    def actions(self, *sources):
        # Input goes to the tab in front, as the user's does.
        if self.browser.front != self.context:
            self.browser.call("browsingContext.activate", context=self.context)
            self.browser.front = self.context
        self.browser.call("input.performActions", context=self.context, actions=list(sources))

    def pointer_at(self, kind, x, y, button="none", buttons=0):
        steps = [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": "viewport"}]
        if kind == "mousePressed":
            steps.append({"type": "pointerDown", "button": _WEBDRIVER_BUTTONS[button]})
        elif kind == "mouseReleased":
            steps.append({"type": "pointerUp", "button": _WEBDRIVER_BUTTONS[button]})
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": steps})

    def key(self, key, code, text=None, key_code=0, modifiers=0):
        value = _WEBDRIVER_KEYS.get(key, key)
        held = [k for bit, k in _WEBDRIVER_MODIFIERS if modifiers & bit]
        steps = ([{"type": "keyDown", "value": k} for k in held] +
                 [{"type": "keyDown", "value": value}, {"type": "pause", "duration": 30},
                  {"type": "keyUp", "value": value}] +
                 [{"type": "keyUp", "value": k} for k in reversed(held)])
        self.actions({"type": "key", "id": "keyboard", "actions": steps})
        time.sleep(0.03)


_BUTTON_BITS = {"left": 1, "right": 2, "middle": 4}

# Reads the canvas, or a copy of it, back into screen pixels.
_READ_SCREEN = r"""(copy => {
    const c = document.getElementById('screen');
    const image = copy ? window[copy] : c.getContext('2d').getImageData(0, 0, c.width, c.height);
    if (!image) return {error: 'no copy ' + copy};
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
