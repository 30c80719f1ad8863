"""What quorva-term's terminal tests share: checks that are counted, waiting for a screen, and tmux servers on
sockets of their own (so that no other tmux is touched)."""
import argparse
import os
import re
import subprocess
import sys
import time
import unicodedata

failures = []


def check(condition, what, detail=""):
    if condition:
        print("ok: " + what)
        return
    failures.append(what)
    print("FAILED: " + what)
    if detail:
        print(detail)


def wait_until(predicate, seconds=8.0):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


def finish():
    if failures:
        print("%d checks failed" % len(failures))
        sys.exit(1)
    print("all checks passed")


class Server:
    """A tmux server with its own socket and configuration file; pane %0 is the first pane it starts."""

    def __init__(self, name, config, environment):
        self.socket = "quorva-term-test-%s-%d" % (name, os.getpid())
        self.config = config
        self.environment = environment

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, "-f", self.config] + list(args), capture_output=True,
                              text=True, check=check, env=self.environment)

    def start(self, width, height, command):
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), command)
        self.socket_path = self.tmux("display-message", "-p", "#{socket_path}").stdout.strip()

    def screen(self, escapes=False, pane="%0"):
        return self.tmux("capture-pane", "-p", "-t", pane, *(["-e"] if escapes else [])).stdout

    def rows(self):
        return self.screen().split("\n")

    def cursor(self):
        return self.tmux("display-message", "-p", "-t", "%0", "#{cursor_x},#{cursor_y}").stdout.strip()

    def keys(self, *keys):
        for key in keys:
            self.tmux("send-keys", "-t", "%0", key)
            time.sleep(0.1)

    def stop(self):
        self.tmux("kill-server", check=False)
        if getattr(self, "socket_path", ""):  # tmux leaves its socket behind
            try:
                os.remove(self.socket_path)
            except FileNotFoundError:
                pass


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def cells(escaped):
    """The rows of a `capture-pane -e` text as lists of cells (glyph, rendition): the rendition is the SGR state as
    a tuple (foreground, background, styles); a wide character's right half is the cell ("", rendition)."""
    rows = []
    state = {"fg": "", "bg": "", "styles": frozenset()}  # capture-pane carries it from one line to the next
    for line in escaped.split("\n"):
        row, at = [], 0
        while at < len(line):
            match = SGR.match(line, at)
            if match:
                apply_sgr(match.group(1), state)
                at = match.end()
                continue
            glyph = line[at]
            at += 1
            while at < len(line) and unicodedata.combining(line[at]):
                glyph += line[at]
                at += 1
            rendition = (state["fg"], state["bg"], state["styles"])
            row.append((glyph, rendition))
            if unicodedata.east_asian_width(glyph[0]) in "WF":
                row.append(("", rendition))
        rows.append(row)
    return rows


def apply_sgr(parameters, state):
    codes = [p for p in parameters.replace(":", ";").split(";")] or ["0"]
    i = 0
    while i < len(codes):
        code = int(codes[i] or 0)
        if code == 0:
            state.update(fg="", bg="", styles=frozenset())
        elif code in (38, 48):
            kind = codes[i + 1] if i + 1 < len(codes) else ""
            length = 3 if kind == "5" else 5 if kind == "2" else 2
            state["fg" if code == 38 else "bg"] = ";".join(codes[i:i + length])
            i += length - 1
        elif 30 <= code <= 37 or 90 <= code <= 97:
            state["fg"] = str(code)
        elif 40 <= code <= 47 or 100 <= code <= 107:
            state["bg"] = str(code)
        elif code == 39:
            state["fg"] = ""
        elif code == 49:
            state["bg"] = ""
        elif 1 <= code <= 9:
            state["styles"] = state["styles"] | {code}
        elif 21 <= code <= 29:
            state["styles"] = state["styles"] - {code - 20, 1 if code == 22 else code - 20}
        i += 1


def parse_arguments():
    """--term (the program, made absolute) and --guide (the manual guide)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--term", required=True)
    parser.add_argument("--guide", required=True)
    args = parser.parse_args()
    args.term = os.path.abspath(args.term)
    return args


def test_environment(home, guides):
    """The environment of everything a test starts: its own home and guides folder, UTF-8, outside any tmux."""
    environment = dict(os.environ, HOME=home, QUORVA_GUIDES=guides, TERM="xterm-256color", LANG="C.UTF-8")
    environment.pop("TMUX", None)
    environment.pop("XDG_DATA_HOME", None)
    return environment
