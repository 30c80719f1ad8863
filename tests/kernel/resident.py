"""Shared steps of the resident program's end-to-end tests: a DOSBox with QUORVA.EXE, the kernel's test programs,
a small guide configured for the viewer, popups driven through the real keyboard path and checked on snapshots."""
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dosbox"))
import dosbox  # noqa: E402

PROGRAMS = os.environ.get("QUORVA_DOS_PROGRAMS", ".")
NGBUILD = os.environ.get("QUORVA_NGBUILD", "ngbuild")

GUIDE_WORDS = ["ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL", "INDIA", "JULIET",
               "KILO", "LIMA", "MIKE", "NOVEMBER", "OSCAR", "PAPA", "QUEBEC", "ROMEO", "SIERRA", "TANGO",
               "UNIFORM", "VICTOR", "WHISKEY", "XRAY", "YANKEE", "ZULU"]

TEST_PROGRAMS = ["QUORVA.EXE", "SNAP.EXE", "MEMINFO.EXE", "SCRDUMP.EXE", "EXITCODE.EXE", "PATTERN.EXE",
                 "BUSYDOS.EXE", "VIDMODE.EXE", "HOOK.EXE", "DISKCALL.EXE", "SETATTR.EXE", "DOSWAIT.EXE"]


def guide_source():
    lines = ["title Kernel test guide", "short words"]
    lines += ["line %s -> none" % word for word in GUIDE_WORDS]
    return "\n".join(lines) + "\n"


def config_record(directory="C:\\", name="KTEST.NG", colour=1, full_screen=0):
    """QUORVA.CFG: colour, auto lookup, full screen, then the guide directory and file name as Pascal texts."""
    record = bytes([colour, 1, full_screen])
    record += bytes([len(directory)]) + directory.encode("cp437").ljust(79, b"\0")
    record += bytes([len(name)]) + name.encode("cp437").ljust(12, b"\0")
    assert len(record) == 96
    return record


def floppy_image():
    """An empty FAT12 1.44 MB floppy: on a drive made from it DOSBox keeps the files' attributes (its folder drives
    do not keep hidden and system)."""
    boot = bytearray(512)
    boot[0:3] = b"\xEB\x3C\x90"
    boot[3:11] = b"QUORVA  "
    boot[11:36] = struct.pack("<HBHBHHBHHHII", 512, 1, 1, 2, 224, 2880, 0xF0, 9, 18, 2, 0, 0)
    boot[36:62] = struct.pack("<BBBI11s8s", 0, 0, 0x29, 0x12345678, b"NO NAME    ", b"FAT12   ")
    boot[510:512] = b"\x55\xAA"
    fat = b"\xF0\xFF\xFF".ljust(9 * 512, b"\0")
    return bytes(boot + fat + fat).ljust(2880 * 512, b"\0")


def parse_report(data):
    """MEMINFO's lines "name value" as a dict of ints."""
    report = {}
    for line in data.decode("ascii").split("\r\n"):
        if line:
            name, value = line.split()
            report[name] = -1 if value == "none" else int(value)
    return report


class Machine(dosbox.emulator()):
    """A DOSBox (or DOSBox-X, see dosbox.emulator) prepared with every program of the kernel tests and the
    configured test guide."""

    def __init__(self, **options):
        super().__init__(PROGRAMS, **options)
        self.snapshots = 0
        self.snapshot_folder = ""  # SNAP writes into the current directory: the folder of C: that it is

    def prepare(self, guide=True):
        for name in TEST_PROGRAMS:
            self.copy_program(name)
        if guide:
            source = os.path.join(self.folder, "KTEST.TXT")
            with open(source, "w") as f:
                f.write(guide_source())
            subprocess.run([NGBUILD, source, os.path.join(self.folder, "KTEST.NG")], check=True)
            os.remove(source)
            self.write_file("QUORVA.CFG", config_record())
        return self

    def report(self, name):
        return parse_report(self.wait_for(name))

    def snapshot(self):
        """The screen as it is now, taken by SNAP's keyboard hook on F11 (works while a popup is up). A key sent
        before SNAP is resident is lost, so F11 is pressed again when no new snapshot comes; of several, the last
        one counts."""
        for _ in range(6):
            self.keys("F11")
            deadline = time.time() + 5
            while time.time() < deadline:
                newest = self.newest_snapshot()
                if newest is not None:
                    name = os.path.join(self.snapshot_folder, "SNAP%02d.BIN" % newest)
                    data = self.wait_for(name, timeout=10)
                    self.snapshots = newest + 1
                    return dosbox.Screen(data)
                time.sleep(0.05)
        raise dosbox.GuestError("SNAP wrote no SNAP%02d.BIN" % self.snapshots)

    def newest_snapshot(self):
        newest = None
        number = self.snapshots
        while os.path.exists(os.path.join(self.folder, self.snapshot_folder, "SNAP%02d.BIN" % number)):
            newest = number
            number += 1
        return newest

    def wait_until(self, condition, what, timeout=20):
        """Takes snapshots until `condition(screen)` holds; returns that screen."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            screen = self.snapshot()
            if condition(screen):
                return screen
            time.sleep(0.2)
        raise dosbox.GuestError("the screen never showed " + what)

    def wait_for_line(self, name, line, timeout=30):
        """Waits until the text file C:\\name has a line equal to `line`."""
        deadline = time.time() + timeout
        path = os.path.join(self.folder, name)
        while time.time() < deadline:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    lines = f.read().decode("ascii", "replace").split("\r\n")
                if line in lines:
                    return lines
            time.sleep(0.1)
        raise dosbox.GuestError("%s never had the line %r" % (name, line))


def viewer_up(screen):
    return any("Expand" in screen.text(row) and "Search..." in screen.text(row) for row in range(screen.rows))


def viewer_down(screen):
    return not viewer_up(screen)


def cells(screen):
    return [screen.cells[row] for row in range(screen.rows)]
