"""Going resident and "/U" on every swap medium, with and without upper memory and with /L: messages, exit codes, a
second start refused, the resident memory (PSP and kernel, in an upper memory block where one holds them; the
environment is given back), the swap medium taken and given back, free memory in both areas as before, reinstall.
Prints the resident memory, where it lives, the drop of the largest free block there and the swap figures."""
import math
import os
import unittest

import resident

INSTALLED = "To activated the Lexivor : LeftShift-F1"
ALREADY = "Quorva v3.01 is allready installed"
REMOVED = "Quorva v3.01: Succesfully removed from memory"
NOT_REMOVED = "Quorva v3.01: Couldn't remove from memory"
NO_SPACE = "Not enough disk space"

# (medium, XMS, EMS, options, upper memory, XMS hidden by NOXMS); DOSBox offers upper memory only together with
# XMS, so EMS and the swap file meet upper memory when NOXMS hides the XMS driver from the programs.
MEDIA = [
    ("XMS", True, True, "", True, False),
    ("XMS, no UMB", True, True, "", False, False),
    ("XMS, /L", True, True, "/L", True, False),
    ("EMS", False, True, "", True, False),
    ("EMS, UMB", True, True, "", True, True),
    ("disk", False, False, "", True, False),
    ("disk, UMB", True, False, "", True, True),
    ("disk, /D", False, False, "/DC:\\SWAP", True, False),
    ("nothing (/3)", True, True, "/3", True, False),
    ("XMS, /M20", True, True, "/M20", True, False),
    ("XMS, heap (/2)", True, True, "/2", True, False),
]


def screen_has(machine, name, text):
    return any(line.startswith(text) for line in machine.screen(name).lines())


PSP_BYTES = 256


def even(length):
    return length + (length & 1)


def paragraphs(length):
    return (length + 15) // 16 * 16


def image_layout():
    """QUORVA.EXE's memory image from its link's symbols: the PSP, the code (the kernel below ResidentBoundary), the
    data segment right after the code up to the heap's top. "swapped": bytes from the boundary to the heap's top,
    made even as going resident does; "whole": the PSP up to the heap's top; "heap": the heap."""
    symbols = resident.symbol_offsets(["ResidentBoundary", "__code_paragraphs", "__heap_start", "__heap_end"])
    top = 16 * symbols["__code_paragraphs"] + symbols["__heap_end"]  # from the code segment's start
    return {"swapped": even(top - symbols["ResidentBoundary"]), "whole": PSP_BYTES + top,
            "heap": symbols["__heap_end"] - symbols["__heap_start"]}


