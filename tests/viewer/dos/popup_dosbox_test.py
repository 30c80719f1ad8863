#!/usr/bin/env python3
"""DOSBox test of the popup entry: the test program POPPROBE.EXE draws a screen and runs the viewer over it with a
guide built by ngbuild; keys come through the real keyboard path (Xvfb + xdotool), F2 takes a picture of the screen.
Checks the pictures and that the program's screen, cursor position and cursor shape came back afterwards."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

GUIDE = """title Popup test guide
credit Built by ngbuild for the popup test
menu Files
item File commands -> files
menu Disks
item Copying -> files
item Disk commands -> disks
short files
line COPY     copies files -> copy
line DEL      deletes files -> del
line ZIP      packs files -> zip
short disks
line FORMAT   prepares a disk -> format
line CHKDSK   checks a disk -> chkdsk
long copy
line ^BCOPY^B source target
long del
line ^BDEL^B names
long zip
line ^BZIP^B archive names
long format
line ^BFORMAT^B drive
line Prepares a disk for use.
see CHKDSK -> chkdsk
see COPY -> copy
long chkdsk
line ^BCHKDSK^B drive
"""

# (keys before the picture, picture number); F2 follows each group.
SCRIPT = [
    ([], 1),                                        # the first entry, the looked-up line highlighted
    (["Right", "Right", "Right", "Right"], 2),      # the pull-down of the last guide menu
    (["Down", "Return", "Return"], 3),              # its second item, then the first line: a long entry
    (["Escape", "Right", "Return", "c", "h", "k", "Return"], 4),  # back, then a search for "chk"
]
LAST_KEYS = ["Escape"]

SELECTED = 0x30  # the colour scheme's highlight


def user_cell(column, row):
    """The cell the test program drew at (column, row), 1-based, as (character, attribute)."""
    if row == 20:
        text = "C:\\WORK> del *.bak"
        return (text[column - 1] if column <= len(text) else " ", 0x07)
    return (chr(ord("0") + (row * 3 + column) % 10), 0x01 + (row + column) % 15)


def read_page(path):
    data = open(path, "rb").read()
    rows = []
    for r in range(25):
        cells = data[r * 160:(r + 1) * 160]
        rows.append((bytes(cells[0::2]).decode("cp437"), list(cells[1::2])))
    return rows


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)


def run_dosbox(work, out):
    display = ":%d" % (70 + os.getpid() % 20)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    conf = os.path.join(work, "run.conf")
    with open(conf, "w") as f:
        f.write("[sdl]\nautolock=false\nusescancodes=true\n[dosbox]\nmachine=svga_s3\nmemsize=4\n"
                "[cpu]\ncycles=fixed 20000\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
                "[autoexec]\nmount c \"%s\"\nc:\nPOPPROBE.EXE\nexit\n" % out)
    try:
        time.sleep(1)
        dosbox = subprocess.Popen(["dosbox", "-conf", conf, "-noconsole"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        window = subprocess.run(["xdotool", "search", "--sync", "--class", "dosbox"], env=env, capture_output=True,
                                text=True, timeout=30).stdout.split()[0]
        deadline = time.time() + 30
        while not os.path.exists(os.path.join(out, "READY.TXT")):
            if time.time() > deadline or dosbox.poll() is not None:
                raise RuntimeError("the test program did not start")
            time.sleep(0.1)
        time.sleep(1.0)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, timeout=10)

        def keys(names):
            for name in names:
                subprocess.run(["xdotool", "key", name], env=env, timeout=10)
                time.sleep(0.3)

        for before, _ in SCRIPT:
            keys(before)
            time.sleep(0.7)
            keys(["F2"])
        keys(LAST_KEYS)
        dosbox.wait(timeout=30)
    finally:
        if 'dosbox' in locals() and dosbox.poll() is None:
            dosbox.kill()
        xvfb.kill()


def main():
    probe, ngbuild = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="popup-dosbox-")
    out = os.path.join(work, "c")
    os.mkdir(out)
    try:
        shutil.copy(probe, os.path.join(out, "POPPROBE.EXE"))
        source = os.path.join(work, "popup.txt")
        with open(source, "w") as f:
            f.write(GUIDE)
        subprocess.run([ngbuild, source, os.path.join(out, "POPUP.NG")], check=True)
        run_dosbox(work, out)
        failures = Failures()
        result = open(os.path.join(out, "RESULT.TXT")).read().split()
        failures.check(result == ["screen", "Y", "cursor", "Y", "shape", "Y"], "after the popup: %s" % result)

        first = read_page(os.path.join(out, "SNAP1.BIN"))
        failures.check(first[0][0].startswith("\u2554\u2550"), "1: the window's top frame on row 1")
        failures.check(first[1][0][2:52] == " Expand  Search...  Options  Files  Disks " + " " * 8,
                       "1: menu bar: %r" % first[1][0])
        failures.check(first[4][0][1:23] == "DEL      deletes files", "1: line 2: %r" % first[4][0])
        failures.check(first[4][1][1] == SELECTED and first[3][1][1] != SELECTED, "1: the lookup found DEL")
        failures.check(first[11][0].startswith("\u255a"), "1: a half-screen window of 12 rows")
        for row in range(13, 26):
            expected = "".join(user_cell(c, row)[0] for c in range(1, 81))
            failures.check(first[row - 1][0] == expected, "1: user row %d shows through" % row)
            attrs = [user_cell(c, row)[1] for c in range(1, 81)]
            failures.check(first[row - 1][1] == attrs, "1: user row %d keeps its colours" % row)

        second = read_page(os.path.join(out, "SNAP2.BIN"))
        # Titles: Expand 3, Search... 11, Options 22, Files 31, Disks 38; the pull-down hangs from column 38.
        failures.check(second[2][0][37] == "\u252c", "2: pull-down corner on the separator: %r" % second[2][0])
        failures.check(second[3][0][37:55] == "\u2502  Copying       \u2502", "2: item 1: %r" % second[3][0])
        failures.check(second[4][0][37:55] == "\u2502  Disk commands \u2502", "2: item 2: %r" % second[4][0])
        failures.check(second[3][1][38] == SELECTED, "2: item 1 has the focus")

        third = read_page(os.path.join(out, "SNAP3.BIN"))
        failures.check(third[1][0][2:31] == "See also:  CHKDSK  COPY      ", "3: see-also bar: %r" % third[1][0])
        failures.check(third[3][0][1:13] == "FORMAT drive", "3: long entry: %r" % third[3][0])
        failures.check(third[1][1][13] == SELECTED, "3: the first reference has the focus")

        fourth = read_page(os.path.join(out, "SNAP4.BIN"))
        failures.check(fourth[4][0][1:21] == "CHKDSK   checks a di", "4: %r" % fourth[4][0])
        failures.check(fourth[4][1][1] == SELECTED and fourth[3][1][1] != SELECTED, "4: the search found CHKDSK")
        failures.check(fourth[1][0][2:10] == " Expand ", "4: menu bar back: %r" % fourth[1][0])

        unused = read_page(os.path.join(out, "SNAP5.BIN"))
        failures.check(all(ch == "\0" for row in unused for ch in row[0]), "5: no picture beyond the script")

        for message in failures.messages:
            print("FAIL:", message)
        if failures.messages:
            return 1
        print("popup in DOSBox: all checks passed")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
