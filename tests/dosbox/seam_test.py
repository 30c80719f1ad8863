"""The machine seam on real DOS (SEAMCHK.EXE in DOSBox): every register and the arithmetic flags through the
interrupt call and back, DS and ES both ways, far reads, writes and copies across segments, the interrupt
controller's mask through the ports, and the interrupt flag."""
import sys
import unittest

import dosbox

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."

# The probe handler adds 1 to each general register and exchanges DS and ES; flags go in with
# 0000, 0001, 0040, 0041, 08D5 and FFFF and come back as entered, IF as the caller's, never TF or DF.
EXPECTED = [
    ("eax", "11111111"), ("ebx", "22222220"), ("ecx", "33340000"), ("edx", "44444441"), ("esi", "55555551"),
    ("edi", "66666661"), ("ebp", "77777771"), ("ds-is-es-in", "1"), ("es-is-ds-in", "1"), ("in-untouched", "1"),
    ("same-record-eax", "11111111"),
    ("flags-out", "200"), ("flags-out", "201"), ("flags-out", "240"), ("flags-out", "241"), ("flags-out", "AD5"),
    ("flags-out", "AD5"),
    ("vector-back", "1"),
    ("far-bytes", "EFBE5A"), ("far-word-other-segment", "BEEF"), ("copy-round-trip", "1"),
    ("ds-es-after-copy", "1"), ("transfer-is-ds", "1"),
    ("pic-mask-changed", "1"), ("pic-mask-back", "1"), ("if-off", "0"), ("if-on", "200"),
]


class SeamTest(unittest.TestCase):
    def test_seam_on_dos(self):
        with dosbox.DosBox(PROGRAMS) as machine:
            machine.copy_program("SEAMCHK.EXE")
            machine.run(["SEAMCHK.EXE"])
            report = [tuple(line.split("=", 1)) for line in machine.read_file("RESULT.TXT").decode().split("\r\n")
                      if line]
        self.assertEqual(report, EXPECTED)


if __name__ == "__main__":
    unittest.main()
