#!/usr/bin/env python3
"""Draws the comparison scene in DOSBox (SCENEDMP.EXE) and on the simulated PC (scene_host_dump) and checks that
the two screens are identical, character and attribute, with the same cursor position and shape. On a CGA every
screen access of the toolkit waits for a retrace.
Usage: scene_dosbox_test.py DOS_PROGRAM_FOLDER scene_host_dump vga|ega|cga|hercules"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dosbox"))
import dosbox  # noqa: E402

ROWS, COLUMNS = 25, 80
MACHINES = {"vga": "svga_s3", "ega": "ega", "cga": "cga", "hercules": "hercules"}  # DOSBox machine for each adapter of the simulated PC


def rows(dump):
    return [dump[r * COLUMNS * 2:(r + 1) * COLUMNS * 2] for r in range(ROWS)]


def text(row):
    return row[0::2].decode("cp437")


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in MACHINES:
        print(__doc__)
        return 2
    programs, host_dumper, adapter = sys.argv[1:]
    with dosbox.DosBox(programs, machine=MACHINES[adapter]) as machine:
        machine.copy_program("SCENEDMP.EXE")
        machine.run(["SCENEDMP.EXE"])
        try:
            dos = machine.read_file("SCENE.DMP")
        except FileNotFoundError:
            print("SCENEDMP.EXE wrote no SCENE.DMP")
            return 1
    with tempfile.TemporaryDirectory() as folder:
        host_path = os.path.join(folder, "host.dmp")
        subprocess.run([host_dumper, host_path, adapter], check=True)
        with open(host_path, "rb") as f:
            host = f.read()
    if len(dos) != len(host):
        print(f"dump sizes differ: DOS {len(dos)}, host {len(host)}")
        return 1
    failures = 0
    for number, (d, h) in enumerate(zip(rows(dos), rows(host)), 1):
        if d != h:
            failures += 1
            columns = [c + 1 for c in range(COLUMNS) if d[2 * c:2 * c + 2] != h[2 * c:2 * c + 2]]
            print(f"row {number} differs in columns {columns}")
            print(f"  DOS:  {text(d)!r}  attributes {d[1::2].hex()}")
            print(f"  host: {text(h)!r}  attributes {h[1::2].hex()}")
    cells = ROWS * COLUMNS * 2
    if dos[cells:] != host[cells:]:
        failures += 1
        print("cursor column, row, shape or adapter, snow check differ: "
              f"DOS {list(dos[cells:])}, host {list(host[cells:])}")
    if failures:
        return 1
    print("DOS and host screens are identical")
    return 0


if __name__ == "__main__":
    sys.exit(main())
