"""QUORVA.EXE on FreeDOS, one machine per memory set-up (no memory manager: the swap file; HimemX: XMS; JemmEx with
upper memory: XMS and the resident part in an upper block, with and without LH; HimemX and JEMM386 with the XMS
driver hidden: EMS; JemmEx NOEMS: XMS under a V86 monitor), each scenario in turn on the same machine: install and
banner, both hotkeys at the prompt over a full screen, the key combinations that are no hotkey (Ctrl+F1 among them,
which DOSBox keeps for itself) reaching a program whole, popups inside a DOS key wait and a DOS line input, a busy
DOS (one buzz; a popup through the idle call), Options > Database, Save options and Uninstall, /U, and every memory
figure and the swap file back as before install; without a memory manager also the swap file deleted from DOS (the
popup refused with a buzz, the program runs on, /U removes). Screen, cursor position and cursor shape after each
popup are checked against before it."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

import freedos

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kernel"))
import resident  # noqa: E402

PROGRAMS = os.environ.get("QUORVA_DOS_PROGRAMS", ".")
NGBUILD = os.environ.get("QUORVA_NGBUILD", "ngbuild")

BANNER = "Quorva v3.01  Memory-resident guide viewer, by the Quorva team"
INSTALLED = "To activated the Lexivor : LeftShift-F1"
REMOVED = "Quorva v3.01: Succesfully removed from memory"
PROMPT = "C:\\>"
PROGRAMS_USED = ["QUORVA.EXE", "MEMINFO.EXE", "SCRDUMP.EXE", "DOSWAIT.EXE", "BUSYDOS.EXE", "NOXMS.EXE", "SETATTR.EXE",
                 "VIDMODE.EXE", "PATTERN.EXE", "KEYLOG.EXE"]
# What the test programs write: FRESH.BAT deletes them.
RESULT_FILES = ["DOSREADY.TXT", "DOSWAIT.TXT", "BUSYREDY.TXT", "BUSY.TXT", "VIDREADY.TXT", "VIDMODE.TXT",
                "PATREADY.TXT", "PATTERN.TXT", "SETATTR.TXT", "READY.TXT", "KEYS.TXT"]
# Combinations that are no hotkey (the hotkey is left Shift+F1, or keypad 5 without Shift, Ctrl or Alt), and the
# codes the keyboard port gives for them: they must reach the program whole. DOSBox keeps Ctrl+F1 for itself.
NO_HOTKEYS = [("Shift_R+F1", "36 3B BB B6"), ("ctrl+F1", "1D 3B BB 9D"), ("ctrl+shift+F1", "1D 2A 3B BB AA 9D"),
              ("alt+shift+F1", "38 2A 3B BB AA B8"), ("shift+Shift_R+F1", "2A 36 3B BB B6 AA"),
              ("shift+KP_Begin", "2A 4C CC AA")]
OPTIONS = ["Right", "Right"]  # from "Expand" to "Options", its pull-down open on "Database"
UNINSTALL = OPTIONS + ["End", "Up", "Return"]  # its last item but one
SAVE_OPTIONS = OPTIONS + ["Up", "Return"]  # its last item
OTHER_TITLE = "Other test guide"
OTHER_WORD = "ZEPHYRUS"

# (test class, memory set-up, XMS hidden by NOXMS, the medium QUORVA swaps to, the resident part in upper memory)
SETUPS = [
    ("NoMemoryManager", "none", False, "file", False),
    ("HimemX", "himemx", False, "xms", False),
    ("JemmExUpperMemory", "jemmex", False, "xms", True),
    ("Jemm386Ems", "jemm386", True, "ems", False),
    ("JemmExNoEms", "jemmex_noems", False, "xms", False),
]


def guide(source):
    with tempfile.TemporaryDirectory() as work:
        text, built = os.path.join(work, "g.txt"), os.path.join(work, "G.NG")
        with open(text, "w") as f:
            f.write(source)
        subprocess.run([NGBUILD, text, built], check=True)
        with open(built, "rb") as f:
            return f.read()


def full_screen_text():
    return "".join("line %02d of a text that fills the whole screen\r\n" % n for n in range(1, 31))


def at_prompt(text=""):
    return lambda screen: screen.text(screen.cursor_row) == PROMPT + text


def row_with(screen, text):
    return next((row for row in range(screen.rows) if text in screen.text(row)), None)


class Scenarios:
    """The scenarios on one FreeDOS machine; a subclass names the memory set-up."""
    memory = medium = None
    hide_xms = upper = False

    def test_scenarios(self):
        with freedos.FreeDos(PROGRAMS, memory=self.memory) as machine:
            self.machine = machine
            for name in PROGRAMS_USED:
                machine.copy_program(name)
            machine.write_file("KTEST.NG", guide(resident.guide_source()))
            machine.write_file("OTHER.NG", guide("title %s\nshort words\nline %s -> none\n" % (OTHER_TITLE,
                                                                                                OTHER_WORD)))
            machine.write_file("QUORVA.CFG", resident.config_record())
            machine.write_file("FULL.TXT", full_screen_text())
            machine.write_file("FRESH.BAT", "@echo off\r\n" + "".join("if exist %s del %s > NUL\r\n" % (name, name)
                                                    for name in RESULT_FILES))
            machine.start(["NOXMS.EXE"] * self.hide_xms + ["MEMINFO.EXE M0.TXT", "cls", "QUORVA.EXE",
                                                            "SCRDUMP.EXE BANNER.DAT", "MEMINFO.EXE M1.TXT"])
            machine.wait_done()
            machine.wait_until(at_prompt(), "the prompt")
            scenarios = [self.prompt_hotkeys, self.keys_that_are_no_hotkey, self.dos_key_wait, self.dos_line_input,
                         self.busy_dos, self.idle_call_popup, self.popups_over_a_busy_program,
                         self.options_and_uninstall, self.removal_with_u]
            if self.medium == "file":
                scenarios.append(self.swap_file_gone)
            for scenario in scenarios:
                with self.subTest(scenario=scenario.__name__.replace("_", " ")):
                    try:
                        scenario()
                    except BaseException:
                        self.back_to_the_prompt()
                        raise
            machine.stop()
            self.check_install_and_banner()
            self.check_memory_figures()

    # Steps on the running machine.

    def back_to_the_prompt(self):
        """After a failed scenario: the keys that end a viewer or a waiting test program, until the prompt is back,
        so that the next scenario starts there."""
        machine = self.machine
        for key in ("Escape", "x", "Return", "Escape"):
            try:
                if machine.at_prompt(machine.screen()):
                    return
                machine.keys(key)
                machine.wait_until(machine.at_prompt, "the prompt", 3)
                return
            except freedos.GuestError:
                pass

    def fresh(self):
        """Deletes the result files of the test programs' earlier runs, so that waiting for them waits for this one."""
        self.machine.command("FRESH")

    def popup_and_back(self, hotkey, what):
        """Pops the viewer up with `hotkey`, leaves it with Esc and checks that screen and cursor are as before;
        returns the viewer's screen."""
        machine = self.machine
        before, shape = machine.screen(), machine.cursor_shape()
        machine.keys(hotkey)
        popup = machine.wait_until(resident.viewer_up, "the viewer on %s %s" % (hotkey, what))
        machine.keys("Escape")
        self.check_restored(before, shape)
        return popup

    def check_restored(self, before, shape):
        """Waits until the popup has ended and checks that screen, cursor position and cursor shape are as before
        it (while the image goes back to the swap file the status row is up: the screen is read until it is
        back, or until a few seconds have passed)."""
        machine = self.machine
        after = machine.wait_until(resident.viewer_down, "the screen again after the popup")
        try:
            after = machine.wait_until(lambda s: resident.cells(s) == resident.cells(before), "the old screen", 10)
        except freedos.GuestError:
            after = machine.screen()
        self.assertEqual(resident.cells(after), resident.cells(before), "the screen as before the popup")
        self.assertEqual((after.cursor_column, after.cursor_row), (before.cursor_column, before.cursor_row),
                         "the cursor where it was")
        self.assertEqual(machine.cursor_shape(), shape, "the cursor shape as before")

    def prompt_hotkeys(self):
        machine = self.machine
        machine.command("type FULL.TXT")
        machine.wait_until(at_prompt(), "the prompt below the full screen")
        machine.type("yankee")
        screen = machine.wait_until(at_prompt("yankee"), "the typed word")
        self.assertEqual(screen.cursor_row, screen.rows - 1, "the prompt on the last row of a full screen")
        self.assertTrue(screen.text(0), "text up to the top row")
        self.assertIsNotNone(row_with(screen, "line 30 of a text"))
        for hotkey in ("shift+F1", "KP_Begin"):
            popup = self.popup_and_back(hotkey, "at the prompt")
            row = row_with(popup, "YANKEE")
            self.assertIsNotNone(row, "the word under the cursor is looked up")
            self.assertNotEqual(popup.attribute(2, row), popup.attribute(2, row_with(popup, "XRAY")), "and selected")
        machine.keys(*["BackSpace"] * 6)
        machine.wait_until(at_prompt(), "the empty prompt")

    def keys_that_are_no_hotkey(self):
        machine = self.machine
        self.fresh()
        machine.command("KEYLOG")
        machine.wait_for("READY.TXT")
        for keys, _ in NO_HOTKEYS:
            machine.keys(keys)
            time.sleep(1.0)
            self.assertFalse(resident.viewer_up(machine.screen()), "no popup on " + keys)
        machine.keys("Num_Lock")  # the lock keys do not matter
        self.popup_and_back("KP_Begin", "with Num Lock on, over a BIOS key wait")
        machine.keys("Num_Lock")
        self.popup_and_back("shift+F1", "over a BIOS key wait")
        machine.keys("Escape")
        codes = machine.wait_for("KEYS.TXT").decode("ascii").split()
        expected = " ".join(codes for _, codes in NO_HOTKEYS).split()
        self.assertEqual(codes[:len(expected)], expected, "those keys reached the program whole")

    def dos_wait(self, mode, typed, more, result):
        machine = self.machine
        self.fresh()
        machine.command("DOSWAIT " + mode)
        machine.wait_for("DOSREADY.TXT")
        machine.type(typed)
        machine.wait_until(lambda s: s.text(s.cursor_row) == typed, "the typed text %r" % typed)
        self.popup_and_back("shift+F1", "in a DOS wait")
        machine.type(more)
        self.assertEqual(machine.wait_for("DOSWAIT.TXT"), result)
        machine.wait_until(at_prompt(), "the prompt after DOSWAIT")

    def dos_key_wait(self):
        self.dos_wait("K", "", "x", b"key 120\r\n")

    def dos_line_input(self):
        self.dos_wait("L", "abc", "def\r", b"line abcdef\r\n")

    def busy_dos(self):
        machine = self.machine
        self.fresh()
        machine.command("BUSYDOS")
        machine.wait_for("BUSYREDY.TXT")
        machine.keys("shift+F1")
        # A popup once DOS is free again would keep BUSYDOS from ever writing its result.
        self.assertEqual(machine.wait_for("BUSY.TXT"), b"buzz 1\r\n")
        machine.wait_until(at_prompt(), "the prompt after BUSYDOS")

    def idle_call_popup(self):
        machine = self.machine
        self.fresh()
        machine.command("BUSYDOS K")
        machine.wait_for("BUSYREDY.TXT")
        self.popup_and_back("shift+F1", "while DOS is busy in a key wait")
        machine.keys("x")
        self.assertEqual(machine.wait_for("BUSY.TXT"), b"key 2D78\r\n")
        machine.wait_until(at_prompt(), "the prompt after BUSYDOS K")
        machine.command("cls")
        machine.wait_until(lambda s: [line for line in s.lines() if line] == [PROMPT], "the cleared screen")

    def popups_over_a_busy_program(self):
        # PATTERN computes and fills memory above itself, the screen and its registers with known values; after the
        # popups it checks them all.
        machine = self.machine
        self.fresh()
        machine.command("PATTERN")
        machine.wait_for("PATREADY.TXT")
        self.popup_and_back("shift+F1", "over PATTERN")
        self.popup_and_back("KP_Begin", "over PATTERN")
        machine.keys("c")
        self.assertEqual(machine.wait_for("PATTERN.TXT"), b"check 1 ok\r\n",
                         "its memory, screen and registers intact")
        machine.keys("q")
        machine.command("cls")
        machine.wait_until(lambda s: [line for line in s.lines() if line] == [PROMPT], "the cleared screen")

    def options_and_uninstall(self):
        machine = self.machine
        before, shape = machine.screen(), machine.cursor_shape()
        machine.keys("shift+F1")
        machine.wait_until(resident.viewer_up, "the viewer")
        machine.keys(*OPTIONS, "Return")
        box = machine.wait_until(lambda s: row_with(s, " Database ") is not None and row_with(s, OTHER_TITLE),
                                 "the Database box listing the other guide")
        title = row_with(box, " Database ")
        text = box.text(title).rfind("\u2554", 0, box.text(title).index(" Database ")) + 1  # inside the frame
        current, other = row_with(box, "Kernel test guide"), row_with(box, OTHER_TITLE)
        self.assertIsNotNone(current, "the current guide is listed")
        self.assertEqual(box.cells[current][text][0], "\u221a", "with the check mark")
        self.assertEqual(box.cells[other][text][0], " ")
        first = min(current, other)
        self.assertEqual(first, title + 1)
        self.assertNotEqual(box.attribute(text + 2, first), box.attribute(text + 2, first + 1),
                            "the first file selected")
        machine.keys(*["Down"] * (other - first), "Return")
        machine.wait_until(lambda s: resident.viewer_up(s) and row_with(s, OTHER_WORD) is not None,
                           "the other guide's first entry")
        machine.keys(*SAVE_OPTIONS)
        machine.keys(*UNINSTALL)
        machine.wait_until(lambda s: row_with(s, "Do you wish to remove TAMSEL") is not None, "the Uninstall box")
        machine.keys("Return")
        self.check_restored(before, shape)
        machine.command("MEMINFO M2.TXT")
        machine.wait_for("M2.TXT")
        machine.wait_until(at_prompt(), "the prompt")
        machine.keys("shift+F1")  # nothing resident any more
        time.sleep(1.5)
        self.assertFalse(resident.viewer_up(machine.screen()), "no popup after Uninstall")

    def removal_with_u(self):
        machine = self.machine
        runs = [("QUORVA", "3"), ("LH QUORVA", "5")] if self.upper else [("QUORVA", "3")]
        for install, report in runs:
            machine.command("cls")
            machine.command(install)
            machine.command("MEMINFO M%s.TXT" % report)
            machine.wait_for("M%s.TXT" % report)
            machine.command("cls")
            machine.command("QUORVA /U")
            machine.command("SCRDUMP U%s.DAT" % report)
            machine.command("MEMINFO M%d.TXT" % (int(report) + 1))
            machine.wait_for("M%d.TXT" % (int(report) + 1))

    def swap_file_gone(self):
        # The user deletes the swap file from DOS (attributes cleared, as ATTRIB would, then DEL): nothing has moved
        # when its open fails, so the popup is refused with the buzz, the program runs on untouched, and /U still
        # removes the resident part.
        machine = self.machine
        self.fresh()
        machine.command("cls")
        machine.command("QUORVA")
        machine.command("MEMINFO M7.TXT")
        machine.command("SETATTR 0 $QUORVA$.SWP")
        self.assertEqual(machine.wait_for("SETATTR.TXT"), b"attributes set\r\n")
        machine.command("del $QUORVA$.SWP")
        machine.command("VIDMODE 3")
        machine.wait_for("VIDREADY.TXT")
        machine.keys("shift+F1")
        time.sleep(1.5)
        machine.keys("x")
        self.assertEqual(machine.wait_for("VIDMODE.TXT"), b"screen ok speaker off\r\n", "a buzz, no popup")
        machine.command("PATTERN")
        machine.wait_for("PATREADY.TXT")
        before = machine.screen()
        machine.keys("shift+F1")
        time.sleep(1.5)
        machine.check_running()
        self.assertEqual(resident.cells(machine.screen()), resident.cells(before), "no popup, no status row")
        machine.keys("c")
        self.assertEqual(machine.wait_for("PATTERN.TXT"), b"check 1 ok\r\n", "the program intact")
        machine.keys("q")
        machine.command("cls")
        machine.command("QUORVA /U")
        machine.command("SCRDUMP U7.DAT")
        machine.command("MEMINFO M8.TXT")
        machine.wait_for("M8.TXT")

    # Checks of the files the run left.

    def check_install_and_banner(self):
        with self.subTest(scenario="install and banner"):
            lines = self.machine.screen_file("BANNER.DAT").lines()
            self.assertIn(BANNER, lines)
            self.assertEqual(lines[lines.index(BANNER) + 1], INSTALLED)
        for report in ["3"] + ["5"] * self.upper + ["7"] * (self.medium == "file"):
            with self.subTest(scenario="/U", report=report):
                lines = self.machine.screen_file("U%s.DAT" % report).lines()
                self.assertIn(REMOVED, lines)

    def report(self, name):
        return resident.parse_report(self.machine.read_file(name + ".TXT"))

    def check_memory_figures(self):
        before = self.report("M0")
        installs = [("first install", "M1", "M2"), ("install for /U", "M3", "M4")]
        if self.upper:
            installs.append(("install with LH", "M5", "M6"))
        if self.medium == "file":
            installs.append(("swap file deleted", "M7", "M8"))
        for what, installed_name, removed_name in installs:
            with self.subTest(scenario="memory figures", install=what):
                installed, removed = self.report(installed_name), self.report(removed_name)
                self.assertEqual(installed["copies"], 1, "resident")
                self.assertEqual(installed["environment"], 0, "the environment given back")
                held = {"file": installed["swapfile"] > 0, "xms": installed["xms"] < before["xms"],
                        "ems": installed["ems"] < before["ems"]}
                self.assertTrue(held[self.medium], "swaps to %s: %s" % (self.medium, installed))
                if self.medium != "file":
                    self.assertEqual(installed["swapfile"], -1, "no swap file")
                if self.medium == "ems":
                    self.assertEqual(installed["xms"], before["xms"], "no XMS taken with the driver hidden")
                if self.upper:
                    self.assertEqual((installed["resident"], installed["upper"] > 0), (0, True),
                                     "the resident part in an upper memory block")
                else:
                    self.assertEqual((installed["resident"] > 0, installed["upper"]), (True, 0))
                self.assertEqual(removed["copies"], 0)
                for figure in ("largest", "upperlargest", "xms", "ems"):
                    self.assertEqual(removed[figure], before[figure], "%s back after removal" % figure)
                self.assertEqual(removed["swapfile"], -1, "no swap file left")
                print("%s, %s: resident %d bytes in %s memory; free conventional memory dropped by %d bytes, the"
                      " largest upper block by %d; held %d KB XMS, %d EMS pages, a swap file of %d bytes" %
                      (self.memory, what, installed["resident"] + installed["upper"],
                       "upper" if installed["upper"] else "conventional", before["largest"] - installed["largest"],
                       before["upperlargest"] - installed["upperlargest"], before["xms"] - installed["xms"],
                       before["ems"] - installed["ems"], max(installed["swapfile"], 0)))
        with self.subTest(scenario="Save options"):
            saved = self.machine.read_file("QUORVA.CFG")
            self.assertEqual(saved, resident.config_record(name="OTHER.NG"))


for _name, _memory, _hide_xms, _medium, _upper in SETUPS:
    globals()[_name] = type(_name, (Scenarios, unittest.TestCase),
                            {"memory": _memory, "hide_xms": _hide_xms, "medium": _medium, "upper": _upper})


if __name__ == "__main__":
    freedos.main()
