"""A guide that the user may only read: with the read-only attribute on a floppy drive, and on a CD-ROM drive, the
resident viewer opens it and shows its words, as it does a writable one."""
import os
import unittest

import resident


def row_with(screen, text):
    return next((row for row in range(screen.rows) if text in screen.text(row)), None)


class ReadOnlyGuideTest(unittest.TestCase):
    def popup_shows_the_guide(self, machine, commands):
        machine.start(commands + ["SNAP.EXE", "QUORVA.EXE", "command"])
        machine.wait_until(lambda s: s.text(s.cursor_row).endswith("C:\\>"), "the prompt")
        machine.keys(*"kilo", delay=30)
        machine.wait_until(lambda s: s.text(s.cursor_row).endswith(">kilo"), "the typed word")
        machine.keys("shift+F1")
        popup = machine.wait_until(resident.viewer_up, "the viewer")
        self.assertIsNotNone(row_with(popup, "KILO"), "the read-only guide is open: its words are listed")
        self.assertIsNotNone(row_with(popup, "JULIET"))
        machine.keys("Escape")
        machine.wait_until(resident.viewer_down, "the prompt again")

    def test_guide_with_the_read_only_attribute(self):
        with resident.Machine() as machine:
            machine.prepare()
            machine.write_file("FLOPPY.IMA", resident.floppy_image())
            machine.write_file("QUORVA.CFG", resident.config_record(directory="A:\\"))
            # Host paths relative to drive C:'s folder, the emulator's current folder.
            self.popup_shows_the_guide(machine, ["imgmount a FLOPPY.IMA -t floppy", "copy KTEST.NG A:\\",
                                                 "SETATTR.EXE 1 A:\\KTEST.NG"])
            self.assertEqual(machine.read_file("SETATTR.TXT"), b"attributes set\r\n")

    def test_guide_on_a_cd_rom(self):
        with resident.Machine() as machine:
            machine.prepare()
            disc = os.path.join(machine.folder, "DISC")
            os.makedirs(disc)
            os.rename(os.path.join(machine.folder, "KTEST.NG"), os.path.join(disc, "KTEST.NG"))
            machine.write_file("QUORVA.CFG", resident.config_record(directory="D:\\"))
            self.popup_shows_the_guide(machine, ["mount d DISC -t cdrom"])


if __name__ == "__main__":
    resident.dosbox.main()
