"""A guide with the read-only attribute on FreeDOS, whose kernel refuses to open such a file for writing: the
resident viewer opens it for reading and lists its words, as it does a writable one."""
import os
import sys
import unittest

import freedos
from scenarios_test import PROGRAMS, at_prompt, guide, row_with

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kernel"))
import resident  # noqa: E402


class ReadOnlyGuideTest(unittest.TestCase):
    def test_guide_with_the_read_only_attribute(self):
        with freedos.FreeDos(PROGRAMS, memory="himemx") as machine:
            for name in ("QUORVA.EXE", "SETATTR.EXE"):
                machine.copy_program(name)
            machine.write_file("KTEST.NG", guide(resident.guide_source()))
            machine.write_file("QUORVA.CFG", resident.config_record())
            machine.start(["SETATTR.EXE 1 KTEST.NG", "cls", "QUORVA.EXE"])
            machine.wait_done()
            machine.wait_until(at_prompt(), "the prompt")
            machine.type("kilo")
            machine.wait_until(at_prompt("kilo"), "the typed word")
            machine.keys("shift+F1")
            popup = machine.wait_until(resident.viewer_up, "the viewer")
            self.assertIsNotNone(row_with(popup, "KILO"), "the read-only guide is open: its words are listed")
            self.assertIsNotNone(row_with(popup, "JULIET"))
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the prompt again")
            machine.stop()
            self.assertEqual(machine.read_file("SETATTR.TXT"), b"attributes set\r\n")


if __name__ == "__main__":
    freedos.main()
