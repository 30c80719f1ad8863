"""Headless Chromium driven through its DevTools protocol on a pipe (file descriptors 3 and 4, messages ended by
NUL): open a page, evaluate JavaScript in it, type and click as a user does, take a screenshot, at a desktop's or a
phone's size. Every browser gets a new empty profile folder."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time


class BrowserError(Exception):
    pass


class Browser:
    def __init__(self, program, timeout=60):
        self.profile = tempfile.mkdtemp(prefix="quorva-chromium-")
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        arguments = [program, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + self.profile, "--remote-debugging-pipe", "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox

        def connect_pipes():
            # Copies first, so that neither end is overwritten when a pipe already sits on 3 or 4.
            reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(arguments, pass_fds=(3, 4), preexec_fn=connect_pipes,
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.timeout = timeout
        self.next_id = 0
        self.pending = b""
        self.events = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.call("Page.enable", session=self.session)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def send(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        return self.next_id

    def receive(self):
        while b"\0" not in self.pending:
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise BrowserError("Chromium closed its pipe; see " + self.log.name)
            self.pending += chunk
        message, self.pending = self.pending.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        number = self.send(method, session, **params)
        while True:
            message = self.receive()
            if message.get("id") == number:
                if "error" in message:
                    raise BrowserError("%s: %s" % (method, message["error"]))
                return message["result"]
            self.events.append(message)

    def wait_event(self, method):
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    return self.events.pop(i)
            self.events.append(self.receive())

    def open(self, url):
        """Loads the page and waits for its load event (style sheet included)."""
        self.events = []
        result = self.call("Page.navigate", session=self.session, url=url)
        if result.get("errorText"):
            raise BrowserError("%s: %s" % (url, result["errorText"]))
        self.wait_event("Page.loadEventFired")

    def evaluate(self, expression):
        """The value of the JavaScript expression; of the promise's result when it is a promise."""
        result = self.call("Runtime.evaluate", session=self.session, expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise BrowserError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=10):
        """The value of `expression` once it is truthy; BrowserError when it stays falsy for `timeout` seconds."""
        end = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > end:
                raise BrowserError("still false after %ss: %s" % (timeout, expression))
            time.sleep(0.05)

    def viewport(self, width, height, phone=False):
        """The window's size; a phone's (touch, a 2x screen) honours the page's viewport setting as phones do."""
        self.call("Emulation.setDeviceMetricsOverride", session=self.session, width=width, height=height,
                  deviceScaleFactor=2 if phone else 1, mobile=phone)

    def press(self, key, code, key_code):
        """A key press as the keyboard sends it: key down with its character, then key up."""
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", session=self.session, type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code, **({"text": key} if kind == "keyDown" and len(key) == 1 else {}))

    def type(self, text):
        self.call("Input.insertText", session=self.session, text=text)

    def click(self, selector):
        """Clicks the element's centre with the mouse and waits for the page it leads to."""
        box = self.evaluate("(() => { const e = document.querySelector(%s); e.scrollIntoView({block: 'center'});"
                            " const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];"
                            " })()" % json.dumps(selector))
        self.events = []
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", session=self.session, type=kind, x=box[0], y=box[1],
                      button="left", clickCount=1)
        self.wait_event("Page.loadEventFired")

    def screenshot(self, path, width, height, phone=False):
        self.viewport(width, height, phone)
        data = self.call("Page.captureScreenshot", session=self.session, format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for fd in (self.to_browser, self.from_browser):
            os.close(fd)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
