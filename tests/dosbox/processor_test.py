"""On an 8086, 80186 or 286 (DOSBox-X's processor types) every DOS program of the build ends at once with its
message on standard output and exit code 1, and the machine goes on; QUORVA.EXE names itself, the test programs
give the general message. On a 386 the same programs run."""
import sys
import unittest

import dosbox
import dosboxx

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."

QUORVA = b"Quorva needs an 80386 or better\r\n"
OTHERS = b"This program needs an 80386 or better\r\n"

# RESULT NAME PROGRAM [PARAMETER]: the program's standard output in NAME.OUT, its exit code in NAME.COD (the batch
# language can tell it; the test programs that could cannot run on these processors).
RESULT_BAT = "\r\n".join([
    "@echo off", "%2 %3 > %1.OUT", "if errorlevel 2 goto more", "if errorlevel 1 goto one", "echo 0> %1.COD",
    "goto end", ":one", "echo 1> %1.COD", "goto end", ":more", "echo more> %1.COD", ":end", ""])

# (processor type, [(program with parameter, standard output, exit code)])
CASES = [
    ("8086", [("QUORVA.EXE /H", QUORVA, b"1"), ("QUORVA.EXE", QUORVA, b"1"), ("SCRDUMP.EXE", OTHERS, b"1")]),
    ("80186", [("QUORVA.EXE", QUORVA, b"1"), ("EXITCODE.EXE", OTHERS, b"1")]),
    ("286", [("QUORVA.EXE", QUORVA, b"1"), ("QUORVA.EXE /U", QUORVA, b"1"), ("SCRDUMP.EXE", OTHERS, b"1")]),
    ("386", [("QUORVA.EXE /H", b"", b"0"), ("SCRDUMP.EXE", b"", b"0")]),
]


class ProcessorTest(unittest.TestCase):
    """One test per processor type, so that a crash of the emulator voids and repeats only that machine's run."""

    def check_processor(self, cputype, runs):
        with dosboxx.DosBoxX(PROGRAMS, cputype=cputype) as machine:
            for program in ("QUORVA.EXE", "SCRDUMP.EXE", "EXITCODE.EXE"):
                machine.copy_program(program)
            machine.write_file("RESULT.BAT", RESULT_BAT)
            machine.run(["call RESULT.BAT R%d %s" % (n, command) for n, (command, _, _) in enumerate(runs)]
                        + ["echo next> AFTER.TXT"])
            for n, (command, output, code) in enumerate(runs):
                with self.subTest(command=command):
                    self.assertEqual(machine.read_file("R%d.OUT" % n), output)
                    self.assertEqual(machine.read_file("R%d.COD" % n).strip(), code)
            self.assertEqual(machine.read_file("AFTER.TXT"), b"next\r\n", "the machine goes on")


for _cputype, _runs in CASES:
    setattr(ProcessorTest, "test_processor_" + _cputype,
            lambda self, cputype=_cputype, runs=_runs: self.check_processor(cputype, runs))


if __name__ == "__main__":
    dosbox.main()
