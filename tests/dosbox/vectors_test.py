"""The run time's own handlers in DOSBox: divide error, Ctrl-Break, Ctrl-C and critical error lead into the program
while it runs; a critical error fails the call without a prompt; Ctrl-Break and Ctrl-C are ignored; a division by
zero ends the program with its message and exit code 200, and every vector is back as before."""
import sys
import unittest

import dosbox

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."

EXPECTED = [
    ("vector-00-in-code", "1"),
    ("vector-1B-in-code", "1"),
    ("vector-23-in-code", "1"),
    ("vector-24-in-code", "1"),
    ("critical-al", "0003"),
    ("critical-bx", "1234"),
    ("break-returned", "1"),
]


class VectorsTest(unittest.TestCase):
    def test_handlers_and_divide_error_exit(self):
        with dosbox.DosBox(PROGRAMS) as machine:
            for name in ("VECCHECK.EXE", "SCRDUMP.EXE", "EXITCODE.EXE"):
                machine.copy_program(name)
            machine.run(["VECCHECK.EXE SHOW BEFORE.TXT", "EXITCODE.EXE CODE.TXT VECCHECK.EXE", "SCRDUMP.EXE",
                         "VECCHECK.EXE SHOW AFTER.TXT"])
            report = [tuple(line.split("=", 1)) for line in machine.read_file("VECTORS.TXT").decode().split("\r\n")
                      if line]
            lines = machine.screen().lines()
            code = machine.read_file("CODE.TXT")
            before, after = machine.read_file("BEFORE.TXT"), machine.read_file("AFTER.TXT")
        self.assertEqual(report, EXPECTED)
        self.assertEqual(code, b"200\r\n")
        self.assertEqual(lines[0], "Division by zero")
        self.assertEqual(len(before.split()), 4)
        self.assertEqual(after, before)


if __name__ == "__main__":
    unittest.main()
