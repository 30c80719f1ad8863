"""The run time on real DOS (RTCHECK.EXE in DOSBox): program path, heap, files and their I/O results, drive and
directory, a delay measured in timer ticks, console output wrapping and scrolling inside a window, the exit code,
and extended keys read as 0 and the scan code."""
import os
import sys
import unittest

import dosbox

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."


def results(data):
    """The report as (name, value) pairs in order."""
    pairs = []
    for line in data.decode("cp437").split("\r\n"):
        if line:
            name, _, value = line.partition("=")
            pairs.append((name, value))
    return pairs


class RuntimeTest(unittest.TestCase):
    def test_services_console_and_exit(self):
        with dosbox.DosBox(PROGRAMS) as machine:
            for name in ("RTCHECK.EXE", "SCRDUMP.EXE", "EXITCODE.EXE"):
                machine.copy_program(name)
            os.mkdir(os.path.join(machine.folder, "GUIDES"))
            machine.write_file("GUIDES/A.NG", "a" * 10)
            machine.write_file("GUIDES/B.NG", "b" * 300)
            machine.write_file("GUIDES/C.TXT", "c")
            machine.run(["EXITCODE.EXE CODE.TXT RTCHECK.EXE", "SCRDUMP.EXE"])
            report = results(machine.read_file("RESULT.TXT"))
            screen = machine.screen()
            code = machine.read_file("CODE.TXT")
        values = dict(report)
        expected = {
            "path": "C:\\RTCHECK.EXE",
            "heap-size": "25600", "heap-largest": "25600", "heap-full": "0", "heap-fragmented": "3000",
            "heap-free": "4500",
            "create": "0", "write": "12", "open": "0", "size": "12", "read": "5", "read-text": "world",
            "position": "12", "open-missing": "2", "read-closed": "0", "read-closed-io": "6", "find-end": "18",
            "find-none": "0", "erase": "0", "attributes-gone": "-1", "attributes-gone-io": "2",
            "attributes-dir": "1", "drive": "3", "directory-ok": "1", "directory": "", "directory-bad-drive": "0",
            "disk-free-positive": "1", "disk-free-bad": "-1", "delay0-ticks": "0",
        }
        for name, value in expected.items():
            with self.subTest(name=name):
                self.assertEqual(values.get(name), value)
        found = [(v, report[i + 1][1]) for i, (n, v) in enumerate(report) if n == "found"]
        self.assertEqual(sorted(found), [("A.NG", "10"), ("B.NG", "300")])
        self.assertIn(int(values["delay550-ticks"]), range(9, 12))
        window = [screen.text(row)[2:12] for row in range(1, 5)]
        self.assertEqual(window, ["e wraps", "third", "fourth", "      XY"])
        for row in range(1, 5):
            self.assertEqual(screen.text(row)[:2], "  ")
            self.assertEqual(screen.text(row)[12:].strip(), "")
            self.assertEqual(screen.attribute(2, row), 0x07)
        self.assertEqual(code, b"7\r\n")

    def test_exit_puts_vectors_mode_and_cursor_back(self):
        with dosbox.DosBox(PROGRAMS) as machine:
            for name in ("RTCHECK.EXE", "EXITCODE.EXE"):
                machine.copy_program(name)
            machine.run(["RTCHECK.EXE STATE BEFORE.TXT", "EXITCODE.EXE CODE.TXT RTCHECK.EXE MODE",
                         "RTCHECK.EXE STATE AFTER.TXT"])
            before = machine.read_file("BEFORE.TXT").decode()
            after = machine.read_file("AFTER.TXT").decode()
            code = machine.read_file("CODE.TXT")
        self.assertEqual(code, b"3\r\n")
        self.assertEqual(len(before.splitlines()), 21)
        self.assertIn("mode=3", before)
        self.assertEqual(after, before)

    def test_extended_keys(self):
        with dosbox.DosBox(PROGRAMS) as machine:
            machine.copy_program("RTCHECK.EXE")
            machine.start(["RTCHECK.EXE KEYS"])
            machine.wait_for("READY.TXT")
            machine.keys("a", "Up", "KP_Up", "F1", "shift+Tab", "Return", "Escape")
            keys = [int(v) for n, v in results(machine.wait_for("RESULT.TXT")) if n == "key"]
            machine.wait_exit()
        self.assertEqual(keys, [ord("a"), 0, 0x48, 0, 0x48, 0, 0x3B, 0, 0x0F, 13, 27])


if __name__ == "__main__":
    unittest.main()
