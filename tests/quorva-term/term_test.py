#!/usr/bin/env python3
"""quorva-term in a real terminal (tmux): the manual guide with a word at the prompt, driven by keys as a user types
them, checked on the terminal's screen."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

SELECTED = "\x1b[30m\x1b[46m"  # black on cyan: the colour scheme's highlight as tmux reports it


class Terminal:
    def __init__(self, name, command, width=90, height=30):
        self.name = name
        subprocess.run(["tmux", "kill-session", "-t", name], stderr=subprocess.DEVNULL)
        subprocess.run(["tmux", "new-session", "-d", "-s", name, "-x", str(width), "-y", str(height),
                        "env TERM=xterm-256color " + command + "; echo EXITED $?; sleep 30"], check=True)

    def screen(self, escapes=False):
        args = ["tmux", "capture-pane", "-p", "-t", self.name] + (["-e"] if escapes else [])
        return subprocess.run(args, capture_output=True, text=True, check=True).stdout

    def keys(self, *keys):
        for key in keys:
            subprocess.run(["tmux", "send-keys", "-t", self.name, key], check=True)
            time.sleep(0.05)

    def wait_for(self, text, seconds=5.0, escapes=False):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if text in self.screen(escapes):
                return True
            time.sleep(0.05)
        return False

    def close(self):
        subprocess.run(["tmux", "kill-session", "-t", self.name], stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--term", required=True)
    parser.add_argument("--guide", required=True)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="quorva-term-test-")
    shutil.copy(args.guide, os.path.join(folder, "QUORVA.NG"))
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
            print("FAILED: " + what)
            print(term.screen())

    term = Terminal("qterm%d" % os.getpid(), "QUORVA_GUIDES=%s %s %s/QUORVA.NG esc" % (folder, args.term, folder))
    try:
        check(term.wait_for("Expand  Search...  Options  Keys  Settings  Start"), "the viewer pops up")
        rows = term.screen().splitlines()
        check(rows[0].startswith("C:\\>esc"), "the prompt with the word stays visible above the half window")
        check(term.wait_for(SELECTED + "Esc", escapes=True),
              "the word at the prompt is looked up and highlighted")

        term.keys("F1")
        check(term.wait_for("About Tamsel's Lexivor"), "F1 opens the About box")
        check("Quorva v3.01 - a guide viewer" in term.screen(), "the About box shows the guide's credits")
        term.keys("Enter")
        time.sleep(0.3)
        check("About Tamsel's Lexivor" not in term.screen(), "Enter closes the About box")
        term.keys("F1", "Escape")
        time.sleep(0.3)
        check("About Tamsel's Lexivor" not in term.screen(), "Esc closes the About box")
        check("Expand  Search..." in term.screen(), "Esc in the About box leaves the viewer up")

        term.keys("F9")
        time.sleep(0.3)
        check(term.screen().splitlines()[0].startswith("\u2554"), "F9 gives the full-screen window")
        term.keys("F9")
        time.sleep(0.3)
        check(term.screen().splitlines()[0].startswith("C:\\>esc"), "F9 again gives the half-screen window")

        term.keys("Enter")
        check(term.wait_for("See also:  Enter"), "Enter opens the highlighted line's text")
        term.keys("+")
        check(term.wait_for("+ and -"), "+ shows the next long entry")
        term.keys("-")
        check(term.wait_for("Esc goes back one level"), "- shows the previous long entry")
        term.keys("Escape")
        check(term.wait_for("Expand  Search..."), "Esc goes back to the list")

        term.keys("F12", "Up")
        time.sleep(0.3)
        check(term.screen().splitlines()[12].startswith("\u2554"), "F12 (Scroll Lock) and Up move the window up")
        term.keys("F12")

        term.keys("Right", "Right", "Up", "Enter")
        time.sleep(0.3)
        cfg = os.path.join(folder, "QUORVA.CFG")
        check(os.path.exists(cfg) and os.path.getsize(cfg) == 96, "Save options writes 96 bytes of QUORVA.CFG")

        term.keys("Escape")
        check(term.wait_for("EXITED 0"), "Esc at the top level ends the program")
        check("Expand" not in term.screen(), "the terminal is given back as it was")
    finally:
        term.close()
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        sys.exit(1)
    print("all checks passed")


if __name__ == "__main__":
    main()
