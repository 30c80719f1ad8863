#!/usr/bin/env python3
"""quorva-term in a real terminal (tmux): the manual guide with a word at the prompt, driven by keys as a user types
them, checked on the terminal's screen."""
import os
import shutil
import tempfile
import time

from tmux_harness import Server, finish, parse_arguments, test_environment, wait_until
from tmux_harness import check as harness_check

SELECTED = "\x1b[30m\x1b[46m"  # black on cyan: the colour scheme's highlight as tmux reports it


class Terminal(Server):
    """The program in a pane of a tmux server of its own."""

    def __init__(self, command, environment, width=90, height=30):
        super().__init__("term", "/dev/null", environment)
        self.start(width, height, "env TERM=xterm-256color " + command + "; echo EXITED $?; sleep 30")

    def wait_for(self, text, seconds=5.0, escapes=False):
        return wait_until(lambda: text in self.screen(escapes), seconds)

    def close(self):
        self.stop()


def main():
    args = parse_arguments()
    folder = tempfile.mkdtemp(prefix="quorva-term-test-")
    shutil.copy(args.guide, os.path.join(folder, "QUORVA.NG"))

    def check(condition, what):
        harness_check(condition, what, term.screen())

    term = Terminal("%s %s/QUORVA.NG esc" % (args.term, folder), test_environment(folder, folder))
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

        term.keys("Right", "Enter")
        check(term.wait_for("\u2502 "), "Right and Enter open the Search field")
        term.tmux("send-keys", "-t", "%0", "-l", "\u00fcber \u00e9t\u00e9 \u00dc")
        check(term.wait_for("\u2502 \u00fcber \u00e9t\u00e9 \u00dc "), "letters typed in UTF-8 reach the Search field "
              "in code page 437")
        term.keys("Escape")
        time.sleep(0.3)
        check("\u00fcber" not in term.screen(), "Esc closes the Search field")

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
    finish()


if __name__ == "__main__":
    main()
