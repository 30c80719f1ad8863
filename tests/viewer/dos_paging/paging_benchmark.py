"""PgUp through a long entry on DOS (DOSBox, fixed 20000 cycles), timed by the test program PAGEPROB.EXE on the
timer's own clock: a guide whose entry has 5,000 lines of about 77 bytes (385 KB, far more than the heap holds), End,
PgUp up to the first line, PgDn down to the last. Prints the time of a PgUp inside the held window and of one across
its edge (the window moves back), the same for PgDn, and the ratios; fails only when the program saw a text row that
does not show the guide's line.
A benchmark, not a timed test:

    python3 tests/viewer/dos_paging/paging_benchmark.py build/dos build/programs/ngbuild/ngbuild [LINES]
"""
import os
import statistics
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dosbox"))
import dosbox  # noqa: E402

PROGRAMS = sys.argv.pop(1) if len(sys.argv) > 1 else "."
NGBUILD = sys.argv.pop(1) if len(sys.argv) > 1 else "ngbuild"
LINES = int(sys.argv.pop(1)) if len(sys.argv) > 1 else 5000
TIMER_HZ = 1193182


def line_text(i):
    """Line i: "L<i> " and letters, 76 characters in all."""
    head = "L%d " % i
    return head + chr(ord("a") + i % 26) * (76 - len(head))


def guide_source(lines):
    return "title Paging\nlong big\n" + "".join("line %s\n" % line_text(i) for i in range(1, lines + 1))


def milliseconds(counts):
    return counts * 1000.0 / TIMER_HZ


class PagingBenchmark(unittest.TestCase):
    def test_pgup_inside_the_window_and_across_its_edge(self):
        with dosbox.DosBox(PROGRAMS, timeout=240) as machine:
            source = os.path.join(machine.folder, "LONG.TXT")
            with open(source, "w") as f:
                f.write(guide_source(LINES))
            subprocess.run([NGBUILD, source, os.path.join(machine.folder, "LONG.NG")], check=True)
            os.remove(source)
            machine.copy_program("PAGEPROB.EXE")
            machine.start(["PAGEPROB.EXE"], keyboard=False)
            report = machine.wait_for("PAGING.TXT").decode("ascii").split("\r\n")
            machine.wait_exit()
        self.assertEqual([line for line in report if line.startswith("wrong")], [], "rows that show another line")
        keys = [line.split() for line in report if line.startswith("pg")]
        self.assertTrue(all(len(k) == 4 for k in keys), "whole lines in the report")
        figures = {}
        for name in ("pgup", "pgdn"):
            for moved in ("0", "1"):
                figures[name, moved] = [milliseconds(int(k[3])) for k in keys if k[0] == name and k[2] == moved]
                self.assertTrue(figures[name, moved], "%s with the window moved %s: none in %r" % (name, moved, keys))
        print("\n%d-line entry: PgUp from the end to the first line, then PgDn to the end" % LINES)
        for name, moved, what in [("pgup", "0", "PgUp inside the window"), ("pgup", "1", "PgUp across its edge"),
                                  ("pgdn", "0", "PgDn inside the window"), ("pgdn", "1", "PgDn across its edge")]:
            times = figures[name, moved]
            print("%-24s %3d keys, median %6.1f ms, max %6.1f ms" %
                  (what, len(times), statistics.median(times), max(times)))
        near_end = [milliseconds(int(k[3])) for k in keys if k[0] == "pgup" and k[2] == "1" and int(k[1]) > LINES * 3 // 4]
        print("PgUp across the edge near the end: %s ms" % ", ".join("%.1f" % t for t in near_end))
        inside = statistics.median(figures["pgup", "0"])
        print("PgUp across the edge / inside the window (median): %.2f" %
              (statistics.median(figures["pgup", "1"]) / inside))
        print("PgUp across the edge / PgDn across the edge (median): %.2f" %
              (statistics.median(figures["pgup", "1"]) / statistics.median(figures["pgdn", "1"])))

if __name__ == "__main__":
    unittest.main()
