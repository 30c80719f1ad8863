"""QUORVA.EXE resident in DOSBox with a guide whose first entry is a long entry of 1,000 lines and a see-also bar too
long for the row: End shows its last line; a reference past column 79, once focused, is shown whole and highlighted,
with the marks of the hidden references, and Enter opens its entry."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kernel"))
import resident  # noqa: E402

LINES = 1000
REFERENCES = 8  # "Reference number N" takes 20 cells from column 13: the fourth already passes column 79


def line_text(i):
    """Line i: its number and a run of letters, long enough that the heap holds only part of the entry."""
    return "L%d %s" % (i, chr(ord("a") + i % 26) * (i * 7 % 70 + 1))


def guide_source():
    source = ["title Long entry test", "long big"] + ["line " + line_text(i) for i in range(1, LINES + 1)]
    source += ["see Reference number %d -> r%d" % (k, k) for k in range(1, REFERENCES + 1)]
    for k in range(1, REFERENCES + 1):
        source += ["long r%d" % k, "line entry %d" % k]
    return "\n".join(source) + "\n"


def bar_row(screen):
    for row in range(screen.rows):
        if "See also:" in screen.text(row):
            return row
    return None


def focused_on(label):
    """The bar shows `label` in another colour than the bar's own (that of column 3)."""
    def condition(screen):
        row = bar_row(screen)
        if row is None:
            return False
        text = "".join(c for c, _ in screen.cells[row])
        return label in text and screen.attribute(text.index(label), row) != screen.attribute(2, row)
    return condition


def text_row(screen, row):
    """The text between the frame's sides of screen row `row` (0-based), trailing blanks removed."""
    return "".join(c for c, _ in screen.cells[row][1:79]).rstrip()


def showing(text):
    return lambda screen: any(text in screen.text(row) for row in range(screen.rows))


class LongEntryOnDosTest(unittest.TestCase):
    def test_last_line_after_end_and_a_far_reference_when_focused(self):
        with resident.Machine() as machine:
            machine.prepare(guide=False)
            source = os.path.join(machine.folder, "LONG.TXT")
            with open(source, "w") as f:
                f.write(guide_source())
            subprocess.run([resident.NGBUILD, source, os.path.join(machine.folder, "LONG.NG")], check=True)
            os.remove(source)
            machine.write_file("QUORVA.CFG", resident.config_record(name="LONG.NG"))
            machine.start(["SNAP.EXE", "QUORVA.EXE", "command"])
            machine.wait_until(lambda s: s.text(s.cursor_row).endswith("C:\\>"), "the prompt")

            machine.keys("shift+F1")
            first = machine.wait_until(showing("See also:"), "the long entry")
            top = bar_row(first) + 2  # the first text row, below the separator
            self.assertEqual(text_row(first, top), line_text(1))

            machine.keys("End")
            last = machine.wait_until(showing(line_text(LINES)), "the entry's last line")
            bottom = top
            while not last.text(bottom + 1).startswith("\u255a"):  # text rows end at the bottom frame line
                bottom += 1
            self.assertGreater(bottom, top)
            for row in range(top, bottom + 1):
                self.assertEqual(text_row(last, row), line_text(LINES - (bottom - row)))

            machine.keys(*["Right"] * 4)  # the fifth reference, which starts past column 79 unscrolled
            label = " Reference number 5 "
            focused = machine.wait_until(focused_on(label), "the fifth reference focused")
            row = bar_row(focused)
            text = "".join(c for c, _ in focused.cells[row])
            start = text.index(label)  # 0-based column
            self.assertLessEqual(start + len(label), 78, "whole, before the mark at column 79")
            selected = focused.attribute(start, row)
            self.assertTrue(all(focused.attribute(c, row) == selected for c in range(start, start + len(label))))
            self.assertNotEqual(focused.attribute(start - 1, row), selected)
            self.assertEqual(text[11], "\x11", "references hidden on the left")
            self.assertEqual(text[78], "\x10", "and on the right")

            machine.keys("Return")
            machine.wait_until(showing("entry 5"), "the fifth reference's entry")
            machine.keys("Escape", "Escape")  # back to the long entry, and out: it has no parent
            machine.wait_until(lambda s: not showing("See also:")(s), "the prompt again")
            machine.keys("e", "x", "i", "t", "Return")
            machine.wait_exit()


if __name__ == "__main__":
    unittest.main()
