"""The DOS package QUORVA.ZIP: what it holds, in the folders of FreeDOS packages (the build's programs and manual,
README.TXT, LICENSE.TXT and APPINFO/QUORVA.LSM as DOS text), and in DOSBox, unpacked as FreeDOS's package tools do
it (into the installation folder C:\\FDOS, its BIN on the PATH), what README.TXT says: started from another folder
it keeps the resident bytes the LSM names and makes its swap file in that folder, pops up on the manual in
DOC\\QUORVA, saves its options next to the program and goes again with /U; TOBRAK from the PATH packs the manual
into an archive that lists as the host tobrak's does.

Usage: package_test.py QUORVA.ZIP QUORVA.EXE QUORVA.NG LICENSE TOBRAK.EXE TOBRAK  (QUORVA_DOS_PROGRAMS names the
folder with SNAP.EXE and MEMINFO.EXE)"""
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kernel"))
import resident  # noqa: E402

PACKAGE, EXE, GUIDE, LICENCE, TOBRAK_EXE, HOST_TOBRAK = sys.argv[1:7]
del sys.argv[1:7]

FILES = ["APPINFO/QUORVA.LSM", "BIN/QUORVA.EXE", "BIN/TOBRAK.EXE", "DOC/QUORVA/README.TXT",
         "DOC/QUORVA/LICENSE.TXT", "DOC/QUORVA/QUORVA.NG"]
# Only fields the project fills truthfully: no download site.
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author", "Maintained-by", "Platforms",
              "Copying-policy"]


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
        test.assertNotRegex(line, rb"@[A-Z]+@", "%s:%d: a value left unfilled" % (name, number))
    return [line.decode("cp437") for line in lines]


def lsm_fields(test, data):
    lines = dos_lines(test, "APPINFO/QUORVA.LSM", data)
    test.assertEqual((lines[0], lines[-1]), ("Begin3", "End"))
    fields = []
    for line in lines[1:-1]:
        if line.startswith(" "):
            test.assertTrue(fields, "a continuation line first")
            test.assertEqual(len(line) - len(line.lstrip()), 16, "continuations line up with the values")
            fields[-1] = (fields[-1][0], fields[-1][1] + " " + line.strip())
            continue
        name, value = re.match(r"^([A-Za-z-]+):\s+(\S.*)$", line).groups()
        test.assertEqual(line.index(value), 16, "values start in column 17: %s" % line)
        fields.append((name, value))
    return fields


def resident_figure(text):
    """The resident bytes a text names ("keeping 3,568 bytes resident")."""
    found = re.findall(r"(\d,\d{3}|\d{3,}) bytes (?:resident|stay)", text)
    return [int(f.replace(",", "")) for f in found]


def typed(text):
    """X key names that type `text` (letters, digits, blanks and the signs of a command line) followed by Enter."""
    names = {" ": "space", "/": "slash", "\\": "backslash", "-": "minus", ".": "period", ">": "greater",
             ":": "colon"}
    return [names.get(c, c) for c in text] + ["Return"]


def on_screen(text):
    return lambda screen: any(text in screen.text(row) for row in range(screen.rows))


class ContentsTest(unittest.TestCase):
    def setUp(self):
        self.archive = zipfile.ZipFile(PACKAGE)

    def test_files_in_freedos_folders(self):
        self.assertIsNone(self.archive.testzip())
        self.assertEqual(self.archive.namelist(), FILES)
        self.assertEqual(self.archive.read("BIN/QUORVA.EXE"), read(EXE))
        self.assertEqual(self.archive.read("BIN/TOBRAK.EXE"), read(TOBRAK_EXE))
        self.assertEqual(self.archive.read("DOC/QUORVA/QUORVA.NG"), read(GUIDE))

    def test_licence(self):
        lines = dos_lines(self, "LICENSE.TXT", self.archive.read("DOC/QUORVA/LICENSE.TXT"))
        self.assertEqual(lines, read(LICENCE).decode("ascii").splitlines())
        self.assertEqual(lines[0], "MIT License")

    def test_readme(self):
        lines = dos_lines(self, "README.TXT", self.archive.read("DOC/QUORVA/README.TXT"))
        self.assertTrue(lines[0].startswith("Quorva v3.01"))
        self.assertIn("═", lines[1], "drawn in code page 437")
        headings = [line for line in lines if line and not line.startswith(" ")]
        for heading in ("WHAT IT IS", "FILES", "INSTALL", "MEMORY AND THE SWAP FILE", "REMOVE", "OPTIONS", "HOTKEYS",
                        "LICENCE"):
            self.assertTrue(any(h.startswith(heading) for h in headings), heading)
        text = "\n".join(lines)
        for option in ("/?", "/H", "/1", "/2", "/3", "/Mxx", "/D", "/L", "/U"):
            self.assertRegex(text, r"\n  (/\? or )?%s" % re.escape(option))
        for name in FILES[1:]:
            self.assertIn(name.replace("/", "\\"), text, "FILES names each file where it lies")
        self.assertIn("Left Shift+F1", text)
        self.assertIn("keypad 5", text)
        tobrak = text[text.index("\nTOBRAK\n"):text.index("\nMESSAGES\n")]
        for command in ("-SEE ARCHIVE", "-ADD ARCHIVE NAME FILE", "-PAK ARCHIVE NAME FILE"):
            self.assertIn("TOBRAK " + command, tobrak)
        memory = " ".join(text[text.index("\nMEMORY AND THE SWAP FILE\n"):text.index("\nREMOVE\n")].split())
        self.assertIn("$QUORVA$.SWP", memory)
        self.assertIn("current folder at start", memory)
        self.assertIn("upper memory", memory)
        self.assertIn("QUORVA /L", memory)
        licence = text[text.index("\nLICENCE\n"):]
        self.assertIn("MIT licence", licence)
        self.assertIn("LICENSE.TXT", licence)
        figures = resident_figure(" ".join(text.split()))
        self.assertTrue(figures, "the resident bytes named")
        self.assertEqual(set(figures), {self.lsm_resident()}, "README.TXT and the LSM name the same figure")

    def lsm_resident(self):
        values = dict(lsm_fields(self, self.archive.read("APPINFO/QUORVA.LSM")))
        figures = resident_figure(values["Description"])
        self.assertEqual(len(figures), 1, values["Description"])
        return figures[0]

    def test_lsm(self):
        fields = lsm_fields(self, self.archive.read("APPINFO/QUORVA.LSM"))
        self.assertEqual([name for name, _ in fields], LSM_FIELDS)
        values = dict(fields)
        self.assertEqual((values["Title"], values["Version"]), ("Quorva", "3.01"))
        self.assertRegex(values["Entered-date"], r"^\d{4}-\d\d-\d\d$")
        self.assertEqual(values["Copying-policy"], "MIT")
        self.assertNotRegex(values["Description"], r"about|approx|~", "figures as the build gives them")
        self.assertGreater(self.lsm_resident(), 0)