class InstallTest(unittest.TestCase):
    def run_medium(self, xms, ems, options, umb, hide_xms):
        with resident.Machine(xms=xms, ems=ems, umb=umb) as machine:
            machine.prepare(guide=False)
            folder = "C:\\SWAP\\" if options.startswith("/D") else ""
            # Started straight from the shell first: the drop of the largest free block, everything left behind.
            commands = ["NOXMS.EXE"] if hide_xms else []
            commands += ["mkdir SWAP", "MEMINFO.EXE D0.TXT", "QUORVA.EXE %s" % options, "MEMINFO.EXE D1.TXT",
                        "QUORVA.EXE /U", "cls", "MEMINFO.EXE M0.TXT",
                        "EXITCODE.EXE C1.TXT QUORVA.EXE %s" % options, "SCRDUMP.EXE S1.DAT", "MEMINFO.EXE M1.TXT",
                        "cd SWAP", "C:\\MEMINFO.EXE C:\\F1.TXT", "cd \\", "cls",
                        "EXITCODE.EXE C2.TXT QUORVA.EXE", "SCRDUMP.EXE S2.DAT", "cls",
                        "EXITCODE.EXE C3.TXT QUORVA.EXE /U", "SCRDUMP.EXE S3.DAT", "MEMINFO.EXE M2.TXT",
                        "cd SWAP", "C:\\MEMINFO.EXE C:\\F2.TXT", "cd \\", "cls",
                        "EXITCODE.EXE C4.TXT QUORVA.EXE %s" % options, "MEMINFO.EXE M3.TXT",
                        "EXITCODE.EXE C5.TXT QUORVA.EXE /u", "MEMINFO.EXE M4.TXT"]
            machine.run(commands)
            reports = {n: resident.parse_report(machine.read_file(n + ".TXT"))
                       for n in ("D0", "D1", "M0", "M1", "M2", "M3", "M4", "F1", "F2")}
            if folder:
                reports["M1"]["swapfile"], reports["M2"]["swapfile"] = reports["F1"]["swapfile"], reports["F2"]["swapfile"]
            codes = [machine.read_file("C%d.TXT" % n) for n in range(1, 6)]
            self.assertEqual(codes, [b"0\r\n", b"1\r\n", b"0\r\n", b"0\r\n", b"0\r\n"])
            self.assertTrue(screen_has(machine, "S1.DAT", INSTALLED))
            self.assertTrue(screen_has(machine, "S2.DAT", ALREADY))
            self.assertTrue(screen_has(machine, "S3.DAT", REMOVED))
            return reports

    def test_every_medium(self):
        results, drops = {}, {}
        for medium, xms, ems, options, umb, hide_xms in MEDIA:
            with self.subTest(medium=medium):
                m = self.run_medium(xms, ems, options, umb, hide_xms)
                before, installed, removed = m["M0"], m["M1"], m["M2"]
                self.assertEqual(installed["copies"], 1)
                self.assertEqual(removed["copies"], 0)
                self.assertEqual(removed["largest"], before["largest"], "free memory back after /U")
                self.assertEqual(removed["upperlargest"], before["upperlargest"], "upper memory back after /U")
                self.assertEqual((removed["xms"], removed["ems"], removed["swapfile"]),
                                 (before["xms"], before["ems"], -1), "swap medium released")
                self.assertEqual(m["M3"]["copies"], 1, "installs again after /U")
                self.assertEqual(m["M4"]["copies"], 0)
                held = (before["xms"] - installed["xms"], before["ems"] - installed["ems"], installed["swapfile"])
                results[medium] = (options, installed, held)
                drops[medium] = (m["D0"]["largest"] - m["D1"]["largest"],
                                 m["D0"]["upperlargest"] - m["D1"]["upperlargest"])

        # The exact swap lengths, from QUORVA.EXE's own layout: from the resident boundary (default options), the
        # heap (/2), or 20 KB after the PSP (/M20), up to the heap's top; the whole program stays with /3.
        image = image_layout()
        self.assertEqual(results["nothing (/3)"][1]["resident"] + results["nothing (/3)"][1]["upper"],
                         paragraphs(image["whole"]), "/3 keeps the whole program")
        lengths = {"": image["swapped"], "/L": image["swapped"], "/DC:\\SWAP": image["swapped"], "/3": 0,
                   "/2": image["heap"], "/M20": even(image["whole"] - 20 * 1024)}
        print("\nResident memory and swap figures (%s; swap length = bytes per image):" % resident.Machine.name)
        for medium, (options, installed, (xms_kb, ems_pages, swap_file)) in results.items():
            length = lengths[options]
            with self.subTest(medium=medium):
                if medium.startswith("XMS"):
                    needed = 2 * math.ceil(length / 1024)
                    # (DOSBox takes a 4 KB page of the same memory for an upper memory block in use)
                    slack = 7 if installed["upper"] else 3
                    self.assertTrue(needed <= xms_kb <= needed + slack, "%d KB XMS for %d" % (xms_kb, length))
                    self.assertEqual(swap_file, -1)  # (the emulator's EMS pages come out of the same memory)
                    held = "%d KB XMS (the emulator rounds to 4 KB)" % xms_kb
                elif medium.startswith("EMS"):
                    self.assertEqual((xms_kb, swap_file), (0, -1))
                    self.assertEqual(ems_pages, 2 * math.ceil(length / 16384))
                    held = "%d EMS pages" % ems_pages
                elif medium.startswith("disk"):
                    self.assertEqual((xms_kb, ems_pages), (0, 0))
                    self.assertEqual(swap_file, 2 * length)
                    self.assertEqual(length % 2, 0)
                    held = "swap file of %d bytes" % swap_file
                else:
                    self.assertEqual((xms_kb, ems_pages, swap_file), (0, 0, -1))
                    held = "nothing"
                dropped, upper_dropped = drops[medium]
                self.assertEqual(installed["environment"], 0, "environment given back when going resident")
                high = installed["upper"] > 0
                self.assertNotEqual(high, installed["resident"] > 0, "the resident part in one place")
                if medium in ("XMS", "EMS, UMB", "disk, UMB"):
                    self.assertTrue(high, "the kernel in an upper memory block")
                if high:
                    self.assertEqual(dropped, 0, "conventional memory as before")
                    self.assertTrue(installed["upper"] <= upper_dropped <= installed["upper"] + 16,
                                    "upper memory drops by the resident part (and its block's header)")
                else:
                    self.assertEqual(upper_dropped, 0)
                if options in ("", "/L") and not high:
                    self.assertLessEqual(dropped, 3584, "free memory drops by 3.5 KB at most")
                if options == "/L":
                    self.assertFalse(high, "/L keeps it in conventional memory")
                if options == "/M20":
                    self.assertEqual(installed["resident"] + installed["upper"], 20 * 1024, "20 KB from the PSP on")
                place = "upper" if high else "conventional"
                print("  %-15s resident %5d bytes (PSP + kernel) in %-12s memory, it dropped by %5d bytes, swap length"
                      " %6d, %s" % (medium, installed["upper"] + installed["resident"], place,
                                   upper_dropped if high else dropped, length, held))


