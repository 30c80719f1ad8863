#!/usr/bin/env python3
"""Draws the comparison scene in DOSBox (SCENEDMP.EXE) and on the simulated PC (scene_host_dump) and checks that
the two screens are identical, character and attribute, with the same cursor position and shape.
Usage: scene_dosbox_test.py SCENEDMP.EXE scene_host_dump"""
import os
import shutil
import subprocess
import sys
import tempfile

CONF = """[sdl]
fullscreen=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cycles=fixed 20000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
xms=true
ems=true
[autoexec]
mount c "{folder}"
c:
SCENEDMP.EXE
exit
"""


def rows(dump):
    return [dump[r * 160:(r + 1) * 160] for r in range(25)]


def text(row):
    return row[0::2].decode("cp437")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, host_dumper = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(program, os.path.join(folder, "SCENEDMP.EXE"))
        conf = os.path.join(folder, "scene.conf")
        with open(conf, "w") as f:
            f.write(CONF.format(folder=folder))
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        subprocess.run(["timeout", "-k", "5", "60", "dosbox", "-conf", conf, "-noconsole", "-exit"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=folder)
        dos_path = os.path.join(folder, "SCENE.DMP")
        if not os.path.exists(dos_path):
            print("SCENEDMP.EXE wrote no SCENE.DMP")
            return 1
        with open(dos_path, "rb") as f:
            dos = f.read()
        host_path = os.path.join(folder, "host.dmp")
        subprocess.run([host_dumper, host_path], check=True)
        with open(host_path, "rb") as f:
            host = f.read()
    if len(dos) != len(host):
        print(f"dump sizes differ: DOS {len(dos)}, host {len(host)}")
        return 1
    failures = 0
    for number, (d, h) in enumerate(zip(rows(dos), rows(host)), 1):
        if d != h:
            failures += 1
            columns = [c + 1 for c in range(80) if d[2 * c:2 * c + 2] != h[2 * c:2 * c + 2]]
            print(f"row {number} differs in columns {columns}")
            print(f"  DOS:  {text(d)!r}  attributes {d[1::2].hex()}")
            print(f"  host: {text(h)!r}  attributes {h[1::2].hex()}")
    if dos[4000:] != host[4000:]:
        failures += 1
        print(f"cursor differs: DOS column/row/shape {list(dos[4000:])}, host {list(host[4000:])}")
    if failures:
        return 1
    print("DOS and host screens are identical")
    return 0


if __name__ == "__main__":
    sys.exit(main())
