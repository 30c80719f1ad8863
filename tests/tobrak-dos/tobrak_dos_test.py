"""TOBRAK.EXE in DOSBox against the host tobrak: the same inputs give the same archives byte for byte (small files,
1 MB of text, zeros, an empty file, 300 entries, an archive added to itself) and the same listings; the same messages and exit codes for the
errors and damaged archives; and the journal works alike on both: an add stopped half-way by either is undone by
the other, and a complete add whose journal stayed is kept; Ctrl-C stops an add and leaves the old archive; a
read-only archive is listed, but neither added to nor rolled back. Prints
the packing speed at a fixed cycle rate.

Usage: tobrak_dos_test.py DOS_PROGRAMS TOBRAK"""
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dosbox"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import dosbox  # noqa: E402
import unprivileged  # noqa: E402

PROGRAMS, TOBRAK = sys.argv[1:3]
del sys.argv[1:3]

CYCLES = "fixed 100000"


def text(size, seed=7):
    """Lines of words, as a text file has them."""
    rng = random.Random(seed)
    words = ["guide", "entry", "the", "viewer", "resident", "swap", "memory", "of", "and", "a", "menu", "line",
             "popup", "hotkey", "archive", "packed", "stored", "directory", "to", "DOS", "Quorva", "window"]
    out = bytearray()
    while len(out) < size:
        out += (" ".join(rng.choice(words) for _ in range(rng.randint(4, 13))) + "\r\n").encode()
    return bytes(out[:size])


def host_run(folder, *arguments, limit=None):
    """The host tobrak in `folder`; its exit code, standard output and standard error. With `limit`, the files it
    writes may not grow past that many bytes, and the signal that brings ends it (as a crash would)."""
    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    done = subprocess.run([TOBRAK] + list(arguments), cwd=folder, capture_output=True,
                          preexec_fn=limited if limit else None, env=dict(os.environ, TOBRAK_THREADS="1"))
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Dos(dosbox.DosBox):
    """DOSBox with TOBRAK.EXE, EXITCODE.EXE and SCRDUMP.EXE on C:."""

    def __init__(self):
        super().__init__(PROGRAMS, cycles=CYCLES, timeout=300)
        for program in ("TOBRAK.EXE", "EXITCODE.EXE", "SCRDUMP.EXE"):
            self.copy_program(program)

    def batch(self, lines):
        """Runs the lines as RUN.BAT and waits for the end."""
        self.write_file("RUN.BAT", "\r\n".join(["@echo off"] + lines + ["echo done > DONE.TXT"]) + "\r\n")
        self.run(["CALL RUN.BAT"])
        self.wait_for("DONE.TXT")

    def tobrak_case(self, number, arguments):
        """Batch lines that run TOBRAK.EXE on a clear screen: exit code, standard output, the screen (where the
        messages of standard error stay)."""
        return ["cls", "EXITCODE.EXE C%d.TXT TOBRAK.EXE %s > O%d.TXT" % (number, arguments, number),
                "SCRDUMP.EXE S%d.DAT" % number]

    def case_result(self, number):
        code = int(self.read_file("C%d.TXT" % number).decode())
        out = self.read_file("O%d.TXT" % number).decode("cp437").replace("\r\n", "\n")
        screen = [line for line in self.screen("S%d.DAT" % number).lines() if line.startswith("fatal error: ")]
        return code, out, "".join(line + "\n" for line in screen)


