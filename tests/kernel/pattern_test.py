"""Popups over a program that keeps its memory, screen and registers busy: on every swap medium the interrupted
program finds everything exactly as before, Ctrl-Break inside a popup does nothing, and a soak of 100 popups in a
row (open, move, search, Esc) leaves it intact after each one."""
import unittest

import resident

# (medium, DOSBox XMS, DOSBox EMS, options)
MEDIA = [
    ("XMS", True, True, ""),
    ("EMS", False, True, ""),
    ("disk", False, False, ""),
    ("nothing swapped (/3)", True, True, "/3"),
    ("heap only (/2)", False, False, "/2"),
]


class PatternMachine(resident.Machine):
    def start_pattern(self, options=""):
        self.prepare()
        self.start(["SNAP.EXE", "QUORVA.EXE %s" % options, "PATTERN.EXE", "MEMINFO.EXE M1.TXT"])
        self.wait_for("PATREADY.TXT")
        self.checks = 0
        return self

    def check(self):
        """Asks the pattern program to check itself and waits for its verdict."""
        self.checks += 1
        self.keys("c")
        lines = self.wait_for_line_starting("PATTERN.TXT", "check %d " % self.checks)
        return lines

    def wait_for_line_starting(self, name, prefix, timeout=30):
        import os
        import time
        deadline = time.time() + timeout
        path = os.path.join(self.folder, name)
        while time.time() < deadline:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    for line in f.read().decode("ascii", "replace").split("\r\n"):
                        if line.startswith(prefix):
                            return line
            time.sleep(0.05)
        raise resident.dosbox.GuestError("%s never had a line %r" % (name, prefix))


class PatternTest(unittest.TestCase):
    def test_interrupted_program_intact_on_every_medium(self):
        for medium, xms, ems, options in MEDIA:
            with self.subTest(medium=medium), PatternMachine(xms=xms, ems=ems) as machine:
                machine.start_pattern(options)
                before = machine.snapshot()
                for hotkey in ("shift+F1", "KP_Begin", "shift+F1"):
                    machine.keys(hotkey)
                    popup = machine.wait_until(resident.viewer_up, "the viewer")
                    self.assertIsNotNone(popup)
                    machine.keys("Down", "ctrl+Break", "Down", "Escape")
                    after = machine.wait_until(resident.viewer_down, "the pattern program again")
                    self.assertEqual(resident.cells(after), resident.cells(before), "screen as before")
                    self.assertEqual(machine.check(), "check %d ok" % machine.checks)
                if medium == "disk":
                    self.check_status_rows(machine)
                machine.keys("q")
                self.assertEqual(machine.wait_for_line_starting("PATTERN.TXT", "check 4 "), "check 4 ok")
                self.assertEqual(resident.parse_report(machine.wait_for("M1.TXT"))["copies"], 1)
                machine.wait_exit()

    def test_later_programs_hooks_bypassed_during_popups(self):
        """A video hook loaded after the resident program sees only the interrupted program's own call."""
        with PatternMachine() as machine:
            machine.prepare()
            machine.start(["SNAP.EXE", "QUORVA.EXE", "HOOK.EXE 10 PATTERN.EXE"])
            machine.wait_for("PATREADY.TXT")
            machine.checks = 0
            machine.keys("shift+F1")
            machine.wait_until(resident.viewer_up, "the viewer")
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the pattern program again")
            self.assertEqual(machine.check(), "check 1 ok")
            machine.keys("q")
            self.assertEqual(machine.wait_for("HOOK.TXT"), b"calls 1\r\n")
            machine.wait_exit()

    def check_status_rows(self, machine):
        """The top rows SNAP saw while the swap file was read and written: the message from the fifth cell on, the
        whole row black on light grey."""
        machine.keys("F12")
        rows = machine.wait_for("SWAPROWS.BIN")
        for index, message in enumerate(("Swapping in...", "Swapping out...")):
            row = rows[160 * index:160 * (index + 1)]
            text = bytes(row[0::2]).decode("cp437")
            self.assertEqual(text, ("    " + message).ljust(80), "status row while swapping")
            self.assertEqual(set(row[1::2]), {0x70})

    def test_soak_of_100_popups(self):
        with PatternMachine() as machine:
            machine.start_pattern()
            before = machine.snapshot()
            for round in range(1, 101):
                machine.keys("shift+F1", delay=20)
                if round % 20 == 1:
                    machine.wait_until(resident.viewer_up, "the viewer")
                machine.keys("Down", "Down", "PgDn", "Right", "Return", "x", "r", "Return", "Escape", delay=20)
                self.assertEqual(machine.check(), "check %d ok" % round, "after popup %d" % round)
            self.assertEqual(resident.cells(machine.snapshot()), resident.cells(before))
            machine.keys("q")
            machine.wait_exit()


if __name__ == "__main__":
    resident.dosbox.main()
