"""The viewer's options on DOS (DOSBox): QUORVA.CFG is read from the folder of the program file at start, Database
lists the .NG files of the current directory (hidden ones too) and keeps its full path, Save options writes the
96-byte record next to the program file. The test program OPTPROBE.EXE runs from C:\\TOOLS while C:\\ is current."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dosbox"))
import dosbox  # noqa: E402

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."
NGBUILD = sys.argv.pop(1) if len(sys.argv) > 1 else "ngbuild"


def guide(title):
    with tempfile.TemporaryDirectory() as work:
        source, built = os.path.join(work, "g.txt"), os.path.join(work, "G.NG")
        with open(source, "w") as f:
            f.write("title %s\nshort top\nline the first line of %s -> none\n" % (title, title))
        subprocess.run([NGBUILD, source, built], check=True)
        with open(built, "rb") as f:
            return f.read()


def record(colour, auto_lookup, full_screen, directory, name):
    data = bytearray(96)
    data[0:3] = bytes([colour, auto_lookup, full_screen])
    data[3] = len(directory)
    data[4:4 + len(directory)] = directory.encode()
    data[83] = len(name)
    data[84:84 + len(name)] = name.encode()
    return bytes(data)


class OptionsOnDosTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with dosbox.DosBox(PROGRAMS) as machine:
            os.makedirs(os.path.join(machine.folder, "TOOLS"))
            machine.copy_program("OPTPROBE.EXE")
            os.replace(os.path.join(machine.folder, "OPTPROBE.EXE"), os.path.join(machine.folder, "TOOLS", "OPTPROBE.EXE"))
            # Monochrome, Auto lookup off, full screen, no guide yet.
            machine.write_file("TOOLS/QUORVA.CFG", record(0, 0, 1, "", ""))
            machine.write_file("QUORVA.CFG", record(1, 1, 0, "", "DECOY.NG"))  # not next to the program
            # The only guide file is hidden (the test program sets the attribute); the directory search must see it.
            machine.write_file("ALPHA.GDE", guide("Not listed"))
            machine.write_file("HIDDEN.NG", guide("Hidden guide"))
            machine.start(["TOOLS\\OPTPROBE.EXE"])
            machine.wait_for("READY.TXT")
            time.sleep(0.5)
            # Options, Database, Enter on the first file; then Options, Save options (the last item); Esc ends.
            for key in ["Right", "Right", "Return", "Return", "Right", "Right", "Up", "Return", "Escape"]:
                machine.keys(key)
                time.sleep(0.2)
            cls.result = machine.wait_for("RESULT.TXT").decode().splitlines()
            machine.wait_exit()
            cls.saved = machine.read_file("TOOLS/QUORVA.CFG")
            cls.decoy = machine.read_file("QUORVA.CFG")

    def test_the_file_next_to_the_program_is_read_over_the_defaults(self):
        self.assertEqual(self.result[0], "loaded 0 0 1 [] []")

    def test_database_keeps_the_current_directory_and_the_hidden_guide(self):
        self.assertEqual(self.result[1], "ended 0 0 1 [C:\\] [HIDDEN.NG]")

    def test_save_options_writes_the_record_next_to_the_program(self):
        self.assertEqual(len(self.saved), 96)
        self.assertEqual(self.saved[0:7], record(0, 0, 1, "C:\\", "HIDDEN.NG")[0:7])
        self.assertEqual(self.saved[83:93], record(0, 0, 1, "C:\\", "HIDDEN.NG")[83:93])
        self.assertEqual(self.decoy, record(1, 1, 0, "", "DECOY.NG"))


if __name__ == "__main__":
    unittest.main()
