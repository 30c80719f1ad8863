"""The DOSBox-X machine of the tests: drive C: mirrored both ways while it runs (files and folders the guest makes,
files the host writes or deletes), and the emulator's own crash (its MORE, paging) told apart as EmulatorCrash."""
import os
import sys
import time
import unittest

import dosbox
import dosboxx

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."


class MirrorTest(unittest.TestCase):
    def test_files_both_ways_while_running(self):
        with dosboxx.DosBoxX(PROGRAMS) as machine:
            machine.copy_program("KEYLOG.EXE")
            machine.write_file("A.TXT", "from the host\r\n")
            machine.write_file("GONE.TXT", "deleted by the host\r\n")
            machine.start(["copy A.TXT B.TXT", "mkdir SUB", "copy A.TXT SUB\\C.TXT", "KEYLOG.EXE",
                           "copy NEW.TXT NEWCOPY.TXT", "if not exist GONE.TXT copy A.TXT GONE2.TXT"])
            machine.wait_for("READY.TXT")
            self.assertEqual(machine.read_file("B.TXT"), b"from the host\r\n")
            self.assertEqual(machine.read_file(os.path.join("SUB", "C.TXT")), b"from the host\r\n")
            machine.write_file("NEW.TXT", "written while running\r\n")
            os.remove(os.path.join(machine.folder, "GONE.TXT"))
            machine.wait_for("NEW.TXT")
            time.sleep(0.5)  # a few passes of the mirror
            machine.keys("Escape")
            machine.wait_exit()
            self.assertEqual(machine.read_file("NEWCOPY.TXT"), b"written while running\r\n")
            self.assertTrue(os.path.exists(os.path.join(machine.folder, "GONE2.TXT")), "the deletion reached C:")
            self.assertFalse(os.path.exists(os.path.join(machine.folder, "GONE.TXT")))


class CrashTest(unittest.TestCase):
    def test_more_paging_is_the_emulators_own_crash(self):
        with dosboxx.DosBoxX(PROGRAMS) as machine:
            machine.write_file("LONG.TXT", "".join("line %d\r\n" % n for n in range(60)))
            with self.assertRaisesRegex(dosbox.EmulatorCrash, "RuntimeError"):
                machine.run(["more < LONG.TXT"])


if __name__ == "__main__":
    dosbox.main()
