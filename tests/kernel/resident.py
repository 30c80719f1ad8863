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
# The symbol table of QUORVA.EXE's link (nm output), for reading its heap in memory dumps.
SYMBOLS = os.environ.get("QUORVA_SYMBOLS", "")

GUIDE_WORDS = ["ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL", "INDIA", "JULIET",
               "KILO", "LIMA", "MIKE", "NOVEMBER", "OSCAR", "PAPA", "QUEBEC", "ROMEO", "SIERRA", "TANGO",
               "UNIFORM", "VICTOR", "WHISKEY", "XRAY", "YANKEE", "ZULU"]

TEST_PROGRAMS = ["NOXMS.EXE", "QUORVA.EXE", "SNAP.EXE", "MEMINFO.EXE", "SCRDUMP.EXE", "EXITCODE.EXE", "PATTERN.EXE",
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


# SNAP's memory dump on F8: the segment it starts at, then 160 KB.
MEMORY_DUMP_BYTES = 2 + 5 * 0x8000
HEAP_BYTES = 25600
NO_BLOCK = 0xFFFF


def symbol_offsets(names):
    """Offsets in QUORVA.EXE's data segment of the named symbols."""
    offsets = {}
    with open(SYMBOLS) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3 and fields[2] in names:
                offsets[fields[2]] = int(fields[0], 16)
    missing = set(names) - set(offsets)
    if missing:
        raise AssertionError("no symbols %s in %s" % (sorted(missing), SYMBOLS))
    return offsets


def resident_free_heap(dump):
    """The free bytes of the resident copy's heap in a memory dump taken while its popup is up: its image found by
    the first code bytes above the resident boundary (the kernel and PSP below it may live in upper memory), its
    data segment behind the code (the EXE's initial SS), the heap's free list walked from FirstFree, each free block
    holding (next, size)."""
    memory = dump[2:]
    with open(os.path.join(PROGRAMS, "QUORVA.EXE"), "rb") as f:
        exe = f.read()
    code_paragraphs = struct.unpack_from("<H", exe, 0x0E)[0]
    symbols = symbol_offsets(["_ZN12_GLOBAL__N_19FirstFreeE", "__heap_start", "ResidentBoundary"])
    boundary = symbols["ResidentBoundary"]
    probe = exe[32 + boundary:32 + boundary + 48]
    image = next((at for at in range(boundary % 16, len(memory) - len(probe), 16)
                  if memory[at:at + len(probe)] == probe), None)
    if image is None:
        raise AssertionError("no resident copy's image in the memory dump")
    data = image - boundary + 16 * code_paragraphs
    heap = data + symbols["__heap_start"]
    at = struct.unpack_from("<H", memory, data + symbols["_ZN12_GLOBAL__N_19FirstFreeE"])[0]
    free = 0
    for _ in range(HEAP_BYTES // 4 + 1):
        if at == NO_BLOCK:
            return free
        if at >= HEAP_BYTES or heap + at + 4 > len(memory):
            raise AssertionError("the heap's free list leaves the heap (block at %d)" % at)
        at, size = struct.unpack_from("<HH", memory, heap + at)
        free += size
    raise AssertionError("the heap's free list does not end")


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
        options.setdefault("umb", True)  # upper memory as the emulators offer it by default: the kernel moves there
        super().__init__(PROGRAMS, **options)
        self.snapshots = 0
        self.snapshot_folder = ""  # SNAP writes into the current directory: the folder of C: that it is
        self.dumps = 0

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
        one counts. Snapshots read are deleted, since SNAP counts its files from 00 to 99 and then from 00 again."""
        for _ in range(6):
            self.keys("F11")
            deadline = time.time() + 5
            while time.time() < deadline:
                newest = self.newest_snapshot()
                if newest is not None:
                    data = self.wait_for(self.snapshot_name(newest), timeout=10)
                    for number in range(self.snapshots, newest + 1):
                        os.remove(os.path.join(self.folder, self.snapshot_name(number)))
                    self.snapshots = newest + 1
                    return dosbox.Screen(data)
                if self.process is not None and self.process.poll() is not None:
                    raise self.ended_error("before SNAP wrote " + self.snapshot_name(self.snapshots))
                time.sleep(0.05)
        raise dosbox.GuestError("SNAP wrote no " + self.snapshot_name(self.snapshots))

    def snapshot_name(self, number):
        return os.path.join(self.snapshot_folder, "SNAP%02d.BIN" % (number % 100))

    def newest_snapshot(self):
        newest = None
        number = self.snapshots
        while number < self.snapshots + 100 and os.path.exists(os.path.join(self.folder, self.snapshot_name(number))):
            newest = number
            number += 1
        return newest

    def free_heap_in_popup(self):
        """The resident program's free heap bytes, read from SNAP's memory dump (F8) while a popup is up."""
        name = os.path.join(self.snapshot_folder, "MEM%02d.BIN" % (self.dumps % 100))
        self.dumps += 1
        self.keys("F8")
        path = os.path.join(self.folder, name)
        deadline = time.time() + 20
        while time.time() < deadline:
            if os.path.exists(path) and os.path.getsize(path) == MEMORY_DUMP_BYTES:
                data = self.wait_for(name)
                os.remove(path)
                return resident_free_heap(data)
            time.sleep(0.05)
        raise dosbox.GuestError("SNAP wrote no complete " + name)

    def wait_until(self, condition, what, timeout=20):
        """Takes snapshots until `condition(screen)` holds; returns that screen."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            screen = self.snapshot()
            if condition(screen):
                return screen
            if self.process is not None and self.process.poll() is not None:
                raise self.ended_error("before the screen showed " + what)
            time.sleep(0.2)
        raise dosbox.GuestError("the screen never showed " + what)

    def wait_for_line(self, name, line, timeout=30):
        """Waits until the text file C:\\name has a line equal to `line`; returns its lines."""
        return self.lines_once(name, lambda lines: line in lines, "the line %r" % line, timeout)

    def wait_for_line_starting(self, name, prefix, timeout=30):
        """Waits until the text file C:\\name has a line starting with `prefix`; returns that line."""
        lines = self.lines_once(name, lambda lines: any(l.startswith(prefix) for l in lines), "a line %r" % prefix,
                                timeout)
        return next(l for l in lines if l.startswith(prefix))

    def lines_once(self, name, condition, what, timeout):
        """The lines of C:\\name once `condition(lines)` holds. An emulator that has ended meanwhile is reported as
        such (a crash of its own is then retried by the test runner), a timeout with the lines the file had."""
        deadline = time.time() + timeout
        path = os.path.join(self.folder, name)
        lines = []
        while time.time() < deadline:
            ended = self.process is not None and self.process.poll() is not None  # before the last read
            if os.path.exists(path):
                with open(path, "rb") as f:
                    lines = f.read().decode("ascii", "replace").split("\r\n")
                if condition(lines):
                    return lines
            if ended:
                raise self.ended_error("before %s had %s" % (name, what))
            time.sleep(0.05)
        raise dosbox.GuestError("%s never had %s; its last lines: %r" % (name, what, lines[-6:]))


def viewer_up(screen):
    return any("Expand" in screen.text(row) and "Search..." in screen.text(row) for row in range(screen.rows))


def viewer_down(screen):
    return not viewer_up(screen)


def cells(screen):
    return [screen.cells[row] for row in range(screen.rows)]
