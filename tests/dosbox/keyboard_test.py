"""Keys sent to the emulator (through the X display for DOSBox) reach an INT 09h hook as the keyboard port's make and
break codes, the hotkeys among them: left Shift+F1 and keypad 5."""
import sys
import unittest

import dosbox

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."

# (X key, codes the hook sees)
CASES = [
    ("shift+F1", "2A 3B BB AA"),
    ("KP_Begin", "4C CC"),
    ("F2", "3C BC"),
    ("Down", "E0 50 E0 D0"),
]


class KeyboardTest(unittest.TestCase):
    def test_hook_sees_scan_codes(self):
        with dosbox.emulator()(PROGRAMS) as machine:
            machine.copy_program("KEYLOG.EXE")
            machine.start(["KEYLOG.EXE"])
            machine.wait_for("READY.TXT")
            machine.keys(*[key for key, _ in CASES], "Escape")
            codes = machine.wait_for("KEYS.TXT").decode().split()
            machine.wait_exit()
        expected = " ".join(c for _, c in CASES).split() + ["01"]
        self.assertEqual(codes[:len(expected)], expected)


if __name__ == "__main__":
    dosbox.main()