class SameArchivesTest(unittest.TestCase):
    def test_same_inputs_same_archives(self):
        inputs = {"SMALL.TXT": b"abababab", "SIXTEEN.BIN": bytes(range(16)), "SEVENTEE.BIN": bytes(range(17)),
                  "RUN.BIN": b"\x07" * 10, "EMPTY.DAT": b"", "ZEROS.BIN": bytes(200000), "TEXT.TXT": text(1 << 20),
                  "BYTES.BIN": bytes(random.Random(3).randrange(256) for _ in range(5000))}
        # (command, archive, name, file): both commands on every input, then 300 entries in one archive.
        steps = []
        for name in inputs:
            steps += [("-pak", "ONE.RES", name.lower(), name), ("-ADD", "ONE.RES", "Stored " + name, name)]
        # The archive added to itself: stored as it was before the add.
        steps += [("-ADD", "ONE.RES", "itself", "ONE.RES"), ("-PAK", "ONE.RES", "itself packed", "ONE.RES")]
        for i in range(300):
            file = "E%03d.TXT" % i
            inputs[file] = text(40 + i * 7, seed=i)
            steps.append(("-PAK" if i % 2 else "-add", "MANY.RES", "entry number %d of three hundred" % i, file))
        steps += [("-SEE", "ONE.RES", None, None), ("-see", "MANY.RES", None, None)]

        host = tempfile.mkdtemp(prefix="quorva-tobrak-host-")
        try:
            for name, data in inputs.items():
                with open(os.path.join(host, name), "wb") as f:
                    f.write(data)
            expected = ""
            for command, archive, name, file in steps:
                code, out, err = host_run(host, command, archive, *([name, file] if name else []))
                self.assertEqual((code, err), (0, ""), (command, name))
                expected += out
            with Dos() as machine:
                for name, data in inputs.items():
                    machine.write_file(name, data)
                lines = ['TOBRAK.EXE %s %s "%s" %s >> LOG.TXT' % step if step[2] else "TOBRAK.EXE %s %s >> LOG.TXT"
                         % step[:2] for step in steps]
                machine.batch(lines)
                for archive in ("ONE.RES", "MANY.RES"):
                    with self.subTest(archive=archive):
                        self.assertEqual(machine.read_file(archive), read(os.path.join(host, archive)))
                self.assertEqual(machine.read_file("LOG.TXT").decode("cp437").replace("\r\n", "\n"), expected)
                self.assertEqual(sorted(n for n in os.listdir(machine.folder) if n.endswith((".TBJ", ".tbj"))), [])
        finally:
            shutil.rmtree(host, ignore_errors=True)

    def test_speed_at_a_fixed_cycle_rate(self):
        data = text(1 << 20)
        seconds = {}
        for label, lines in (("an empty run", []), ("-PAK of 1 MB of text", ["TOBRAK.EXE -PAK T.RES t TEXT.TXT"]),
                             ("-ADD of 1 MB of text", ["TOBRAK.EXE -ADD T.RES t TEXT.TXT"])):
            with Dos() as machine:
                machine.write_file("TEXT.TXT", data)
                start = time.time()
                machine.batch(lines)
                seconds[label] = time.time() - start
        host = tempfile.mkdtemp(prefix="quorva-tobrak-host-")
        try:
            with open(os.path.join(host, "TEXT.TXT"), "wb") as f:
                f.write(data)
            start = time.time()
            host_run(host, "-PAK", "T.RES", "t", "TEXT.TXT")
            seconds["host -PAK, one thread"] = time.time() - start
        finally:
            shutil.rmtree(host, ignore_errors=True)
        base = seconds["an empty run"]
        print("\nTOBRAK.EXE in DOSBox at cycles=%s (wall time less an empty run of %.1f s):" % (CYCLES, base))
        for label in ("-PAK of 1 MB of text", "-ADD of 1 MB of text"):
            spent = max(seconds[label] - base, 0.01)
            print("  %-22s %6.1f s, %7.1f KB/s" % (label, spent, 1024 / spent))
        print("  %-22s %6.2f s" % ("host -PAK, one thread", seconds["host -PAK, one thread"]))


