#!/usr/bin/env python3
"""quorva-term over real programs in tmux: vim and less run in a pane of one tmux server, the key bindings of
--tmux-keys are sourced into it, and what its client shows is read through a second tmux server whose pane runs
that client. The keys are pressed on the outer server, as a user presses them in a terminal."""
import os
import shutil
import subprocess
import tempfile
import time

from tmux_harness import Server, check, finish, parse_arguments, test_environment, wait_until

SELECTED = "\x1b[30m\x1b[46m"  # black on cyan: the viewer's highlight as tmux reports it
MENU_BAR = "Expand  Search...  Options  Keys  Settings  Start"
FRAME = "\u2554\u2550\u2550"

SHORT_TEXT = [
    "Quorva over vim: the word under the cursor is looked up.",
    "Press Esc to leave the viewer.",
    "Gr\u00fc\u00dfe, na\u00efve \u201cquotes\u201d and \u6f22\u5b57 stay readable.",
]
# The same lines as the PC shows them: the quotes as plain ones, each wide character a stand-in and a space.
SHORT_TEXT_ON_PC = SHORT_TEXT[:2] + ['Gr\u00fc\u00dfe, na\u00efve "quotes" and ? ?  stay readable.']

class Setup:
    """Two servers: the inner one runs the program and has the bindings, the outer one shows its client."""

    def __init__(self, work, keys_file, environment, name):
        self.work = work
        self.environment = environment
        inner_config = os.path.join(work, "inner.conf")
        with open(inner_config, "w") as f:
            f.write("set -g status off\nset -g escape-time 10\nsource-file '%s'\n" % keys_file)
        outer_config = os.path.join(work, "outer.conf")
        with open(outer_config, "w") as f:
            f.write("set -g status off\nset -g escape-time 10\n")
        self.inner = Server("inner-" + name, inner_config, environment)
        self.outer = Server("outer-" + name, outer_config, environment)

    def start(self, width, height, program, ready):
        self.inner.start(width, height, program)
        self.outer.start(width, height, "TERM=tmux-256color tmux -L %s attach" % self.inner.socket)
        shown = wait_until(lambda: ready in self.outer.screen() and ready in self.inner.screen())
        check(shown, "the program shows its text", self.outer.screen())

    def stop(self):
        self.outer.stop()
        self.inner.stop()


def pop_up_and_leave(setup, key, what, on_screen):
    """Presses the hotkey, lets `on_screen` check the popup, leaves with Esc and checks that nothing changed."""
    pane_before = setup.inner.screen(escapes=True)
    shown_before = setup.outer.screen(escapes=True)
    cursor_before = setup.inner.cursor()
    setup.outer.keys(key)
    up = wait_until(lambda: MENU_BAR in setup.outer.screen())
    check(up, what + ": " + key + " pops the viewer up", setup.outer.screen())
    if up:
        wait_until(lambda: SELECTED in setup.outer.screen(escapes=True), 3.0)
        on_screen(setup.outer.rows(), setup.outer.screen(escapes=True))
    setup.outer.keys("Escape")
    gone = wait_until(lambda: setup.outer.screen(escapes=True) == shown_before)
    check(gone, what + ": Esc gives the terminal back as it was", setup.outer.screen())
    check(setup.inner.screen(escapes=True) == pane_before, what + ": the pane's screen is byte-identical")
    check(setup.inner.cursor() == cursor_before, what + ": the pane's cursor is where it was")


def vim_in_80_by_25(work, keys_file, environment):
    text = os.path.join(work, "short.txt")
    with open(text, "w", encoding="utf-8") as f:
        f.write("\n".join(SHORT_TEXT) + "\n")
    setup = Setup(work, keys_file, environment, "vim")
    try:
        setup.start(80, 25, "vim -u NONE -N -n -i NONE -c 'call cursor(2, 7)' %s" % text, SHORT_TEXT[0])

        def on_screen(rows, escaped):
            check(rows[:3] == SHORT_TEXT_ON_PC,
                  "vim: its text stays visible above the window, in code page 437", "\n".join(rows))
            frame = [i for i, row in enumerate(rows) if row.startswith(FRAME)]
            check(frame != [] and frame[0] > 3, "vim: the half-screen window's frame below the text",
                  "\n".join(rows))
            check(frame != [] and MENU_BAR in rows[frame[0] + 1], "vim: the menu bar inside the frame")
            check(SELECTED + "Esc " in escaped, "vim: the word under vim's cursor (Esc) is looked up, its line "
                  "highlighted", escaped)

        pop_up_and_leave(setup, "S-F1", "vim", on_screen)
        setup.inner.keys("d", "d")
        check(wait_until(lambda: setup.inner.rows()[1].startswith("Gr")), "vim goes on taking keys")
    finally:
        setup.stop()


