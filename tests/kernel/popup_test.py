"""Popups through the real keyboard path: the hotkeys at the DOS prompt with the word under the cursor looked up,
the keys that must not pop up, the viewer's state kept between popups, and the screen exactly as before; popups
while a program waits in a DOS key call or a DOS line input, which then goes on with the text typed before."""
import time
import unittest

import resident


def row_with(screen, text):
    for row in range(screen.rows):
        if text in screen.text(row):
            return row
    return None


def window_rows(screen):
    """The height of the viewer's window: from its top border row to its bottom border row."""
    top = next(row for row in range(screen.rows) if screen.text(row).startswith("\u2554"))
    bottom = next(row for row in range(screen.rows - 1, -1, -1) if screen.text(row).startswith("\u255a"))
    return bottom - top + 1


def prompt_ending(text):
    return lambda screen: screen.text(screen.cursor_row).endswith(text)


class PromptPopupTest(unittest.TestCase):
    def test_hotkeys_at_the_prompt(self):
        with resident.Machine() as machine:
            machine.prepare()
            machine.start(["SNAP.EXE", "QUORVA.EXE", "command"])
            machine.wait_until(prompt_ending("C:\\>"), "the prompt")
            machine.keys(*"yankee", delay=30)
            before = machine.wait_until(prompt_ending(">yankee"), "the typed word at the prompt")

            machine.keys("shift+F1")
            popup = machine.wait_until(resident.viewer_up, "the viewer")
            row = row_with(popup, "YANKEE")
            self.assertIsNotNone(row, "the word under the cursor is looked up: its line is shown")
            other = row_with(popup, "XRAY")
            self.assertNotEqual(popup.attribute(2, row), popup.attribute(2, other), "and selected")
            self.assertLess(window_rows(popup), popup.rows - 3, "a half-screen window")
            machine.keys("F9")  # full screen, to be kept for the next popup
            machine.keys("Escape")
            after = machine.wait_until(resident.viewer_down, "the prompt again")
            self.assertEqual(resident.cells(after), resident.cells(before), "screen exactly as before")
            self.assertEqual((after.cursor_column, after.cursor_row), (before.cursor_column, before.cursor_row))

            machine.keys("KP_Begin")
            popup = machine.wait_until(resident.viewer_up, "the viewer on keypad 5")
            self.assertEqual(window_rows(popup), popup.rows, "full screen kept from the previous popup")
            self.assertIsNotNone(row_with(popup, "YANKEE"))
            machine.keys("F9", "Escape")
            machine.wait_until(resident.viewer_down, "the prompt again")

            machine.keys("Caps_Lock", "Num_Lock", "shift+F1")  # the lock keys do not matter
            machine.wait_until(resident.viewer_up, "the viewer with Caps Lock and Num Lock on")
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the prompt again")
            machine.keys("Caps_Lock", "Num_Lock")

            for keys in (["Shift_R+F1"], ["shift+KP_Begin"], ["alt+shift+F1"]):  # (DOSBox keeps Ctrl+F1)
                with self.subTest(keys=keys):
                    machine.keys(*keys)
                    time.sleep(1.0)
                    self.assertFalse(resident.viewer_up(machine.snapshot()), "no popup")
            machine.keys("Escape", "e", "x", "i", "t", "Return")
            machine.wait_exit()


class KeyWaitTest(unittest.TestCase):
    def test_a_bios_key_wait_gives_the_processor_back_between_polls(self):
        # HOOK counts the INT 2Fh calls while KEYLOG waits for keys through INT 16h: the keyboard hook offers the time
        # slice with INT 2Fh AX=1680h before each poll, and since DOSBox has no multitasker to take it, halts until
        # the next interrupt. So the polls come once per timer tick or key (18.2 ticks a second), not thousands of
        # times a second, and the keys still arrive at once.
        with resident.Machine() as machine:
            machine.prepare(guide=False)
            machine.copy_program("KEYLOG.EXE")
            machine.start(["QUORVA.EXE", "HOOK.EXE 2F KEYLOG.EXE", "QUORVA.EXE /U"])
            machine.wait_for("READY.TXT")
            time.sleep(2.0)
            machine.keys("a", "b", "Escape")
            machine.wait_exit()
            calls = int(machine.read_file("HOOK.TXT").split()[1])
            self.assertGreater(calls, 10, "the release call before the polls")
            self.assertLess(calls, 400, "a halt between polls")
            self.assertTrue(machine.read_file("KEYS.TXT").startswith(b"1E 9E 30 B0 01"), "every key read")


class DosWaitPopupTest(unittest.TestCase):
    def test_popups_while_a_program_waits_in_dos(self):
        # (DOSWAIT mode, keys typed before the popup, keys after it, its result)
        cases = [("K", [], ["x"], b"key 120\r\n"),
                 ("L", list("abc"), list("def") + ["Return"], b"line abcdef\r\n")]
        for mode, typed, more, result in cases:
            with self.subTest(mode=mode), resident.Machine() as machine:
                machine.prepare()
                machine.start(["SNAP.EXE", "QUORVA.EXE", "DOSWAIT.EXE " + mode])
                machine.wait_for("DOSREADY.TXT")
                machine.keys(*typed)
                before = machine.wait_until(prompt_ending("".join(typed)), "the typed text")
                machine.keys("shift+F1")
                machine.wait_until(resident.viewer_up, "the viewer")
                machine.keys("Escape")
                after = machine.wait_until(resident.viewer_down, "the waiting program again")
                self.assertEqual(resident.cells(after), resident.cells(before), "screen as before")
                self.assertEqual((after.cursor_column, after.cursor_row), (before.cursor_column, before.cursor_row))
                machine.keys(*more)
                self.assertEqual(machine.wait_for("DOSWAIT.TXT"), result)
                machine.wait_exit()


if __name__ == "__main__":
    resident.dosbox.main()
