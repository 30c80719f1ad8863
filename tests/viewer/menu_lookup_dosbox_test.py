"""QUORVA.EXE resident in DOSBox with a guide whose word sits only in the list of its second menu: the popup's
lookup of the word at the prompt shows that list with the word's line highlighted; a word no list holds leaves the
first list shown, its first line highlighted."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kernel"))
import resident  # noqa: E402

SELECTED, NORMAL = 0x30, 0x1B  # the colour scheme's highlight and text

GUIDE = """title Reference
menu Commands
item All commands -> commands
menu Functions
item Strings -> strings
short commands
line COPY      copies files -> none
line DEL       deletes files -> none
short strings
line strlen    length of a string -> none
line strcat    appends a string -> none
line strcpy    copies a string -> none
"""


def row_showing(screen, text):
    for row in range(screen.rows):
        if text in screen.text(row):
            return row
    return None


def list_shown(first_line, highlighted):
    """The list whose first line is `first_line` is up, its line `highlighted` in the highlight colour, the first
    text row below it in the text colour."""
    def condition(screen):
        top = row_showing(screen, first_line)
        if top is None:
            return False
        other = top + (1 if highlighted == 1 else 0)
        return (screen.attribute(1, top + highlighted - 1) == SELECTED and screen.attribute(1, other) == NORMAL)
    return condition


class MenuLookupOnDosTest(unittest.TestCase):
    def test_a_word_of_the_second_menus_list_and_a_word_of_none(self):
        with resident.Machine() as machine:
            machine.prepare(guide=False)
            source = os.path.join(machine.folder, "REF.TXT")
            with open(source, "w") as f:
                f.write(GUIDE)
            subprocess.run([resident.NGBUILD, source, os.path.join(machine.folder, "REF.NG")], check=True)
            os.remove(source)
            machine.write_file("QUORVA.CFG", resident.config_record(name="REF.NG", full_screen=1))
            machine.start(["SNAP.EXE", "QUORVA.EXE", "command"])
            machine.wait_until(lambda s: s.text(s.cursor_row).endswith("C:\\>"), "the prompt")

            machine.keys(*"strcpy")
            machine.wait_until(lambda s: s.text(s.cursor_row).endswith("C:\\>strcpy"), "the word at the prompt")
            machine.keys("shift+F1")
            screen = machine.wait_until(list_shown("strlen", 3), "the second menu's list with strcpy highlighted")
            self.assertIn("strcpy    copies a string", screen.text(row_showing(screen, "strlen") + 2))
            self.assertIsNone(row_showing(screen, "COPY      copies files"))

            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the popup gone")
            machine.keys(*(["BackSpace"] * len("strcpy") + list("absent")))
            machine.wait_until(lambda s: s.text(s.cursor_row).endswith("C:\\>absent"), "the other word at the prompt")
            machine.keys("shift+F1")
            machine.wait_until(list_shown("COPY      copies files", 1), "the first list with its first line")
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the popup gone")


if __name__ == "__main__":
    unittest.main()