class RefusalTest(unittest.TestCase):
    def test_no_disk_space_and_removal_without_copy(self):
        # Swap directories on drives that do not exist ("@" comes right before "A" and names no drive either), and a
        # folder that does not exist on a drive that does: the swap file could not be created once hooked.
        folders = ["/DQ:\\", "/D@:\\", "/d@:", "/DC:\\NOSUCH\\"]
        with resident.Machine(xms=False, ems=False) as machine:
            machine.prepare(guide=False)
            commands = []
            for n, option in enumerate(folders):
                commands += ["cls", "EXITCODE.EXE C%d.TXT QUORVA.EXE %s" % (n, option), "SCRDUMP.EXE S%d.DAT" % n,
                             "MEMINFO.EXE M%d.TXT" % n]
            machine.run(commands + ["cls", "EXITCODE.EXE C9.TXT QUORVA.EXE /U", "SCRDUMP.EXE S9.DAT"])
            for n, option in enumerate(folders):
                with self.subTest(option=option):
                    self.assertEqual(machine.read_file("C%d.TXT" % n), b"1\r\n")
                    self.assertEqual(machine.screen("S%d.DAT" % n).lines()[1], NO_SPACE)
                    self.assertEqual(resident.parse_report(machine.read_file("M%d.TXT" % n))["copies"], 0)
            self.assertEqual(machine.read_file("C9.TXT"), b"0\r\n")
            self.assertTrue(screen_has(machine, "S9.DAT", NOT_REMOVED))

    def test_nothing_to_swap_tests_no_disk(self):
        # /3 keeps everything resident: no swap file, so a swap directory on a missing drive does not matter.
        with resident.Machine(xms=False, ems=False) as machine:
            machine.prepare(guide=False)
            machine.run(["EXITCODE.EXE C1.TXT QUORVA.EXE /DQ:\\ /3", "SCRDUMP.EXE S1.DAT", "MEMINFO.EXE M1.TXT",
                         "QUORVA.EXE /U"])
            self.assertEqual(machine.read_file("C1.TXT"), b"0\r\n")
            self.assertEqual(machine.screen("S1.DAT").lines()[1], INSTALLED)
            report = resident.parse_report(machine.read_file("M1.TXT"))
            self.assertEqual((report["copies"], report["swapfile"]), (1, -1))

    def test_removal_refused_while_a_later_program_holds_a_hooked_vector(self):
        # (vector a later program takes over, removal goes ahead)
        cases = [("09", False), ("08", False), ("13", False), ("16", False), ("25", False), ("26", False),
                 ("28", False), ("05", True), ("10", True), ("21", True)]
        with resident.Machine() as machine:
            machine.prepare(guide=False)
            commands = []
            for number, (vector, _) in enumerate(cases):
                commands += ["QUORVA.EXE", "cls", "HOOK.EXE %s QUORVA.EXE /U" % vector, "SCRDUMP.EXE H%d.DAT" % number,
                             "MEMINFO.EXE M%d.TXT" % number, "cls", "QUORVA.EXE /U", "SCRDUMP.EXE U%d.DAT" % number,
                             "MEMINFO.EXE N%d.TXT" % number]
            machine.run(commands)
            for number, (vector, removed) in enumerate(cases):
                with self.subTest(vector=vector):
                    self.assertTrue(screen_has(machine, "H%d.DAT" % number, REMOVED if removed else NOT_REMOVED))
                    copies = resident.parse_report(machine.read_file("M%d.TXT" % number))["copies"]
                    self.assertEqual(copies, 0 if removed else 1)
                    if not removed:  # once the later program is gone
                        self.assertTrue(screen_has(machine, "U%d.DAT" % number, REMOVED))
                    self.assertEqual(resident.parse_report(machine.read_file("N%d.TXT" % number))["copies"], 0)


