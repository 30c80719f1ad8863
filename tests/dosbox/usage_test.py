"""QUORVA.EXE in DOSBox: the banner, and with /? or /H in any case an empty line and the seven usage lines, exit
code 0. (Without options the program goes resident: see tests/kernel.)"""
import sys
import unittest

import dosbox

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."

USAGE = [
    "/? /H  Displays this help messages",
    "/1   Leave only small portion resident",
    "/2   Swap heap to disk",
    "/3   Don't swap anything to disk",
    "/Mxx Keep xx kb in memory",
    "/D   Alternatief path for swap files",
    "/U   Remove TAMSEL from memory",
]

# (command-line parameters, lines expected after the banner)
CASES = [
    ("/?", [""] + USAGE),
    ("/h", [""] + USAGE),
    ("/H", [""] + USAGE),
    ("/2 /h /3", [""] + USAGE),
]


class UsageTest(unittest.TestCase):
    def test_screen_and_exit_code(self):
        with dosbox.DosBox(PROGRAMS) as machine:
            for name in ("QUORVA.EXE", "SCRDUMP.EXE", "EXITCODE.EXE"):
                machine.copy_program(name)
            commands = []
            for number, (parameters, _) in enumerate(CASES):
                commands += ["cls", "EXITCODE.EXE CODE%d.TXT QUORVA.EXE %s" % (number, parameters),
                             "SCRDUMP.EXE SCREEN%d.DAT" % number]
            machine.run(commands)
            for number, (parameters, expected) in enumerate(CASES):
                with self.subTest(parameters=parameters):
                    lines = machine.screen("SCREEN%d.DAT" % number).lines()
                    self.assertTrue(lines[0].startswith("Quorva v3.01 "), lines[0])
                    self.assertGreater(len(lines[0]), len("Quorva v3.01 "))
                    self.assertEqual(lines[1:1 + len(expected)], expected)
                    self.assertEqual(lines[1 + len(expected):], [""] * (len(lines) - 1 - len(expected)))
                    self.assertEqual(machine.read_file("CODE%d.TXT" % number), b"0\r\n")


if __name__ == "__main__":
    unittest.main()
