"""Popups over a program that keeps its memory, screen and registers busy: on every swap medium the interrupted
program finds everything exactly as before, Ctrl-Break inside a popup does nothing, and a soak of 200 popups in a
row on XMS, on EMS only and on the swap file only (moving, opening entries, searching) leaves its memory and screen
intact and the resident program's heap as it was, after each one."""
import os
import subprocess
import unittest

import resident

# (medium, DOSBox XMS, DOSBox EMS, options, XMS hidden by NOXMS). The kernel moves into upper memory where DOSBox
# has it, that is with XMS: so EMS and the swap file meet the kernel there when NOXMS hides the XMS driver.
MEDIA = [
    ("XMS", True, True, "", False),
    ("EMS", False, True, "", False),
    ("EMS, kernel in upper memory", True, True, "", True),
    ("disk", False, False, "", False),
    ("disk, kernel in upper memory", True, False, "", True),
    ("nothing swapped (/3)", True, True, "/3", False),
    ("heap only (/2)", False, False, "/2", False),
]


SOAK_POPUPS = int(os.environ.get("QUORVA_SOAK_POPUPS", "200"))  # fewer while trying changes out


def soak_guide_source():
    """A list of the test words, each line leading to a long entry of its own with see-also references."""
    words = resident.GUIDE_WORDS
    lines = ["title Soak guide", "short words"]
    lines += ["line %s -> %s" % (word, word.lower()) for word in words]
    for index, word in enumerate(words):
        lines += ["long %s" % word.lower()]
        lines += ["line The %s entry, line %d of it." % (word, n) for n in range(1, 30)]
        lines += ["see %s -> %s" % (other, other.lower()) for other in (words[index - 1], words[(index + 1) % 26])]
    return "\n".join(lines) + "\n"


class PatternMachine(resident.Machine):
    def start_pattern(self, options="", hide_xms=False):
        self.prepare()
        self.start(["NOXMS.EXE"] * hide_xms + ["SNAP.EXE", "QUORVA.EXE %s" % options, "PATTERN.EXE",
                                              "MEMINFO.EXE M1.TXT"])
        self.wait_for("PATREADY.TXT")
        self.checks = 0
        return self

    def check(self):
        """Asks the pattern program to check itself and waits for its verdict."""
        self.checks += 1
        self.keys("c")
        lines = self.wait_for_line_starting("PATTERN.TXT", "check %d " % self.checks)
        return lines

    def use_soak_guide(self):
        source = os.path.join(self.folder, "SOAK.TXT")
        with open(source, "w") as f:
            f.write(soak_guide_source())
        subprocess.run([resident.NGBUILD, source, os.path.join(self.folder, "KTEST.NG")], check=True)
        os.remove(source)


class PatternTest(unittest.TestCase):
    def test_interrupted_program_intact_on_every_medium(self):
        for medium, xms, ems, options, hide_xms in MEDIA:
            with self.subTest(medium=medium), PatternMachine(xms=xms, ems=ems) as machine:
                machine.start_pattern(options, hide_xms)
                before = machine.snapshot()
                for hotkey in ("shift+F1", "KP_Begin", "shift+F1"):
                    machine.keys(hotkey)
                    popup = machine.wait_until(resident.viewer_up, "the viewer")
                    self.assertIsNotNone(popup)
                    machine.keys("Down", "ctrl+Break", "Down", "Escape")
                    after = machine.wait_until(resident.viewer_down, "the pattern program again")
                    self.assertEqual(resident.cells(after), resident.cells(before), "screen as before")
                    self.assertEqual(machine.check(), "check %d ok" % machine.checks)
                if medium.startswith("disk"):
                    self.check_status_rows(machine)
                machine.keys("q")
                self.assertEqual(machine.wait_for_line_starting("PATTERN.TXT", "check 4 "), "check 4 ok")
                report = resident.parse_report(machine.wait_for("M1.TXT"))
                self.assertEqual(report["copies"], 1)
                self.assertEqual(report["upper"] > 0, medium in ("XMS", "EMS, kernel in upper memory",
                                                                 "disk, kernel in upper memory"), "where the kernel is")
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

    def soak(self, xms, ems):
        """200 popups in a row, each moving through the list, opening an entry, paging in it and following a
        see-also reference, going back and searching; after each, the pattern program's memory and registers and its
        screen are as before, and the resident program's free heap, read at the same place of every popup (the
        list shown again), as in the first."""
        with PatternMachine(xms=xms, ems=ems, timeout=120) as machine:
            machine.prepare()
            machine.use_soak_guide()
            machine.start(["SNAP.EXE", "QUORVA.EXE", "PATTERN.EXE"])
            machine.wait_for("PATREADY.TXT")
            machine.checks = 0
            before = resident.cells(machine.snapshot())
            heap = None
            for popup in range(1, SOAK_POPUPS + 1):
                machine.keys("shift+F1", delay=20)
                if popup == 1:
                    machine.wait_until(resident.viewer_up, "the viewer")
                machine.keys("Down", "Next", "Up", "Return", "Next", "Right", "Return", "Escape", "Right", "Return",
                             "g", "o", "l", "f", "Return", "Home", delay=10)
                free = machine.free_heap_in_popup()
                heap = free if heap is None else heap
                self.assertEqual(free, heap, "free heap in popup %d" % popup)
                machine.keys("Escape", delay=20)
                self.assertEqual(machine.check(), "check %d ok" % popup, "memory after popup %d" % popup)
                self.assertEqual(resident.cells(machine.snapshot()), before, "screen after popup %d" % popup)
            machine.keys("q")
            log = machine.read_file("PATTERN.TXT").decode("ascii").split("\r\n")
            self.assertEqual([line for line in log if line.startswith("key")], [], "keys that missed the popups")
            machine.wait_exit()

    def test_soak_on_xms(self):
        self.soak(xms=True, ems=True)

    def test_soak_on_ems_only(self):
        self.soak(xms=False, ems=True)

    def test_soak_on_swap_file_only(self):
        self.soak(xms=False, ems=False)


if __name__ == "__main__":
    resident.dosbox.main()
