"""The DOS package on FreeDOS in QEMU, unpacked as FreeDOS's package tools do it (into the installation folder
C:\\FDOS, its BIN on the PATH): QUORVA from the PATH goes resident in upper memory (JemmEx) and leaves conventional
memory as it was, the first popup shows the manual in DOC\\QUORVA, /U removes it; TOBRAK from the PATH makes the
same archives as the host tobrak (small files, 1 MB of text, zeros, an empty file, 300 entries) and lists them as it
does; a reset in the middle of an add leaves the old archive once TOBRAK runs on it again; and Ctrl-C or
Ctrl-Break in the middle of an add stops TOBRAK at once with the old archive.

Usage: freedos_package_test.py UNPACKED_PACKAGE TOBRAK  (QUORVA_FREEDOS, QUORVA_DOS_PROGRAMS as for tests/freedos)"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "freedos"))
import freedos  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kernel"))
import resident  # noqa: E402

UNPACKED, TOBRAK = sys.argv[1:3]
del sys.argv[1:3]
PROGRAMS = os.environ.get("QUORVA_DOS_PROGRAMS", ".")

INSTALLED = "To activated the Lexivor : LeftShift-F1"
REMOVED = "Quorva v3.01: Succesfully removed from memory"
PATH = "C:\\FDOS\\BIN;A:\\"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def on_screen(text):
    return lambda screen: any(text in screen.text(row) for row in range(screen.rows))


def text(size, seed):
    words = ["guide", "entry", "the", "viewer", "resident", "swap", "memory", "of", "and", "a", "menu", "line"]
    out, state = bytearray(), seed
    while len(out) < size:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out += (" ".join(words[(state >> (3 * i)) % len(words)] for i in range(4 + state % 9)) + "\r\n").encode()
    return bytes(out[:size])


def resident_bytes():
    with open(os.path.join(UNPACKED, "APPINFO", "QUORVA.LSM"), encoding="cp437") as f:
        return int(re.search(r"(\d,\d{3}) bytes resident", " ".join(f.read().split())).group(1).replace(",", ""))


class InstalledPackageTest(unittest.TestCase):
    def test_quorva_from_the_path_in_upper_memory_on_its_manual(self):
        with freedos.FreeDos(PROGRAMS, memory="jemmex") as machine:
            machine.add(UNPACKED, "FDOS")
            machine.copy_program("MEMINFO.EXE")
            machine.write_file("WORK\\README", b"the user's own folder\r\n")
            machine.start(["CD WORK", "C:\\MEMINFO.EXE C:\\M0.TXT", "QUORVA", "C:\\MEMINFO.EXE C:\\M1.TXT"],
                          path=PATH)
            machine.wait_done()
            machine.wait_until(on_screen(INSTALLED), "the install")
            before, after = (resident.parse_report(machine.wait_for(n)) for n in ("M0.TXT", "M1.TXT"))
            self.assertEqual(after["largest"], before["largest"], "conventional memory as before")
            self.assertEqual(before["upperlargest"] - after["upperlargest"], resident_bytes(),
                             "upper memory drops by the figure README.TXT and the LSM give")

            machine.keys("shift+F1")
            manual = machine.wait_until(on_screen("move the highlight one line"), "the manual's first list")
            self.assertTrue(on_screen("Settings")(manual), "the manual's menus in the bar")
            machine.keys("Escape")
            machine.command("QUORVA /U")
            machine.wait_until(on_screen(REMOVED), "the removal")
            machine.command("C:\\MEMINFO.EXE C:\\M2.TXT")
            removed = resident.parse_report(machine.wait_for("M2.TXT"))
            self.assertEqual((removed["largest"], removed["upperlargest"]), (before["largest"], before["upperlargest"]))


class TobrakOnFreeDosTest(unittest.TestCase):
    def test_same_archives_as_the_host_tobrak(self):
        inputs = {"SMALL.TXT": b"abababab", "SIXTEEN.BIN": bytes(range(16)), "EMPTY.DAT": b"",
                  "ZEROS.BIN": bytes(100000), "TEXT.TXT": text(1 << 20, 5)}
        steps = []
        for name in inputs:
            steps += [("-PAK", "ONE.RES", name.lower(), name), ("-ADD", "ONE.RES", "stored", name)]
        for i in range(300):
            inputs["E%03d.TXT" % i] = text(30 + 5 * i, i)
            steps.append(("-PAK" if i % 2 else "-ADD", "MANY.RES", "entry%d" % i, "E%03d.TXT" % i))
        steps += [("-SEE", "ONE.RES"), ("-SEE", "MANY.RES")]
        top = tempfile.mkdtemp(prefix="quorva-freedos-tobrak-")
        try:
            # The inputs go onto C: as one folder; the host tobrak works on a copy of it.
            work, host = os.path.join(top, "WORK"), os.path.join(top, "host")
            os.mkdir(work)
            for name, data in inputs.items():
                with open(os.path.join(work, name), "wb") as f:
                    f.write(data)
            with open(os.path.join(work, "RUN.BAT"), "wb") as f:
                f.write(("".join("TOBRAK %s >> LOG.TXT\r\n" % " ".join(step) for step in steps) +
                         "ECHO done > DONE.TXT\r\n").encode())
            shutil.copytree(work, host)
            listing = b""
            for step in steps:
                done = subprocess.run([TOBRAK] + list(step), cwd=host, capture_output=True, check=True)
                listing += done.stdout
            with freedos.FreeDos(PROGRAMS, memory="himemx", timeout=300) as machine:
                machine.add(UNPACKED, "FDOS")
                machine.add(work, "WORK")
                machine.start(["CD WORK", "CALL RUN.BAT"], path=PATH)
                machine.wait_for("WORK\\DONE.TXT", timeout=300)
                machine.stop()
                for archive in ("ONE.RES", "MANY.RES"):
                    with self.subTest(archive=archive):
                        self.assertEqual(machine.read_file("WORK\\" + archive), read(os.path.join(host, archive)))
                self.assertEqual(machine.read_file("WORK\\LOG.TXT").replace(b"\r\n", b"\n"), listing)
        finally:
            shutil.rmtree(top, ignore_errors=True)


def add_in_progress_folder(top):
    """top/WORK with an archive of three entries (OLD.RES) and 1 MB of text to add to it (BIG.TXT); the folder and the
    archive's bytes."""
    work = os.path.join(top, "WORK")
    os.mkdir(work)
    for name, data in (("SMALL.TXT", text(3000, 1)), ("BIG.TXT", text(1 << 20, 2))):
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    for i in range(3):
        subprocess.run([TOBRAK, "-PAK", "OLD.RES", "entry%d" % i, "SMALL.TXT"], cwd=work, check=True,
                       capture_output=True)
    return work, read(os.path.join(work, "OLD.RES"))