def less_in_80_by_25(work, keys_file, environment):
    text = os.path.join(work, "long.txt")
    lines = ["Line %02d of a text read with less." % n for n in range(1, 41)]
    with open(text, "w") as f:
        f.write("\n".join(lines) + "\n")
    setup = Setup(work, keys_file, environment, "less")
    try:
        # less's prompt is the word Esc; the cursor stands behind it.
        setup.start(80, 25, "LESSHISTFILE=- less -PsEsc %s" % text, lines[0])

        def on_screen(rows, escaped):
            frame = [i for i, row in enumerate(rows) if row.startswith(FRAME)]
            check(frame == [0], "less: the cursor on the last row puts the window at the top", "\n".join(rows))
            check(MENU_BAR in rows[1], "less: the menu bar inside the frame")
            check(rows[13:24] == lines[13:24], "less: its text stays visible below the window", "\n".join(rows))
            check(rows[24].startswith("Esc"), "less: its prompt stays visible")
            check(SELECTED + "Esc " in escaped, "less: the word at its prompt is looked up", escaped)

        pop_up_and_leave(setup, "KP5", "less", on_screen)
    finally:
        setup.stop()


def vim_in_100_by_30(work, keys_file, environment):
    text = os.path.join(work, "wide.txt")
    lines = ["Row %02d " % n + "." * (n * 3 % 70) for n in range(1, 41)]
    lines[27] = "Row 28 " + "-" * 78 + " Esc here"  # "Esc" from column 87
    with open(text, "w") as f:
        f.write("\n".join(lines) + "\n")
    setup = Setup(work, keys_file, environment, "wide")
    try:
        setup.start(100, 30, "vim -u NONE -N -n -i NONE -c 'call cursor(28, 87)' %s" % text, "Row 01")
        pane = setup.inner.rows()

        def on_screen(rows, escaped):
            # The pane's cursor is at column 86, row 27 (from 0): the popup shows columns 20-99 and rows 5-29 of the
            # pane, over those same cells, with its half-screen window at its top.
            check(rows[5][20:23] == FRAME, "100x30: the frame's corner at column 20, row 5 (cropped around the "
                  "cursor)", "\n".join(rows))
            check(MENU_BAR in rows[6][20:], "100x30: the menu bar inside the frame")
            check(rows[:5] == pane[:5], "100x30: the pane's rows above the popup stay", "\n".join(rows))
            check([r[:20] for r in rows[5:17]] == [r[:20] for r in pane[5:17]],
                  "100x30: the pane's columns left of the popup stay", "\n".join(rows))
            check(rows[17:30] == pane[17:30], "100x30: below the window the popup shows the pane's own text, "
                  "where the pane has it", "\n".join(rows))
            check(SELECTED + "Esc " in escaped, "100x30: the word under the cursor is looked up", escaped)

        pop_up_and_leave(setup, "S-F1", "100x30", on_screen)
    finally:
        setup.stop()


