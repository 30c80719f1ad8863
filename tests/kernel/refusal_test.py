"""When the hotkey must not open the viewer: DOS kept busy (one buzz, no popup; but an idle call during a key wait
does open it), a graphics mode (buzz, screen
untouched), a 40-column mode (the tone, screen untouched); the Uninstall dialog, refused while a later program holds
INT 09h; the swap file deleted between popups, which refuses the popup with a buzz, and a swap failure once an
exchange has begun, which halts with the swap error on the top row."""
import os
import time
import unittest

import resident


class BusyAndVideoTest(unittest.TestCase):
    def test_busy_dos_gives_one_buzz_and_no_popup(self):
        with resident.Machine() as machine:
            machine.prepare()
            machine.start(["QUORVA.EXE", "BUSYDOS.EXE"])
            machine.wait_for("BUSYREDY.TXT")
            machine.keys("shift+F1")
            # A popup once DOS is free again would keep BUSYDOS from ever writing its result.
            self.assertEqual(machine.wait_for("BUSY.TXT"), b"buzz 1\r\n")
            machine.wait_exit()

    def test_idle_calls_pop_up_while_dos_is_busy_in_a_key_wait(self):
        with resident.Machine() as machine:
            machine.prepare()
            machine.start(["SNAP.EXE", "QUORVA.EXE", "BUSYDOS.EXE K"])
            machine.wait_for("BUSYREDY.TXT")
            machine.keys("shift+F1")
            machine.wait_until(resident.viewer_up, "the viewer opened by an idle call")
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the program again")
            machine.keys("x")
            self.assertEqual(machine.wait_for("BUSY.TXT"), b"key 2D78\r\n")
            machine.wait_exit()

    def test_graphics_and_40_column_modes(self):
        # (mode, press the hotkey, expected result)
        cases = [("13", True, b"screen ok speaker off\r\n"),
                 ("13", False, b"screen ok speaker on\r\n"),
                 ("4", True, b"screen ok speaker off\r\n"),
                 ("1", True, b"screen ok speaker off\r\n")]
        # With the swap file the 40-column popup swaps through the status row: two 40-column rows saved and back.
        for medium, xms in (("XMS", True), ("disk", False)):
            with resident.Machine(xms=xms, ems=xms) as machine:
                machine.prepare()
                machine.start(["QUORVA.EXE"] + ["VIDMODE.EXE %s" % mode for mode, _, _ in cases])
                for mode, hotkey, expected in cases:
                    with self.subTest(medium=medium, mode=mode, hotkey=hotkey):
                        machine.wait_for("VIDREADY.TXT")
                        os.remove(os.path.join(machine.folder, "VIDREADY.TXT"))
                        if hotkey:
                            machine.keys("shift+F1")
                        time.sleep(1.5)
                        machine.keys("x")
                        self.assertEqual(machine.wait_for("VIDMODE.TXT"), expected)
                        os.remove(os.path.join(machine.folder, "VIDMODE.TXT"))
                machine.wait_exit()


UNINSTALL = ["Right", "Right", "End", "Up", "Return"]  # Options, its last item but one


def box_line(screen, text):
    return any(text in screen.text(row) for row in range(screen.rows))


