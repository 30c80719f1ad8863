"""Time of the long-entry window in DOSBox (fixed cycles): QUORVA.EXE resident, a guide whose first entry is a long
entry of N lines (about 40 characters each, so the heap holds part of it), then the popup (which walks every line to
find the see-also block), End (the window read near the last line), Home (from line 1) and End again, each timed from
the key to the snapshot that shows its result. The 30-line entry, held whole, is the baseline of the same run: the
ratios say what a long entry costs over the snapshot's own delay. Prints the figures; not a test.

    QUORVA_DOS_PROGRAMS=build/dos QUORVA_NGBUILD=build/programs/ngbuild/ngbuild \\
        python3 tests/viewer/long_entry_benchmark.py [LINES ...]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kernel"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import resident  # noqa: E402
import long_entry_dosbox_test as guide  # noqa: E402


def timings(lines):
    guide.LINES = lines
    with resident.Machine() as machine:
        machine.prepare(guide=False)
        source = os.path.join(machine.folder, "LONG.TXT")
        with open(source, "w") as f:
            f.write(guide.guide_source())
        subprocess.run([resident.NGBUILD, source, os.path.join(machine.folder, "LONG.NG")], check=True)
        machine.write_file("QUORVA.CFG", resident.config_record(name="LONG.NG"))
        machine.start(["SNAP.EXE", "QUORVA.EXE", "command"])
        machine.wait_until(lambda s: s.text(s.cursor_row).endswith("C:\\>"), "the prompt")
        figures = []
        for key, shown in [("shift+F1", "See also:"), ("End", guide.line_text(lines)), ("Home", guide.line_text(1)),
                           ("End", guide.line_text(lines))]:
            start = time.monotonic()
            machine.keys(key)
            machine.wait_until(guide.showing(shown), shown, timeout=300)
            figures.append(time.monotonic() - start)
        machine.keys("Escape")
        return figures


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [1000, 5000]
    names = ["popup", "End", "Home", "End again"]
    base = timings(30)
    print("%-8s" % "lines" + "".join("%16s" % n for n in names))
    print("%-8d" % 30 + "".join("%15.2fs" % t for t in base))
    for lines in sizes:
        figures = timings(lines)
        print("%-8d" % lines + "".join("%9.2fs %4.1fx" % (t, t / b) for t, b in zip(figures, base)))


if __name__ == "__main__":
    main()