class MessagesTest(unittest.TestCase):
    def test_a_device_to_add_is_refused_as_the_host_refuses_one(self):
        # The host's analogue: a character device such as /dev/null is no data file either.
        host = tempfile.mkdtemp(prefix="quorva-tobrak-host-")
        try:
            expected = host_run(host, "-ADD", "DEV.RES", "x", "/dev/null")
        finally:
            shutil.rmtree(host, ignore_errors=True)
        self.assertEqual(expected[0], 1)
        with Dos() as machine:
            machine.batch(machine.tobrak_case(0, "-ADD DEV.RES x NUL") + machine.tobrak_case(1, "-PAK DEV.RES y CON"))
            for number, device in enumerate(("NUL", "CON")):
                with self.subTest(device=device):
                    code, out, err = machine.case_result(number)
                    self.assertEqual((code, err), expected[::2])
                    self.assertEqual(out.splitlines()[-1], "Loading: " + device)
            self.assertEqual(machine.read_file("DEV.RES"), b"RES0" + (12).to_bytes(4, "little") + bytes(4))

    def test_errors_and_damage_as_the_host_says_them(self):
        good = tempfile.mkdtemp(prefix="quorva-tobrak-host-")
        try:
            with open(os.path.join(good, "DATA.TXT"), "wb") as f:
                f.write(text(3000))
            host_run(good, "-PAK", "GOOD.RES", "packed", "DATA.TXT")
            host_run(good, "-ADD", "GOOD.RES", "stored", "DATA.TXT")
            archive = read(os.path.join(good, "GOOD.RES"))
        finally:
            shutil.rmtree(good, ignore_errors=True)
        bad_flag = bytearray(archive)
        bad_flag[-32 + 23] = 7  # the second entry's flag
        past_end = bytearray(archive)
        past_end[-4:] = (0x7FFFFFFF).to_bytes(4, "little")  # the second entry's length runs past the directory
        files = {"GOOD.RES": archive, "PADDED.RES": archive + b"\x1a" * 100, "TRAILING.RES": archive + b"junk",
                 "FLAG.RES": bytes(bad_flag), "PASTEND.RES": bytes(past_end), "SHORT.RES": archive[:20],
                 "NOTRES.RES": b"RIFF and more", "TINY.RES": b"RE", "DATA.TXT": text(3000)}
        cases = ["-SEE GOOD.RES", "-see padded.res", "-SEE TRAILING.RES", "-SEE FLAG.RES", "-SEE PASTEND.RES",
                 "-SEE SHORT.RES", "-SEE NOTRES.RES", "-SEE TINY.RES", "-ADD FLAG.RES x DATA.TXT",
                 "-PAK TRAILING.RES x DATA.TXT", "-ADD NOTRES.RES x DATA.TXT", "-PAK GOOD.RES x MISSING.TXT",
                 "-PAK", "-ADD GOOD.RES x", "-SEE", "-DEL GOOD.RES", "-SEE NEW.RES", "-PAK PADDED.RES Name DATA.TXT",
                 "-SEE PADDED.RES"]
        host = tempfile.mkdtemp(prefix="quorva-tobrak-host-")
        try:
            for name, data in files.items():
                with open(os.path.join(host, name), "wb") as f:
                    f.write(data)
            expected = []
            for case in cases:
                # The host names the files as typed; DOS upper-cases them.
                arguments = [a.upper() if a.lower().endswith((".res", ".txt")) else a for a in case.split()]
                expected.append(host_run(host, *arguments))
            with Dos() as machine:
                for name, data in files.items():
                    machine.write_file(name, data)
                lines = []
                for number, case in enumerate(cases):
                    lines += machine.tobrak_case(number, case)
                machine.batch(lines)
                for number, case in enumerate(cases):
                    with self.subTest(case=case):
                        self.assertEqual(machine.case_result(number), expected[number])
                for name in ("FLAG.RES", "TRAILING.RES", "NOTRES.RES", "PADDED.RES", "NEW.RES"):
                    with self.subTest(archive=name):
                        self.assertEqual(machine.read_file(name), read(os.path.join(host, name)))
        finally:
            shutil.rmtree(host, ignore_errors=True)


