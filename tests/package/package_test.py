"""The DOS package QUORVA.ZIP: what it holds (the build's QUORVA.EXE and manual, README.TXT and APPINFO/QUORVA.LSM as
DOS text in the layout archives use), and in DOSBox, unpacked into C:\\QUORVA, the steps README.TXT gives: install
from another folder, pop up on the manual beside the program, save the options, remove with /U.

Usage: package_test.py QUORVA.ZIP QUORVA.EXE QUORVA.NG LICENSE  (QUORVA_DOS_PROGRAMS names the folder with SNAP.EXE)"""
import io
import os
import re
import sys
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kernel"))
import resident  # noqa: E402

PACKAGE, EXE, GUIDE, LICENCE = sys.argv[1:5]
del sys.argv[1:5]

LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author", "Maintained-by",
              "Primary-site", "Original-site", "Platforms", "Copying-policy"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def dos_lines(test, name, data):
    """The text's lines; each ends in CR LF, decodes as code page 437 and is under 80 columns."""
    test.assertTrue(data.endswith(b"\r\n"), name)
    lines = data[:-2].split(b"\r\n")
    for number, line in enumerate(lines, 1):
        test.assertNotIn(b"\n", line, "%s:%d: a line feed without carriage return" % (name, number))
        test.assertNotIn(b"\r", line, "%s:%d: a carriage return without line feed" % (name, number))
        test.assertLess(len(line), 80, "%s:%d" % (name, number))
    return [line.decode("cp437") for line in lines]


def typed(text):
    """X key names that type `text` (letters, digits, blanks, slashes and backslashes) followed by Enter."""
    names = {" ": "space", "/": "slash", "\\": "backslash"}
    return [names.get(c, c) for c in text] + ["Return"]


def on_screen(text):
    return lambda screen: any(text in screen.text(row) for row in range(screen.rows))


class ContentsTest(unittest.TestCase):
    def setUp(self):
        self.archive = zipfile.ZipFile(PACKAGE)

    def test_files(self):
        self.assertIsNone(self.archive.testzip())
        self.assertEqual(self.archive.namelist(),
                         ["QUORVA.EXE", "QUORVA.NG", "README.TXT", "LICENSE.TXT", "APPINFO/QUORVA.LSM"])
        self.assertEqual(self.archive.read("QUORVA.EXE"), read(EXE))
        self.assertEqual(self.archive.read("QUORVA.NG"), read(GUIDE))

    def test_licence(self):
        lines = dos_lines(self, "LICENSE.TXT", self.archive.read("LICENSE.TXT"))
        self.assertEqual(lines, read(LICENCE).decode("ascii").splitlines())
        self.assertEqual(lines[0], "MIT License")

    def test_readme(self):
        lines = dos_lines(self, "README.TXT", self.archive.read("README.TXT"))
        self.assertTrue(lines[0].startswith("Quorva v3.01"))
        self.assertIn("═", lines[1], "drawn in code page 437")
        headings = [line for line in lines if line and not line.startswith(" ")]
        for heading in ("WHAT IT IS", "INSTALL", "REMOVE", "OPTIONS", "HOTKEYS", "LICENCE"):
            self.assertTrue(any(h.startswith(heading) for h in headings), heading)
        text = "\n".join(lines)
        for option in ("/?", "/H", "/1", "/2", "/3", "/Mxx", "/D", "/U"):
            self.assertRegex(text, r"\n  (/\? or )?%s" % re.escape(option))
        self.assertIn("Left Shift+F1", text)
        self.assertIn("keypad 5", text)
        licence = text[text.index("\nLICENCE\n"):]
        self.assertIn("MIT licence", licence)
        self.assertIn("LICENSE.TXT", licence)

    def test_lsm(self):
        lines = dos_lines(self, "APPINFO/QUORVA.LSM", self.archive.read("APPINFO/QUORVA.LSM"))
        self.assertEqual((lines[0], lines[-1]), ("Begin3", "End"))
        fields = []
        for line in lines[1:-1]:
            if line.startswith(" "):
                self.assertTrue(fields, "a continuation line first")
                self.assertEqual(len(line) - len(line.lstrip()), 16, "continuations line up with the values")
                continue
            name, value = re.match(r"^([A-Za-z-]+):\s+(\S.*)$", line).groups()
            self.assertEqual(line.index(value), 16, "values start in column 17: %s" % line)
            fields.append((name, value))
        self.assertEqual([name for name, _ in fields], LSM_FIELDS)
        values = dict(fields)
        self.assertEqual((values["Title"], values["Version"]), ("Quorva", "3.01"))
        self.assertRegex(values["Entered-date"], r"^\d{4}-\d\d-\d\d$")
        self.assertEqual(values["Copying-policy"], "MIT")


class UnpackedInDosboxTest(unittest.TestCase):
    def test_install_pop_up_on_the_manual_save_and_remove(self):
        with resident.Machine() as machine:
            folder = os.path.join(machine.folder, "QUORVA")
            zipfile.ZipFile(io.BytesIO(read(PACKAGE))).extractall(folder)
            machine.copy_program("SNAP.EXE")
            machine.start(["SNAP.EXE", "C:\\QUORVA\\QUORVA", "command"])
            installed = machine.wait_until(on_screen("To activated the Lexivor : LeftShift-F1"), "the install")
            self.assertTrue(installed.text(0).startswith("Quorva v3.01"))

            # Without QUORVA.CFG the first popup shows the guide beside the program, not one of the current folder.
            machine.keys("shift+F1")
            manual = machine.wait_until(on_screen("move the highlight one line"), "the manual's first list")
            self.assertTrue(on_screen("Settings")(manual), "the manual's menus in the bar")
            for key in ("Right", "Right", "Return"):  # Options, Database: the guides beside the program
                machine.keys(key)
                time.sleep(0.3)
            machine.wait_until(on_screen("\u221a Quorva user's manual"), "QUORVA.NG checked in the list of guides")
            machine.keys("Escape")
            time.sleep(0.3)
            for key in ("Right", "Right", "Up", "Return"):  # Options, Save options
                machine.keys(key)
                time.sleep(0.3)
            config = machine.wait_for("QUORVA/QUORVA.CFG")
            self.assertEqual(config[3:3 + 1 + config[3]], b"\x0aC:\\QUORVA\\")
            self.assertEqual(config[83:83 + 1 + config[83]], b"\x09QUORVA.NG")
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the prompt again")

            machine.keys(*typed("quorva\\quorva /u"), delay=30)
            machine.wait_until(on_screen("Quorva v3.01: Succesfully removed from memory"), "the removal")
            machine.keys("shift+F1")
            time.sleep(1.0)
            self.assertFalse(resident.viewer_up(machine.snapshot()), "no popup after the removal")
            machine.keys(*typed("exit"))
            machine.wait_exit()


if __name__ == "__main__":
    unittest.main()
