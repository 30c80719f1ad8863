"""The FreeDOS harness itself: files and folders put on C: with a PATH of the test's choosing, typed commands and the
screen read from video memory, files read back from the image; a machine that triple-faults is an error that shows
its registers; a boot that never reaches AUTOEXEC.BAT is restarted and then fails, never passes."""
import os
import tempfile
import unittest

import freedos

PROGRAMS = os.environ.get("QUORVA_DOS_PROGRAMS", ".")

# A .COM program that empties the interrupt table's limit and then calls an interrupt: the processor can deliver
# neither it nor the faults that follow, and shuts down (a triple fault).
TRIPLE_FAULT = bytes([0x0F, 0x01, 0x1E, 0x07, 0x01,  # lidt [0107h]
                      0xCD, 0x03,                    # int 3
                      0, 0, 0, 0, 0, 0])             # limit 0, base 0


class HarnessTest(unittest.TestCase):
    def test_folders_path_typed_commands_and_files(self):
        with tempfile.TemporaryDirectory() as package, freedos.FreeDos(PROGRAMS) as machine:
            os.makedirs(os.path.join(package, "BIN"))
            with open(os.path.join(PROGRAMS, "SCRDUMP.EXE"), "rb") as f, \
                    open(os.path.join(package, "BIN", "SCRDUMP.EXE"), "wb") as out:
                out.write(f.read())
            with open(os.path.join(package, "README.TXT"), "w") as f:
                f.write("a file of the folder\r\n")
            machine.add(package, "APPS\\PKG")
            machine.write_file("DATA\\NOTE.TXT", "echo from a batch file\r\n")
            machine.start(["echo first line", "SCRDUMP.EXE FIRST.DAT"], path="C:\\APPS\\PKG\\BIN")
            machine.wait_done()
            machine.command("type DATA\\NOTE.TXT")
            machine.wait_for_text("echo from a batch file")
            machine.command("type APPS\\PKG\\README.TXT > COPY.TXT")
            self.assertEqual(machine.wait_for("COPY.TXT"), b"a file of the folder\r\n")
            machine.type("Mixed Case: 1+2=3")
            screen = machine.wait_for_text("C:\\>Mixed Case: 1+2=3")
            self.assertEqual(screen.text(screen.cursor_row), "C:\\>Mixed Case: 1+2=3")
            self.assertEqual(screen.cursor_column, len("C:\\>Mixed Case: 1+2=3"))
            machine.stop()
            lines = machine.screen_file("FIRST.DAT").lines()
            self.assertIn("first line", lines, "the program found through PATH ran after the echo")
            self.assertTrue(machine.exists("APPS\\PKG\\BIN\\SCRDUMP.EXE"))
            self.assertFalse(machine.exists("NOSUCH.TXT"))
            with self.assertRaises(freedos.GuestError):
                machine.read_file("NOSUCH.TXT")

    def test_a_triple_fault_is_an_error_with_the_registers(self):
        with freedos.FreeDos(PROGRAMS) as machine:
            machine.write_file("FAULT.COM", TRIPLE_FAULT)
            machine.start(["FAULT.COM"])
            with self.assertRaises(freedos.GuestError) as raised:
                machine.wait_done()
            self.assertIn("the machine stopped", str(raised.exception))
            self.assertIn("EIP=", str(raised.exception))
            self.assertIn("guest-reset", str(raised.exception))

    def test_a_boot_that_never_reaches_autoexec_fails(self):
        with freedos.FreeDos(PROGRAMS, boot_timeout=0.01, boots=2) as machine:
            with self.assertRaises(freedos.GuestError) as raised:
                machine.start([])
            self.assertIn("did not boot in 2 attempts", str(raised.exception))
            with open(os.path.join(machine.root, "freedos.log")) as f:
                log = f.read()
            self.assertIn("boot 1 stalled", log)
            self.assertIn("boot 2 stalled", log)


if __name__ == "__main__":
    freedos.main()
