#!/usr/bin/env python3
"""quorva-term over real programs in tmux: vim and less run in a pane of one tmux server, the key bindings of
--tmux-keys are sourced into it, and what its client shows is read through a second tmux server whose pane runs
that client. The keys are pressed on the outer server, as a user presses them in a terminal."""
import os
import shutil
import subprocess
import tempfile
import time

from tmux_harness import Server, cells, check, finish, parse_arguments, test_environment, wait_until

SELECTED = "\x1b[30m\x1b[46m"  # black on cyan: the viewer's highlight as tmux reports it
MENU_BAR = "Expand  Search...  Options  Keys  Settings  Start"
FRAME = "\u2554\u2550\u2550"
VIM = "vim -u NONE -N -n -i NONE"

SHORT_TEXT = [
    "Quorva over vim: the word under the cursor is looked up.",
    "Press Esc to leave the viewer.",
    "Gr\u00fc\u00dfe, na\u00efve \u201cquotes\u201d and \u6f22\u5b57 stay readable.",
]

class Setup:
    """Two servers: the inner one runs the program and has the bindings, the outer one shows its client."""

    def __init__(self, work, keys_file, environment, name, status="set -g status off"):
        self.work = work
        self.environment = environment
        inner_config = os.path.join(work, "inner.conf")
        with open(inner_config, "w") as f:
            # The outer terminal's RGB colours known from the start (tmux would find them out a moment later).
            f.write("%s\nset -g escape-time 10\nset -as terminal-features '*:RGB'\nsource-file '%s'\n"
                    % (status, keys_file))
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

    def split(self, how, size, program, ready):
        """Splits the inner window (-h beside, -v below) with a new pane of `size` running `program`; it becomes
        the active pane."""
        self.inner.tmux("split-window", how, "-l", str(size), program)
        pane = self.inner.tmux("display-message", "-p", "#{pane_id}").stdout.strip()
        shown = wait_until(lambda: ready in self.outer.screen() and ready in self.inner.screen(pane=pane))
        check(shown, "the split pane shows its text", self.outer.screen())
        return pane

    def stop(self):
        self.outer.stop()
        self.inner.stop()


def settle(server):
    """Waits until the screen stays as it is for 0.3 s."""
    def unchanged():
        first = server.screen()
        time.sleep(0.3)
        return server.screen() == first
    wait_until(unchanged)


def window_rows(rows, left):
    """The first and last row of the viewer's frame in the popup whose left edge is at column `left`."""
    top = next((i for i, row in enumerate(rows) if row[left:left + 1] == "\u2554"), None)
    bottom = next((i for i, row in enumerate(rows) if row[left:left + 1] == "\u255a"), None)
    return top, bottom


def same_outside_window(before, during, left, what):
    """Checks that every cell outside the viewer's frame (rows above and below it, columns beside the popup)
    shows what it showed before the popup, at the same place."""
    top, bottom = window_rows(during, left)
    if top is None or bottom is None:
        check(False, what + ": the viewer's frame at column %d" % left, "\n".join(during))
        return
    outside = [i for i in range(len(before)) if i < top or i > bottom]
    check([during[i] for i in outside] == [before[i] for i in outside],
          what + ": the rows above and below the viewer show what they showed, where they showed it",
          "\n".join(during))
    beside = [(r[:left], r[left + 80:]) for r in during[top:bottom + 1]]
    check(beside == [(r[:left], r[left + 80:]) for r in before[top:bottom + 1]],
          what + ": the columns beside the popup stay", "\n".join(during))


def pop_up(setup, what):
    """Presses Shift+F1 and waits until the viewer is up with its highlight drawn; whether it came up."""
    setup.outer.keys("S-F1")
    up = wait_until(lambda: MENU_BAR in setup.outer.screen())
    check(up, what + ": the viewer pops up", setup.outer.screen())
    if up:
        wait_until(lambda: SELECTED in setup.outer.screen(escapes=True), 3.0)
    return up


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
            check(rows[:3] == SHORT_TEXT,
                  "vim: its text stays visible above the window as vim shows it", "\n".join(rows))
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
        time.sleep(1.5)
        check(message in setup.outer.screen(), "70x20: the message stays until a key", setup.outer.screen())
        check(MENU_BAR not in setup.outer.screen(), "70x20: no popup")
        setup.outer.keys("Escape")
        check(wait_until(lambda: message not in setup.outer.screen()), "70x20: a key clears it")
        check(setup.inner.screen(escapes=True) == pane_before, "70x20: the pane is untouched")
    finally:
        setup.stop()