class SwapPathTest(unittest.TestCase):
    def test_swap_file_path_is_made_full_at_start_up(self):
        # (options, started in C:\SUB, folder that must hold the swap file)
        cases = [("", "SUB"), ("/D..\\", ""), ("/D.\\X\\..", "SUB"), ("/dc:\\sub", "SUB")]
        with resident.Machine(xms=False, ems=False) as machine:
            machine.prepare(guide=False)
            commands = ["mkdir SUB", "mkdir SUB\\X"]
            for n, (options, _) in enumerate(cases):
                commands += ["cd SUB", "C:\\QUORVA.EXE %s" % options, "cd \\", "MEMINFO.EXE R%d.TXT" % n,
                             "cd SUB", "C:\\MEMINFO.EXE C:\\S%d.TXT" % n, "cd \\", "QUORVA.EXE /U",
                             "MEMINFO.EXE T%d.TXT" % n, "cd SUB", "C:\\MEMINFO.EXE C:\\U%d.TXT" % n, "cd \\"]
            machine.run(commands)
            for n, (options, folder) in enumerate(cases):
                with self.subTest(options=options):
                    root, sub = (resident.parse_report(machine.read_file(f % n)) for f in ("R%d.TXT", "S%d.TXT"))
                    self.assertEqual(root["copies"], 1)
                    self.assertEqual((root["swapfile"] > 0, sub["swapfile"] > 0), (folder == "", folder == "SUB"))
                    for f in ("T%d.TXT", "U%d.TXT"):  # removed from the root, the file is gone wherever it was
                        self.assertEqual(resident.parse_report(machine.read_file(f % n))["swapfile"], -1)


class FreeSpaceTest(unittest.TestCase):
    def test_any_free_space_above_twice_the_image_is_enough(self):
        # (megabytes free on the swap drive as DOSBox reports them; 3000 MB are more than a signed 32-bit product)
        cases = [1, 2047, 3000, 4000]
        with resident.Machine(xms=False, ems=False) as machine:
            machine.prepare(guide=False)
            commands = []
            for n, megabytes in enumerate(cases):
                folder = os.path.join(machine.root, "D%d" % n)
                os.mkdir(folder)
                commands += ["mount d \"%s\" -freesize %d" % (folder, megabytes), "cls",
                             "EXITCODE.EXE C%d.TXT QUORVA.EXE /DD:\\" % n, "SCRDUMP.EXE S%d.DAT" % n,
                             "QUORVA.EXE /U", "mount -u d"]
            machine.run(commands)
            for n, megabytes in enumerate(cases):
                with self.subTest(megabytes=megabytes):
                    self.assertEqual(machine.screen("S%d.DAT" % n).lines()[1], INSTALLED)
                    self.assertEqual(machine.read_file("C%d.TXT" % n), b"0\r\n")


class SwapFileAttributesTest(unittest.TestCase):
    def test_swap_file_is_hidden_and_system_until_removal(self):
        with resident.Machine(xms=False, ems=False) as machine:
            machine.prepare(guide=False)
            machine.write_file("FLOPPY.IMA", resident.floppy_image())
            machine.run(["imgmount a \"%s\" -t floppy" % os.path.join(machine.folder, "FLOPPY.IMA"),
                         "QUORVA.EXE /DA:\\", "a:", "C:\\MEMINFO.EXE C:\\M1.TXT", "c:",
                         "QUORVA.EXE /U", "a:", "C:\\MEMINFO.EXE C:\\M2.TXT", "c:"])
            installed, removed = (resident.parse_report(machine.read_file(n)) for n in ("M1.TXT", "M2.TXT"))
            self.assertEqual(installed["copies"], 1)
            self.assertGreater(installed["swapfile"], 0)
            self.assertEqual(installed["swapattributes"] & 0x07, 0x06, "hidden and system, not read-only")
            self.assertEqual((removed["copies"], removed["swapfile"]), (0, -1))


class DiskCallTest(unittest.TestCase):
    def test_disk_hooks_return_like_the_services_they_wrap(self):
        with resident.Machine() as machine:
            machine.prepare(guide=False)
            machine.run(["DISKCALL.EXE D0.TXT", "QUORVA.EXE", "DISKCALL.EXE D1.TXT", "QUORVA.EXE /U",
                         "DISKCALL.EXE D2.TXT"])
            before, resident_, after = (machine.read_file("D%d.TXT" % n).decode() for n in range(3))
            self.assertEqual(len(before.splitlines()), 7)
            self.assertNotIn("moved", before)
            self.assertEqual(resident_, before, "results, carry and stack as without the hooks")
            self.assertEqual(after, before)


if __name__ == "__main__":
    resident.dosbox.main()
