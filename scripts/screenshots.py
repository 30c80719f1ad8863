"""Takes the README's pictures in DOSBox on a virtual display: QUORVA /? and the viewer popped up over DIR.
Usage: python3 scripts/screenshots.py BUILD (after scripts/run has prepared BUILD/run)."""
import os
import shutil
import sys
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "dosbox"))
import dosbox  # noqa: E402


def shoot(build, commands, keys, picture):
    with dosbox.DosBox(os.path.join(build, "dos")) as machine:
        for name in ("QUORVA.EXE", "QUORVA.NG", "QUORVA.CFG"):
            shutil.copy(os.path.join(build, "run", name), machine.folder)
        machine.copy_program("KEYLOG.EXE")
        machine.start(commands + ["KEYLOG.EXE"])
        machine.wait_for("READY.TXT")
        time.sleep(0.5)
        machine.keys(*keys)
        time.sleep(2)
        machine.screenshot(os.path.join(ROOT, "docs", picture))
        machine.keys("Escape")
        time.sleep(1)
        machine.keys("Escape")
        machine.wait_exit()


def main():
    build = sys.argv[1]
    shoot(build, ["QUORVA.EXE /?"], [], "quorva-usage.png")
    shoot(build, ["QUORVA.EXE", "dir"], ["shift+F1"], "quorva-popup.png")


if __name__ == "__main__":
    main()