def something_gone(work, term, environment):
    """The bindings name a guide or a quorva-term program that has gone since: the popup stays up with a message
    that says why until a key."""
    gone = os.path.join(work, "gone")
    cases = (
        ("a guide gone", term, os.path.join(gone, "QUORVA.NG"),
         "quorva-term: %s: No such file or directory" % os.path.join(gone, "QUORVA.NG")),
        ("quorva-term gone", os.path.join(gone, "quorva-term"), os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG"),
         "quorva-term: cannot run %s: it is missing or not executable" % os.path.join(gone, "quorva-term")),
    )
    for what, program, guide, message in cases:
        os.makedirs(gone)
        shutil.copy(os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG"), gone)
        shutil.copy(term, gone)
        keys_file = os.path.join(work, "keys-gone.conf")
        with open(keys_file, "w") as f:
            subprocess.run([program, "--tmux-keys", guide], stdout=f, check=True, env=environment)
        shutil.rmtree(gone)
        setup = Setup(work, keys_file, environment, "gone")
        try:
            setup.start(80, 25, "vim -u NONE -N -n -i NONE %s" % os.path.join(work, "short.txt"), "Quorva over vim")
            pane_before = setup.inner.screen(escapes=True)
            shown_before = setup.outer.screen(escapes=True)
            setup.outer.keys("S-F1")
            shown = wait_until(lambda: message in setup.outer.screen().replace("\n", ""))  # the message wraps
            check(shown, what + ": the popup shows why", setup.outer.screen())
            time.sleep(1.0)
            check(message in setup.outer.screen().replace("\n", ""), what + ": the message stays")
            setup.outer.keys("x")
            check(wait_until(lambda: setup.outer.screen(escapes=True) == shown_before), what + ": any key closes it",
                  setup.outer.screen())
            check(setup.inner.screen(escapes=True) == pane_before, what + ": the pane is untouched")
        finally:
            setup.stop()


def keys_in_the_popup(work, keys_file, environment):
    """Alt+letter is one key that the viewer ignores (never a lone Esc); Ctrl-C closes the popup at once."""
    setup = Setup(work, keys_file, environment, "keys")
    try:
        setup.start(80, 25, "%s %s" % (VIM, os.path.join(work, "short.txt")), "Quorva over vim")
        shown_before = setup.outer.screen(escapes=True)
        pane_before = setup.inner.screen(escapes=True)
        setup.outer.keys("S-F1")
        check(wait_until(lambda: MENU_BAR in setup.outer.screen()), "keys: the viewer pops up", setup.outer.screen())
        setup.outer.keys("C-c")
        check(wait_until(lambda: setup.outer.screen(escapes=True) == shown_before, 4.0),
              "keys: Ctrl-C closes the popup and gives the terminal back as it was", setup.outer.screen())
        setup.outer.keys("Escape")  # what closes the popup if Ctrl-C did not
        wait_until(lambda: setup.outer.screen(escapes=True) == shown_before, 2.0)
        setup.outer.keys("S-F1")
        check(wait_until(lambda: MENU_BAR in setup.outer.screen()), "keys: the viewer pops up again",
              setup.outer.screen())
        wait_until(lambda: SELECTED in setup.outer.screen(escapes=True), 3.0)
        up = setup.outer.screen(escapes=True)
        setup.outer.keys("M-x", "M-f")
        time.sleep(1.0)
        check(setup.outer.screen(escapes=True) == up, "keys: Alt+X and Alt+F change nothing: the viewer stays as it was",
              setup.outer.screen())
        setup.outer.keys("Escape")
        check(wait_until(lambda: setup.outer.screen(escapes=True) == shown_before), "keys: Esc closes it")
        check(setup.inner.screen(escapes=True) == pane_before, "keys: the pane is untouched")
    finally:
        setup.stop()


# Split windows: (name, window size, the first pane's program and its last line, the split (-h beside, -v below)
# and the new pane's size, vim's text with the word Esc on one line and vim's cursor on it, the popup's left column
# and its first row at the least; "zoomed" zooms vim's pane). vim's pane is the active one, over which the popup opens.
SPLITS = [
    # vim in the right pane (columns 41-99): the popup ends at the window's edge, columns 20-99, and shows the left
    # pane's part and the border too.
    ("beside", (100, 30), ("seq -f 'left pane row %02g' 1 28; sleep 600", "left pane row 28"), ("-h", 59),
     (["vim line %02d" % n for n in range(1, 30)], 3, "vim line 03 with the word Esc", 27), 20, 0),
    # vim in a 12-row pane below another (rows 18-29): the popup's 25 rows end at the window's bottom edge, rows
    # 5-29; vim's lines show where they are, not copied to the top.
    ("below", (80, 30), ("seq -f 'upper pane row %02g' 1 16; sleep 600", "upper pane row 16"), ("-v", 12),
     (["below %02d" % n for n in range(1, 20)], 9, "below 09 holds Esc", 16), 0, 5),
    # The same split with vim's pane zoomed: it alone fills the window, the other pane shows nowhere.
    ("zoomed", (80, 30), ("seq -f 'upper pane row %02g' 1 16; sleep 600", "upper pane row 16"), ("-v", 12),
     (["zoomed %02d" % n for n in range(1, 40)], 9, "zoomed 09 holds Esc", 17), 0, 0),
]


def split_windows(work, keys_file, environment):
    """vim in a pane smaller than the window: the popup lies over the window at the pane's place, kept inside the
    window, and behind the viewer shows the pane's own text at its true place, the neighbouring pane and the
    border between them."""
    for name, (width, height), (first, ready), (how, size), (lines, row, line, column), left, top in SPLITS:
        text = os.path.join(work, name + ".txt")
        lines = list(lines)
        lines[row - 1] = line
        with open(text, "w") as f:
            f.write("\n".join(lines) + "\n")
        setup = Setup(work, keys_file, environment, name)
        try:
            setup.start(width, height, first, ready)
            setup.split(how, size, "%s -c 'call cursor(%d, %d)' %s" % (VIM, row, column, text), lines[0])
            if name == "zoomed":
                setup.inner.tmux("resize-pane", "-Z")
                check(wait_until(lambda: "upper pane" not in setup.outer.screen() and "zoomed 29" in
                                 setup.outer.screen()), "zoomed: vim's pane alone, redrawn at the window's size")
                settle(setup.outer)
            before = setup.outer.rows()
            if pop_up(setup, name):
                during = setup.outer.rows()
                frame = window_rows(during, left)[0]
                check(frame is not None and frame >= top, "%s: the popup's frame at column %d, from row %d on"
                      % (name, left, top), "\n".join(during))
                same_outside_window(before, during, left, name)
                check(SELECTED + "Esc " in setup.outer.screen(escapes=True), name + ": the word under vim's cursor "
                      "is looked up", setup.outer.screen(escapes=True))
            setup.outer.keys("Escape")
            check(wait_until(lambda: setup.outer.rows() == before), name + ": Esc closes the popup")
        finally:
            setup.stop()


def status_line_on_top(work, keys_file, environment):
    """With tmux's status line above the window, the popup lies below it, over the window's rows."""
    status = "set -g status on\nset -g status-position top\nset -g status-right ''\nset -g status-left 'top '"
    setup = Setup(work, keys_file, environment, "status", status)
    try:
        setup.start(80, 26, "%s -c 'call cursor(2, 7)' %s" % (VIM, os.path.join(work, "short.txt")),
                    "Quorva over vim")
        before = setup.outer.rows()
        check(before[0].startswith("top "), "status: the status line on the top row", "\n".join(before))
        setup.outer.keys("S-F1")
        up = wait_until(lambda: MENU_BAR in setup.outer.screen())
        check(up, "status: the viewer pops up", setup.outer.screen())
        if up:
            wait_until(lambda: SELECTED in setup.outer.screen(escapes=True), 3.0)
            same_outside_window(before, setup.outer.rows(), 0, "status")
        setup.outer.keys("Escape")
        check(wait_until(lambda: setup.outer.rows() == before), "status: Esc closes the popup")
    finally:
        setup.stop()


BORDERS = [
    # tmux's own title, the active pane's number in reverse video, in the border line above each pane.
    ("titles on top", "set -g pane-border-status top", True),
    # Below each pane, in a format of the user's: colours, bold, "##", a part aligned right, a time format; in
    # double lines.
    ("titles below", "set -g pane-border-status bottom\nset -g pane-border-lines double\nset -g pane-border-format "
                     "'#[fg=colour208,bold]##%Y#[default] #{pane_index}:\u00fcber #[align=right]#[bg=blue]end'", True),
    ("heavy lines", "set -g pane-border-lines heavy", False),
]


def borders(work, keys_file, environment):
    """The borders behind the popup stay as tmux drew them outside the viewer's window, cell by cell with their
    colours: in the lines of pane-border-lines, with pane-border-status the panes' titles in them."""
    text = os.path.join(work, "titles.txt")
    with open(text, "w") as f:
        f.write("titles\n")
    for name, options, titles in BORDERS:
        setup = Setup(work, keys_file, environment, name.replace(" ", "-"), "set -g status off\n" + options)
        try:
            setup.start(100, 30, "seq -f 'upper pane row %02g' 1 16; sleep 600", "upper pane row 16")
            setup.split("-v", 12, "%s %s" % (VIM, text), "titles")
            settle(setup.outer)
            before = cells(setup.outer.screen(escapes=True))
            if pop_up(setup, name):
                rows = setup.outer.rows()
                during = cells(setup.outer.screen(escapes=True))
                top, bottom = window_rows(rows, 0)
                texts = ["".join(glyph for glyph, _ in row) for row in before]
                titled = [r for r, text in enumerate(texts) if ' "' in text or ":\u00fcber" in text]
                border = [r for r, text in enumerate(texts) if "\u2501\u2501" in text or "\u2550\u2550" in text or
                          "\u2500\u2500" in text]
                check(top is not None and len(titled) == (2 if titles else 0) and
                      any(r < top or r > bottom for r in (titled if titles else border)),
                      name + ": a border line lies behind the popup, outside the viewer's window", "\n".join(rows))
                differ = [(r, [(x, b, d) for x, (b, d) in enumerate(zip(before[r], during[r])) if b != d])
                          for r in range(len(before)) if top is not None and (r < top or r > bottom) and
                          before[r] != during[r]]
                check(differ == [], name + ": the rows outside the viewer's window, borders included, cell by cell "
                      "as they were", repr(differ[:1]))
            setup.outer.keys("Escape")
        finally:
            setup.stop()


def copy_mode(work, keys_file, environment):
    """A pane scrolled back in copy mode: the popup shows the view the user reads and looks up the word under the
    copy-mode cursor."""
    program = ("seq -f 'Line %02g of a long text' 1 21; echo 'Line 22 holds the word Esc.'; "
               "seq -f 'Line %02g of a long text' 23 60; sleep 600")
    setup = Setup(work, keys_file, environment, "copy")
    try:
        setup.start(80, 25, program, "Line 60")
        setup.inner.tmux("copy-mode", "-t", "%0")
        setup.inner.tmux("send-keys", "-t", "%0", "-X", "-N", "20", "scroll-up")
        setup.inner.tmux("send-keys", "-t", "%0", "-X", "top-line")
        setup.inner.tmux("send-keys", "-t", "%0", "-X", "-N", "5", "cursor-down")
        setup.inner.tmux("send-keys", "-t", "%0", "-X", "start-of-line")
        setup.inner.tmux("send-keys", "-t", "%0", "-X", "-N", "24", "cursor-right")
        check(wait_until(lambda: setup.outer.rows()[5].startswith("Line 22 holds")), "copy mode: scrolled back",
              setup.outer.screen())
        before = setup.outer.rows()
        before_escaped = setup.outer.screen(escapes=True)
        setup.outer.keys("S-F1")
        up = wait_until(lambda: MENU_BAR in setup.outer.screen())
        check(up, "copy mode: the viewer pops up", setup.outer.screen())
        if up:
            wait_until(lambda: SELECTED in setup.outer.screen(escapes=True), 3.0)
            during = setup.outer.rows()
            top, bottom = window_rows(during, 0)
            rest = [i for i in range(25) if top is not None and (i < top or i > bottom)]
            check(rest != [] and [during[i] for i in rest] == [before[i] for i in rest],
                  "copy mode: behind the viewer, the scrolled view the user reads", "\n".join(during))
            check(SELECTED + "Esc " in setup.outer.screen(escapes=True), "copy mode: the word under the copy-mode "
                  "cursor is looked up", setup.outer.screen(escapes=True))
            check(cells(setup.outer.screen(escapes=True))[0][-7:] == cells(before_escaped)[0][-7:],
                  "copy mode: its position at the top right, in its colours",
                  repr((cells(setup.outer.screen(escapes=True))[0][-7:], cells(before_escaped)[0][-7:])))
        setup.outer.keys("Escape")
        check(wait_until(lambda: setup.outer.rows() == before), "copy mode: Esc closes the popup, the pane stays in "
              "copy mode")
    finally:
        setup.stop()


COLOURED = ("printf '%s'; sleep 600" % "".join([
    "\\033[38;5;202mpalette 202\\033[0m and \\033[48;5;17mbackground 17\\033[0m and \\033[38;5;250mgrey\\033[0m\\n",
    "\\033[38;2;10;200;30mtrue colour\\033[0m \\033[48;2;250;240;200mlight\\033[0m \\033[4munderlined\\033[0m "
    "\\033[3mitalic\\033[0m\\n",
    "\\033[1mbold\\033[0m \\033[7mreverse\\033[0m \\033[32;44mgreen on blue\\033[0m \\033[95mbright\\033[0m\\n",
    "default colours: as the terminal has them, light or dark\\n",
    "\\033[1;1H"]))


def colours_behind_the_viewer(work, keys_file, environment):
    """The pane's cells outside the viewer's window keep their own colours and styles: default colours stay the
    terminal's defaults, 256 and RGB colours, underline and italic as they were; the viewer's own cells are the
    PC's."""
    setup = Setup(work, keys_file, environment, "colours")
    try:
        setup.start(80, 25, COLOURED, "default colours")
        before = cells(setup.outer.screen(escapes=True))
        setup.outer.keys("S-F1")
        up = wait_until(lambda: MENU_BAR in setup.outer.screen())
        check(up, "colours: the viewer pops up", setup.outer.screen())
        if up:
            wait_until(lambda: SELECTED in setup.outer.screen(escapes=True), 3.0)
            during = cells(setup.outer.screen(escapes=True))
            top, _ = window_rows(setup.outer.rows(), 0)
            check(top is not None and top > 4, "colours: the viewer's window below the coloured lines",
                  setup.outer.screen())
            differ = [(r, c, before[r][c] if c < len(before[r]) else None, cell)
                      for r in range(4) for c, cell in enumerate(during[r]) if c >= len(before[r]) or
                      before[r][c] != cell] + [(r, len(during[r]), "shorter") for r in range(4)
                                                if len(during[r]) < len(before[r])]
            check(differ == [], "colours: the coloured lines cell by cell as they were", repr(differ[:5]))
            frame = during[top] if top is not None else []
            check(frame != [] and frame[0] == ("\u2554", ("96", "44", frozenset())),
                  "colours: the viewer's frame in the PC's colours (bright cyan on blue)", repr(frame[:3]))
        setup.outer.keys("Escape")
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
        something_gone(work, args.term, environment)
        keys_in_the_popup(work, keys_with_guide, environment)
        split_windows(work, keys_with_guide, environment)
        status_line_on_top(work, keys_with_guide, environment)
        borders(work, keys_with_guide, environment)
        copy_mode(work, keys_with_guide, environment)
        colours_behind_the_viewer(work, keys_with_guide, environment)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