class UninstallTest(unittest.TestCase):
    def test_uninstall_from_the_dialog(self):
        # The removal at the end of the popup gives back whichever swap medium the program held.
        for medium, xms, ems in (("XMS", True, True), ("EMS", False, True), ("disk", False, False)):
            with self.subTest(medium=medium), resident.Machine(xms=xms, ems=ems) as machine:
                machine.prepare()
                machine.start(["SNAP.EXE", "MEMINFO.EXE M0.TXT", "QUORVA.EXE", "MEMINFO.EXE R.TXT", "PATTERN.EXE",
                               "MEMINFO.EXE M1.TXT"])
                machine.wait_for("PATREADY.TXT")
                before = machine.snapshot()
                machine.keys("shift+F1")
                machine.wait_until(resident.viewer_up, "the viewer")
                machine.keys(*UNINSTALL)
                machine.wait_until(lambda s: box_line(s, "Do you wish to remove TAMSEL"), "the Uninstall box")
                machine.keys("Return")
                after = machine.wait_until(resident.viewer_down, "the pattern program again")
                self.assertEqual(resident.cells(after), resident.cells(before))
                machine.keys("c")
                machine.wait_for_line("PATTERN.TXT", "check 1 ok")
                machine.keys("shift+F1")  # nothing resident any more: an ordinary key for the program
                machine.wait_for_line("PATTERN.TXT", "key 5400")
                machine.keys("q")
                installed, held, removed = (machine.report(n) for n in ("M0.TXT", "R.TXT", "M1.TXT"))
                self.assertEqual(removed["copies"], 0)
                self.assertEqual(removed["largest"], installed["largest"])
                held_medium = {"XMS": held["xms"] < installed["xms"], "EMS": held["ems"] < installed["ems"],
                               "disk": held["swapfile"] > 0}
                self.assertTrue(held_medium[medium], "the swap medium was in use")
                self.assertEqual((removed["xms"], removed["ems"], removed["swapfile"]),
                                 (installed["xms"], installed["ems"], -1), "and is given back")
                machine.wait_exit()

    def test_uninstall_refused_while_int_09h_is_taken(self):
        with resident.Machine() as machine:
            machine.prepare()
            machine.start(["SNAP.EXE", "QUORVA.EXE", "HOOK.EXE 09 PATTERN.EXE", "MEMINFO.EXE M1.TXT"])
            machine.wait_for("PATREADY.TXT")
            machine.keys("shift+F1")
            machine.wait_until(resident.viewer_up, "the viewer")
            machine.keys(*UNINSTALL)
            machine.wait_until(lambda s: box_line(s, "Do you wish to remove TAMSEL"), "the Uninstall box")
            machine.keys("Return")
            machine.wait_until(lambda s: box_line(s, "Cann't remove TAMSEL from memory."), "the Error box")
            machine.keys("Return")
            screen = machine.wait_until(lambda s: not box_line(s, "Cann't remove"), "the viewer without the box")
            self.assertTrue(resident.viewer_up(screen), "the viewer goes on")
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the pattern program again")
            machine.keys("c")
            machine.wait_for_line("PATTERN.TXT", "check 1 ok")
            machine.keys("q")
            self.assertEqual(machine.report("M1.TXT")["copies"], 1)
            machine.wait_exit()


