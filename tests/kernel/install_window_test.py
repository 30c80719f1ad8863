"""A hotkey that comes while QUORVA.EXE is going resident (every vector hooked, the keep call not yet done) is passed
on as an ordinary key and pops nothing up; once resident, the program pops up on the hotkey as usual."""
import unittest

import resident

SHIFT_F1 = 0x5400  # BIOS key word of Shift+F1


def prompt(screen):
    return screen.text(screen.cursor_row).endswith("C:\\>")


class InstallWindowTest(unittest.TestCase):
    def test_hotkey_while_going_resident(self):
        with resident.Machine() as machine:
            machine.prepare()
            machine.copy_program("INSTWIN.EXE")
            machine.start(["SNAP.EXE", "INSTWIN.EXE", "command"])
            machine.wait_for("WINDOW.TXT")  # INSTWIN holds QUORVA's keep call
            machine.keys("shift+F1")
            try:
                data = machine.wait_for("RESULT.TXT", timeout=20)
            except resident.dosbox.GuestError:
                shown = "the viewer" if resident.viewer_up(machine.snapshot()) else "no viewer"
                self.fail("the keep call never went on after the hotkey (%s on the screen)" % shown)
            result = dict(line.split("=") for line in data.decode("ascii").split("\r\n") if line)
            self.assertEqual(result["exit"], "0", "QUORVA went resident")
            self.assertEqual(int(result["key"]), SHIFT_F1, "the hotkey reached the BIOS as an ordinary key")
            self.assertEqual(result["screen"], "kept", "no popup while going resident")

            machine.wait_until(prompt, "the prompt")
            machine.keys("shift+F1")
            machine.wait_until(resident.viewer_up, "the viewer once resident")
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the prompt again")
            machine.keys("e", "x", "i", "t", "Return")
            machine.wait_exit()


if __name__ == "__main__":
    resident.dosbox.main()
