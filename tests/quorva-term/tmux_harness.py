"""What quorva-term's terminal tests share: checks that are counted, waiting for a screen, and tmux servers on
sockets of their own (so that no other tmux is touched)."""
import argparse
import os
import subprocess
import sys
import time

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

    def screen(self, escapes=False):
        return self.tmux("capture-pane", "-p", "-t", "%0", *(["-e"] if escapes else [])).stdout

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