def wait_until_the_block_is_on_the_disk(machine, old):
    """Waits for TOBRAK's journal of an add to WORK\\OLD.RES (on the disk, written and committed, before the archive is
    touched), then until the new block has reached the disk over the old directory."""
    machine.wait_for("WORK\\OLD.TBJ")
    deadline = time.time() + 60
    while time.time() < deadline and freedos.mtools(
            "mtype", "-i", machine.disk + freedos.IMAGE_AT, "::WORK/OLD.RES").stdout == old:
        time.sleep(0.1)


class TobrakResetOnFreeDosTest(unittest.TestCase):
    def test_a_reset_in_the_middle_of_an_add_leaves_the_old_archive(self):
        top = tempfile.mkdtemp(prefix="quorva-freedos-tobrak-")
        try:
            work, old = add_in_progress_folder(top)
            with freedos.FreeDos(PROGRAMS, memory="himemx", timeout=120) as machine:
                machine.add(UNPACKED, "FDOS")
                machine.add(work, "WORK")
                machine.start(["CD WORK", "TOBRAK -PAK OLD.RES big BIG.TXT"], path=PATH)
                wait_until_the_block_is_on_the_disk(machine, old)
                machine.qmp.command("system_reset")
                machine.stop()
                self.assertTrue(machine.exists("WORK\\OLD.TBJ"), "the reset came during the add")
                self.assertNotEqual(machine.read_file("WORK\\OLD.RES"), old, "the old directory overwritten")
                with open(os.path.join(work, "OLD.RES"), "wb") as f:
                    f.write(machine.read_file("WORK\\OLD.RES"))
                with open(os.path.join(work, "OLD.TBJ"), "wb") as f:
                    f.write(machine.read_file("WORK\\OLD.TBJ"))
            with freedos.FreeDos(PROGRAMS, memory="himemx", timeout=120) as machine:
                machine.add(UNPACKED, "FDOS")
                machine.add(work, "WORK")
                machine.run(["CD WORK", "TOBRAK -SEE OLD.RES > LIST.TXT"], path=PATH)
                self.assertEqual(machine.read_file("WORK\\OLD.RES"), old, "the old archive back")
                self.assertFalse(machine.exists("WORK\\OLD.TBJ"), "the journal gone")
                self.assertEqual(machine.read_file("WORK\\LIST.TXT").count(b"N:entry"), 3)
        finally:
            shutil.rmtree(top, ignore_errors=True)


class TobrakBreakOnFreeDosTest(unittest.TestCase):
    def test_ctrl_c_and_ctrl_break_stop_an_add_and_leave_the_old_archive(self):
        top = tempfile.mkdtemp(prefix="quorva-freedos-tobrak-")
        try:
            work, old = add_in_progress_folder(top)
            # Ctrl-C reaches the program as a key in the BIOS's buffer, Ctrl-Break through INT 1Bh.
            for key in ("ctrl+c", "ctrl+pause"):
                with self.subTest(key=key), freedos.FreeDos(PROGRAMS, memory="himemx", timeout=120) as machine:
                    machine.add(UNPACKED, "FDOS")
                    machine.add(work, "WORK")
                    machine.start(["CD WORK", "TOBRAK -PAK OLD.RES big BIG.TXT",
                                   "IF ERRORLEVEL 1 ECHO stopped > STOPPED.TXT"], path=PATH)
                    wait_until_the_block_is_on_the_disk(machine, old)
                    machine.keys(key)
                    machine.wait_done()
                    machine.stop()
                    self.assertTrue(machine.exists("WORK\\STOPPED.TXT"), "ended as a command that failed")
                    self.assertEqual(machine.read_file("WORK\\OLD.RES"), old, "the old archive")
                    self.assertFalse(machine.exists("WORK\\OLD.TBJ"), "the journal gone")
        finally:
            shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    freedos.main()