class JournalTest(unittest.TestCase):
    def setUp(self):
        self.host = tempfile.mkdtemp(prefix="quorva-tobrak-host-")
        self.big = text(1 << 20, seed=11)
        with open(os.path.join(self.host, "BIG.TXT"), "wb") as f:
            f.write(self.big)
        with open(os.path.join(self.host, "SMALL.TXT"), "wb") as f:
            f.write(text(2000))
        for i in range(3):
            self.assertEqual(host_run(self.host, "-PAK", "OLD.RES", "entry %d" % i, "SMALL.TXT")[0], 0)
        self.old = read(os.path.join(self.host, "OLD.RES"))

    def tearDown(self):
        shutil.rmtree(self.host, ignore_errors=True)

    def host_stopped_add(self, stem):
        """OLD.RES copied to stem.RES as the host tobrak leaves it when it ends half-way through an add, and the
        journal it leaves."""
        shutil.copy(os.path.join(self.host, "OLD.RES"), os.path.join(self.host, stem + ".RES"))
        code, _, _ = host_run(self.host, "-ADD", stem + ".RES", "big", "BIG.TXT", limit=len(self.old) + 300000)
        self.assertEqual(code, -signal.SIGXFSZ, "ended by the file size limit half-way")
        cut, journal = read(os.path.join(self.host, stem + ".RES")), read(os.path.join(self.host, stem + ".tbj"))
        self.assertNotEqual(cut, self.old)
        return cut, journal

    def test_the_host_stopped_dos_undoes(self):
        cut, journal = self.host_stopped_add("CUT")
        with Dos() as machine:
            machine.write_file("CUT.RES", cut)
            machine.write_file("CUT.TBJ", journal)
            machine.batch(["TOBRAK.EXE -SEE CUT.RES > LIST.TXT"])
            self.assertEqual(machine.read_file("CUT.RES"), self.old, "the old archive back")
            self.assertFalse(os.path.exists(os.path.join(machine.folder, "CUT.TBJ")), "the journal gone")
            self.assertEqual(machine.read_file("LIST.TXT").count(b"N:entry"), 3)

    def test_a_complete_add_whose_journal_stayed_is_kept(self):
        _, journal = self.host_stopped_add("NEW")
        shutil.copy(os.path.join(self.host, "OLD.RES"), os.path.join(self.host, "NEW.RES"))
        os.remove(os.path.join(self.host, "NEW.tbj"))
        host_run(self.host, "-ADD", "NEW.RES", "new", "SMALL.TXT")
        new = read(os.path.join(self.host, "NEW.RES"))
        with Dos() as machine:
            machine.write_file("NEW.RES", new)
            machine.write_file("NEW.TBJ", journal)
            machine.batch(["TOBRAK.EXE -SEE NEW.RES > LIST.TXT"])
            self.assertEqual(machine.read_file("NEW.RES"), new, "the new entry kept")
            self.assertFalse(os.path.exists(os.path.join(machine.folder, "NEW.TBJ")), "the journal gone")
            self.assertIn(b"N:new ", machine.read_file("LIST.TXT"))

    def test_dos_stopped_by_a_reset_the_host_and_dos_undo(self):
        """DOSBox ended while TOBRAK.EXE packs into the archive, as a reset would end it."""
        with Dos() as machine:
            machine.write_file("OLD.RES", self.old)
            machine.write_file("BIG.TXT", self.big)
            machine.start(["TOBRAK.EXE -PAK OLD.RES big BIG.TXT"], keyboard=False)
            archive, journal = (os.path.join(machine.folder, name) for name in ("OLD.RES", "OLD.TBJ"))
            deadline = time.time() + 60
            while time.time() < deadline and not (os.path.exists(journal) and os.path.getsize(archive) >
                                                  len(self.old) + 50000):
                time.sleep(0.05)
            machine.stop()
            self.assertTrue(os.path.exists(journal), "stopped during the add")
            cut, left = read(archive), read(journal)
        self.assertNotEqual(cut, self.old)
        # The host's run undoes it ...
        stopped = os.path.join(self.host, "stopped")
        os.mkdir(stopped)
        with open(os.path.join(stopped, "OLD.RES"), "wb") as f:
            f.write(cut)
        with open(os.path.join(stopped, "OLD.tbj"), "wb") as f:
            f.write(left)
        code, out, err = host_run(stopped, "-SEE", "OLD.RES")
        self.assertEqual((code, err, out.count("N:entry")), (0, "", 3))
        self.assertEqual(read(os.path.join(stopped, "OLD.RES")), self.old)
        self.assertFalse(os.path.exists(os.path.join(stopped, "OLD.tbj")))
        # ... and so does TOBRAK.EXE's next run, which then adds the file as the host does.
        with Dos() as machine:
            machine.write_file("OLD.RES", cut)
            machine.write_file("OLD.TBJ", left)
            machine.write_file("SMALL.TXT", read(os.path.join(self.host, "SMALL.TXT")))
            machine.batch(["TOBRAK.EXE -ADD OLD.RES more SMALL.TXT"])
            host_run(self.host, "-ADD", "OLD.RES", "more", "SMALL.TXT")
            self.assertEqual(machine.read_file("OLD.RES"), read(os.path.join(self.host, "OLD.RES")))
            self.assertFalse(os.path.exists(os.path.join(machine.folder, "OLD.TBJ")))

    def test_a_read_only_archive_is_listed_but_neither_added_to_nor_undone(self):
        """Archives DOS may only read: DOSBox runs as a user who may not write them (nobody, when the test runs as
        root), so that DOS refuses to open them for writing."""
        cut, journal = self.host_stopped_add("CUT")
        listing = host_run(self.host, "-SEE", "OLD.RES")
        self.assertEqual(listing[0], 0)
        with Dos() as machine:
            if os.geteuid() == 0:
                if not unprivileged.reachable(os.path.dirname(machine.root)):
                    self.skipTest("the user nobody cannot reach " + machine.root)
                machine.launcher = unprivileged.NOBODY
                for folder in (machine.root, machine.folder, machine.home):
                    shutil.chown(folder, "nobody", "nogroup")
            machine.write_file("RO.RES", self.old)
            machine.write_file("CUT.RES", cut)
            machine.write_file("CUT.TBJ", journal)
            machine.write_file("SMALL.TXT", read(os.path.join(self.host, "SMALL.TXT")))
            for name in ("RO.RES", "CUT.RES"):
                os.chmod(os.path.join(machine.folder, name), 0o444)
            cannot_create = (1, "Creating resource: RO.RES\n", "fatal error: Cannot create resource!\n")
            cases = [("-SEE RO.RES", listing), ("-ADD RO.RES x SMALL.TXT", cannot_create),
                     # The add it cannot undo: no listing of the half-written archive.
                     ("-SEE CUT.RES", (1, "", "fatal error: Cannot write resource file!\n"))]
            lines = []
            for number, (arguments, _) in enumerate(cases):
                lines += machine.tobrak_case(number, arguments)
            machine.batch(lines)
            for number, (arguments, expected) in enumerate(cases):
                with self.subTest(case=arguments):
                    self.assertEqual(machine.case_result(number), expected)
            self.assertEqual(machine.read_file("RO.RES"), self.old)
            self.assertEqual(machine.read_file("CUT.RES"), cut)
            self.assertEqual(machine.read_file("CUT.TBJ"), journal)

    def test_ctrl_c_stops_an_add_and_leaves_the_old_archive(self):
        """Ctrl-C in the middle of -PAK, through the real keyboard path: the add is undone at once."""
        with Dos() as machine:
            machine.write_file("OLD.RES", self.old)
            machine.write_file("BIG.TXT", self.big)
            machine.start(["EXITCODE.EXE C0.TXT TOBRAK.EXE -PAK OLD.RES big BIG.TXT > O0.TXT",
                           "echo done > DONE.TXT"])
            archive, journal = (os.path.join(machine.folder, name) for name in ("OLD.RES", "OLD.TBJ"))
            deadline = time.time() + 60
            while time.time() < deadline and not (os.path.exists(journal) and os.path.getsize(archive) >
                                                  len(self.old) + 50000):
                time.sleep(0.05)
            self.assertTrue(os.path.exists(journal), "the add under way")
            machine.keys("ctrl+c")
            machine.wait_for("DONE.TXT")
            self.assertEqual(machine.read_file("C0.TXT"), b"1\r\n", "ended as a command that failed")
            self.assertEqual(machine.read_file("OLD.RES"), self.old, "the old archive")
            self.assertFalse(os.path.exists(journal), "the journal gone")


if __name__ == "__main__":
    unittest.main()