class SwapFailureTest(unittest.TestCase):
    def test_popups_over_a_read_only_swap_file_leave_it_hidden_and_system(self):
        # A user made the swap file read-only between popups. (DOSBox opens read-only files for writing anyway, so
        # what shows here is that the popup works and closing the file puts its attributes back to 06h.)
        with resident.Machine(xms=False, ems=False) as machine:
            machine.prepare()
            machine.write_file("FLOPPY.IMA", resident.floppy_image())
            machine.start(["imgmount a \"%s\" -t floppy" % os.path.join(machine.folder, "FLOPPY.IMA"),
                           "SNAP.EXE", "QUORVA.EXE /DA:\\", "SETATTR.EXE 7 A:\\$QUORVA$.SWP", "PATTERN.EXE",
                           "a:", "C:\\MEMINFO.EXE C:\\M1.TXT", "c:"])
            machine.wait_for("PATREADY.TXT")
            self.assertEqual(machine.read_file("SETATTR.TXT"), b"attributes set\r\n")
            machine.keys("shift+F1")
            machine.wait_until(resident.viewer_up, "the viewer")
            machine.keys("Escape")
            machine.wait_until(resident.viewer_down, "the pattern program again")
            machine.keys("c")
            machine.wait_for_line("PATTERN.TXT", "check 1 ok")
            machine.keys("q")
            report = machine.report("M1.TXT")
            self.assertEqual(report["copies"], 1)
            self.assertEqual(report["swapattributes"] & 0x07, 0x06, "hidden and system again, no longer read-only")
            machine.wait_exit()

    def test_deleted_swap_file_refuses_the_popup(self):
        # DEL *.* on a folder drive, which shows hidden files, takes the swap file with it. Nothing has moved when
        # its open fails: the popup is refused with the buzz, the screen and the program's memory stay as they
        # were, and /U still removes the resident part and gives its memory back.
        # (DOSBox-X keeps the hidden attribute of a folder drive's file, so there the user clears it first.)
        delete = ["DEL $QUORVA$.SWP"]
        if resident.Machine.name != "DOSBox":
            delete.insert(0, "SETATTR.EXE 0 $QUORVA$.SWP")
        with resident.Machine(xms=False, ems=False) as machine:
            machine.prepare()
            machine.start(["SNAP.EXE", "MEMINFO.EXE M0.TXT", "QUORVA.EXE", "MEMINFO.EXE M1.TXT"] + delete +
                          ["VIDMODE.EXE 3", "PATTERN.EXE", "QUORVA.EXE /U > U.TXT", "MEMINFO.EXE M2.TXT"])
            machine.wait_for("VIDREADY.TXT")
            self.assertFalse(os.path.exists(os.path.join(machine.folder, "$QUORVA$.SWP")))
            machine.keys("shift+F1")
            time.sleep(1.5)
            machine.keys("x")
            self.assertEqual(machine.wait_for("VIDMODE.TXT"), b"screen ok speaker off\r\n", "a buzz, no popup")
            machine.wait_for("PATREADY.TXT")
            before = machine.snapshot()
            machine.keys("shift+F1")
            time.sleep(1.5)
            self.assertEqual(resident.cells(machine.snapshot()), resident.cells(before), "no popup, no status row")
            machine.keys("c")
            machine.wait_for_line("PATTERN.TXT", "check 1 ok")
            machine.keys("q")
            installed, held, removed = (machine.report(n) for n in ("M0.TXT", "M1.TXT", "M2.TXT"))
            self.assertEqual(held["copies"], 1)
            self.assertEqual(removed["copies"], 0, machine.read_file("U.TXT"))
            self.assertEqual((removed["largest"], removed["upperlargest"], removed["swapfile"]),
                             (installed["largest"], installed["upperlargest"], -1))
            machine.wait_exit()

    def test_swap_failure_once_the_exchange_has_begun_halts(self):
        # The swap file cut short and the floppy filled up behind the program's back: it still opens, but the
        # image does not fit any more, so the exchange fails after bytes have moved, and the machine halts.
        filler = 2847 * 512 - 16 * 1024  # the whole floppy but 16 KB, once the swap file is cut to a few bytes
        with resident.Machine(xms=False, ems=False) as machine:
            machine.prepare()
            machine.write_file("FLOPPY.IMA", resident.floppy_image())
            machine.write_file("FILLER.BIN", bytes(filler))
            machine.start(["imgmount a \"%s\" -t floppy" % os.path.join(machine.folder, "FLOPPY.IMA"),
                           "SNAP.EXE", "QUORVA.EXE /DA:\\", "SETATTR.EXE 0 A:\\$QUORVA$.SWP",
                           "ECHO cut > A:\\$QUORVA$.SWP", "COPY FILLER.BIN A:\\", "PATTERN.EXE"])
            machine.wait_for("PATREADY.TXT")
            machine.keys("shift+F1")
            screen = machine.wait_until(lambda s: "error" in s.text(0), "the top row message")
            self.assertEqual(screen.text(0), "    Unrecoverble swap error, halting system.")
            self.assertEqual(screen.attribute(0, 0), 0x70)
            self.assertEqual(screen.attribute(79, 0), 0x70)
            time.sleep(1)
            self.assertEqual(resident.cells(machine.snapshot())[0], resident.cells(screen)[0], "halted there")

if __name__ == "__main__":
    resident.dosbox.main()