def vim_in_80_by_50(work, keys_file, environment):
    text = os.path.join(work, "tall.txt")
    lines = ["Line %02d of a tall pane." % n for n in range(1, 46)]
    lines[39] = "Line 40 holds the word Esc."
    with open(text, "w") as f:
        f.write("\n".join(lines) + "\n")
    setup = Setup(work, keys_file, environment, "tall")
    try:
        setup.start(80, 50, "vim -u NONE -N -n -i NONE -c 'call cursor(40, 24)' %s" % text, "Line 01")
        pane = setup.inner.rows()

        def on_screen(rows, escaped):
            check(rows[0].startswith(FRAME), "80x50: the cursor below row 12 puts the window at the top",
                  "\n".join(rows))
            check(rows[12:50] == pane[12:50], "80x50: the popup has 50 rows, all of the pane's below the window",
                  "\n".join(rows))
            check(SELECTED + "Esc " in escaped, "80x50: the word under the cursor is looked up", escaped)

        pop_up_and_leave(setup, "S-F1", "80x50", on_screen)
    finally:
        setup.stop()


def window_too_small(work, keys_file, environment):
    text = os.path.join(work, "short.txt")
    setup = Setup(work, keys_file, environment, "small")
    try:
        setup.start(70, 20, "vim -u NONE -N -n -i NONE %s" % text, "Quorva over vim")
        pane_before = setup.inner.screen(escapes=True)
        setup.outer.keys("S-F1")
        message = "Quorva needs a window of at least 80x25; this one has 70x20"
        check(wait_until(lambda: message in setup.outer.screen()), "70x20: a clear message instead of the popup",
              setup.outer.screen())
        time.sleep(0.5)
        check(MENU_BAR not in setup.outer.screen(), "70x20: no popup")
        check(setup.inner.screen(escapes=True) == pane_before, "70x20: the pane is untouched")
    finally:
        setup.stop()


def guide_gone(work, term, environment):
    """The bindings name a guide that has gone since: the popup stays up with quorva-term's message until a key."""
    gone = os.path.join(work, "gone")
    os.makedirs(gone)
    shutil.copy(os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG"), gone)
    keys_file = os.path.join(work, "keys-gone.conf")
    with open(keys_file, "w") as f:
        subprocess.run([term, "--tmux-keys", os.path.join(gone, "QUORVA.NG")], stdout=f, check=True,
                       env=environment)
    shutil.rmtree(gone)
    setup = Setup(work, keys_file, environment, "gone")
    try:
        setup.start(80, 25, "vim -u NONE -N -n -i NONE %s" % os.path.join(work, "short.txt"), "Quorva over vim")
        pane_before = setup.inner.screen(escapes=True)
        shown_before = setup.outer.screen(escapes=True)
        setup.outer.keys("S-F1")
        message = "quorva-term: %s: No such file or directory" % os.path.join(gone, "QUORVA.NG")
        shown = wait_until(lambda: message in setup.outer.screen().replace("\n", ""))  # the message wraps
        check(shown, "a guide gone: the popup shows why", setup.outer.screen())
        setup.outer.keys("Escape")
        check(wait_until(lambda: setup.outer.screen(escapes=True) == shown_before), "a guide gone: Esc closes it",
              setup.outer.screen())
        check(setup.inner.screen(escapes=True) == pane_before, "a guide gone: the pane is untouched")
    finally:
        setup.stop()


def main():
    args = parse_arguments()
    work = tempfile.mkdtemp(prefix="quorva-over-test-")
    # A guides folder whose name needs quoting for tmux and sh at every layer.
    guides = os.path.join(work, "guides it's \"odd\" $HOME #{pane_id} ;\\ ~%1")
    os.makedirs(guides)
    guide = os.path.join(guides, "QUORVA.NG")
    shutil.copy(args.guide, guide)
    environment = test_environment(work, guides)
    keys_with_guide = os.path.join(work, "keys-guide.conf")
    keys_without_guide = os.path.join(work, "keys.conf")
    for path, extra in ((keys_with_guide, [guide]), (keys_without_guide, [])):
        with open(path, "w") as f:
            subprocess.run([args.term, "--tmux-keys"] + extra, stdout=f, check=True, env=environment)
    try:
        vim_in_80_by_25(work, keys_with_guide, environment)
        less_in_80_by_25(work, keys_without_guide, environment)  # the first guide of the guides folder
        vim_in_100_by_30(work, keys_with_guide, environment)
        vim_in_80_by_50(work, keys_with_guide, environment)
        window_too_small(work, keys_with_guide, environment)
        guide_gone(work, args.term, environment)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
