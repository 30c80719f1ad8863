"""The popup entry in DOSBox: the test program POPPROBE.EXE draws a screen and runs the viewer over it with a guide
built by ngbuild; keys come through the real keyboard path; when the viewer reads F2 the test program takes a picture of the screen.
Checks the pictures, and that the program's screen, cursor position and cursor shape came back afterwards."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dosbox"))
import dosbox  # noqa: E402

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."
NGBUILD = sys.argv.pop(1) if len(sys.argv) > 1 else "ngbuild"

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

# Key groups, each followed by F2 (a picture).
SCRIPT = [
    [],                                                   # 1: the first entry, the looked-up line highlighted
    ["Right", "Right", "Right", "Right"],                 # 2: the pull-down of the last guide menu
    ["Down", "Return", "Return"],                         # 3: its second item, then its first line: a long entry
    ["Escape", "Right", "Return", "c", "h", "k", "Return"],  # 4: back, then a search for "chk"
]
LAST_KEYS = ["Escape"]  # the entry of the second item has no parent: the popup ends

SELECTED = 0x30  # the colour scheme's highlight


def user_cell(column, row):
    """The cell the test program drew at (column, row), 1-based, as (character, attribute)."""
    if row == 20:
        text = "C:\\WORK> del *.bak"
        return (text[column - 1] if column <= len(text) else " ", 0x07)
    return (chr(ord("0") + (row * 3 + column) % 10), 0x01 + (row + column) % 15)


def build_guide():
    with tempfile.TemporaryDirectory() as work:
        source, guide = os.path.join(work, "popup.txt"), os.path.join(work, "POPUP.NG")
        with open(source, "w") as f:
            f.write(GUIDE)
        subprocess.run([NGBUILD, source, guide], check=True)
        with open(guide, "rb") as f:
            return f.read()


def picture(machine, number):
    """Picture `number` (a hidden video page as the test program saved it) as a screen of 80 x 25 cells."""
    return dosbox.Screen(bytes([80, 25, 0, 0]) + machine.read_file("SNAP%d.BIN" % number))


def row_text(screen, row):
    """Screen row `row` (1-based) with its trailing blanks."""
    return "".join(c for c, _ in screen.cells[row - 1])


class PopupTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with dosbox.DosBox(PROGRAMS) as machine:
            machine.copy_program("POPPROBE.EXE")
            machine.write_file("POPUP.NG", build_guide())
            machine.start(["POPPROBE.EXE"])
            machine.wait_for("READY.TXT")
            for group in SCRIPT:
                for key in group:
                    machine.keys(key)
                    time.sleep(0.15)
                time.sleep(0.5)  # the viewer has drawn before the picture is taken
                machine.keys("F2")
                time.sleep(0.3)
            machine.keys(*LAST_KEYS)
            cls.result = machine.wait_for("RESULT.TXT").decode().split()
            machine.wait_exit()
            cls.pictures = [picture(machine, n) for n in range(1, 6)]

    def test_screen_and_cursor_come_back(self):
        self.assertEqual(self.result, ["screen", "Y", "cursor", "Y", "shape", "Y"])

    def test_first_entry_with_the_looked_up_line(self):
        first = self.pictures[0]
        self.assertTrue(row_text(first, 1).startswith("\u2554\u2550"))
        self.assertEqual(row_text(first, 2)[2:52], " Expand  Search...  Options  Files  Disks " + " " * 8)
        self.assertEqual(row_text(first, 5)[1:23], "DEL      deletes files")
        self.assertEqual(first.attribute(1, 4), SELECTED)   # the cursor's word "del" was looked up
        self.assertNotEqual(first.attribute(1, 3), SELECTED)
        self.assertTrue(row_text(first, 12).startswith("\u255a"))  # half screen: rows 1 to 12
        for row in range(13, 26):
            self.assertEqual([first.cells[row - 1][c - 1] for c in range(1, 81)],
                             [user_cell(c, row) for c in range(1, 81)], "user row %d" % row)

    def test_pull_down_of_the_last_menu(self):
        second = self.pictures[1]
        # Titles: Expand 3, Search... 11, Options 22, Files 31, Disks 38; the pull-down hangs from column 38.
        self.assertEqual(row_text(second, 3)[37], "\u252c")
        self.assertEqual(row_text(second, 3)[54], "\u252c")
        self.assertEqual(row_text(second, 4)[37:55], "\u2502  Copying       \u2502")
        self.assertEqual(row_text(second, 5)[37:55], "\u2502  Disk commands \u2502")
        self.assertEqual(second.attribute(38, 3), SELECTED)

    def test_long_entry_with_its_see_also_bar(self):
        third = self.pictures[2]
        self.assertEqual(row_text(third, 2)[2:31], "See also:  CHKDSK  COPY      ")
        self.assertEqual(row_text(third, 4)[1:13], "FORMAT drive")
        self.assertEqual(third.attribute(13, 1), SELECTED)
        self.assertEqual(third.attribute(21, 1), third.attribute(1, 4))

    def test_search_moves_the_highlight(self):
        fourth = self.pictures[3]
        self.assertEqual(row_text(fourth, 5)[1:21], "CHKDSK   checks a di")
        self.assertEqual(fourth.attribute(1, 4), SELECTED)
        self.assertNotEqual(fourth.attribute(1, 3), SELECTED)
        self.assertEqual(row_text(fourth, 2)[2:10], " Expand ")
        self.assertEqual(row_text(fourth, 3)[10], "\u2500")  # the search box is gone

    def test_no_picture_beyond_the_script(self):
        self.assertTrue(all(c == ("\0", 0) for row in self.pictures[4].cells for c in row))


if __name__ == "__main__":
    unittest.main()