class InstalledInDosboxTest(unittest.TestCase):
    def test_from_the_path_memory_swap_file_manual_options_and_removal(self):
        archive = zipfile.ZipFile(io.BytesIO(read(PACKAGE)))
        resident_bytes = resident_figure(" ".join(dict(lsm_fields(
            self, archive.read("APPINFO/QUORVA.LSM")))["Description"].split()))[0]
        # No XMS and no EMS: the swap file, and no upper memory (DOSBox has it only with XMS), so the resident part
        # shows in conventional memory.
        with resident.Machine(xms=False, ems=False) as machine:
            archive.extractall(os.path.join(machine.folder, "FDOS"))
            os.makedirs(os.path.join(machine.folder, "WORK"))
            machine.copy_program("SNAP.EXE")
            machine.copy_program("MEMINFO.EXE")
            machine.snapshot_folder = "WORK"
            machine.start(["SNAP.EXE", "SET PATH=C:\\FDOS\\BIN;Z:\\", "cd WORK", "C:\\MEMINFO.EXE C:\\M0.TXT",
                           "QUORVA", "C:\\MEMINFO.EXE C:\\M1.TXT", "command"])
            installed = machine.wait_until(on_screen("To activated the Lexivor : LeftShift-F1"), "the install")
            self.assertTrue(any(installed.text(row).startswith("Quorva v3.01") for row in range(installed.rows)))
            before, after = machine.report("M0.TXT"), machine.report("M1.TXT")
            self.assertEqual(before["largest"] - after["largest"], resident_bytes, "the LSM's figure, measured")
            self.assertEqual(after["upper"], 0)
            swap_file = os.path.join(machine.folder, "WORK", "$QUORVA$.SWP")
            self.assertTrue(os.path.exists(swap_file), "the swap file in the current folder at start")

            # Without QUORVA.CFG the first popup shows the manual in ..\DOC\QUORVA\ from the program's BIN.
            machine.keys("shift+F1")
            manual = machine.wait_until(on_screen("move the highlight one line"), "the manual's first list")
            self.assertTrue(on_screen("Settings")(manual), "the manual's menus in the bar")
            for key in ("Right", "Right", "Return"):  # Options, Database: the guides of the manual's folder
                machine.keys(key)
                time.sleep(0.3)
            machine.wait_until(on_screen("\u221a Quorva user's manual"), "QUORVA.NG checked in the list of guides")
            machine.keys("Escape")
            time.sleep(0.3)
            for key in ("Right", "Right", "Up", "Return"):  # Options, Save options
                machine.keys(key)
                time.sleep(0.3)
            config = machine.wait_for("FDOS/BIN/QUORVA.CFG")
            self.assertEqual(config[3:3 + 1 + config[3]], b"\x13C:\\FDOS\\DOC\\QUORVA\\")
            self.assertEqual(config[83:83 + 1 + config[83]], b"\x09QUORVA.NG")
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the prompt again")

            machine.keys(*typed("quorva /u"), delay=30)
            machine.wait_until(on_screen("Quorva v3.01: Succesfully removed from memory"), "the removal")
            self.assertFalse(os.path.exists(swap_file), "the swap file gone with the resident copy")
            machine.keys("shift+F1")
            time.sleep(1.0)
            self.assertFalse(resident.viewer_up(machine.snapshot()), "no popup after the removal")

            machine.keys(*typed("tobrak -pak manual.res manual c:\\fdos\\doc\\quorva\\quorva.ng"), delay=30)
            machine.keys(*typed("tobrak -see manual.res > list.txt"), delay=30)
            listing = machine.wait_for("WORK/LIST.TXT")
            machine.keys(*typed("exit"))
            machine.wait_exit()
            archive = machine.read_file("WORK/MANUAL.RES")
        host = tempfile.mkdtemp(prefix="quorva-package-")
        try:
            shutil.copy(GUIDE, os.path.join(host, "QUORVA.NG"))
            subprocess.run([HOST_TOBRAK, "-PAK", "MANUAL.RES", "manual", "QUORVA.NG"], cwd=host, check=True,
                           capture_output=True)
            self.assertEqual(archive, read(os.path.join(host, "MANUAL.RES")), "the host tobrak's archive")
        finally:
            shutil.rmtree(host, ignore_errors=True)
        self.assertRegex(listing.decode(), r"^N:manual POS:0000000C LEN:[0-9A-F]{8} F:01\r\n$")


if __name__ == "__main__":
    unittest.main()
