"""Starts QUORVA.EXE in DOSBox with the user's manual as its guide: in a window (--window), or headless, printing
the DOS screen it leaves. Drive C: is the build's run/ folder: QUORVA.EXE, QUORVA.NG and a QUORVA.CFG naming it."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "dosbox"))
import dosbox  # noqa: E402


def config_record(directory, name):
    """QUORVA.CFG: colour on, automatic lookup on, window of twelve rows, then directory and file name."""
    record = bytes([1, 1, 0])
    record += bytes([len(directory)]) + directory.encode("cp437").ljust(79, b"\0")
    record += bytes([len(name)]) + name.encode("cp437").ljust(12, b"\0")
    return record


def prepare(build):
    folder = os.path.join(build, "run")
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(build, "dos", "QUORVA.EXE"), folder)
    shutil.copy(os.path.join(build, "guides", "QUORVA.NG"), folder)
    with open(os.path.join(folder, "QUORVA.CFG"), "wb") as f:
        f.write(config_record("C:\\", "QUORVA.NG"))
    return folder


def main():
    build = sys.argv[1]
    folder = prepare(build)
    if "--window" in sys.argv:
        print("DOSBox: C: is %s; QUORVA.EXE goes resident. Press Left Shift+F1 (or keypad 5) for the manual, Esc to"
              " close it; type EXIT to leave DOSBox." % folder)
        sys.stdout.flush()
        os.execvp("dosbox", ["dosbox", "-c", "mount c \"%s\"" % folder, "-c", "c:", "-c", "QUORVA.EXE"])
    with dosbox.DosBox(os.path.join(build, "dos")) as machine:
        for name in ("QUORVA.EXE", "QUORVA.NG", "QUORVA.CFG"):
            shutil.copy(os.path.join(folder, name), machine.folder)
        machine.copy_program("SCRDUMP.EXE")
        machine.run(["QUORVA.EXE", "SCRDUMP.EXE"])
        lines = machine.screen().lines()
    while lines and not lines[-1]:
        lines.pop()
    print("No display ($DISPLAY is not set): ran QUORVA.EXE in DOSBox headless (C: = %s). Its DOS screen:" % folder)
    for line in lines:
        print("  | " + line)
    print("With a display, scripts/run opens DOSBox in a window, where Left Shift+F1 pops up the viewer.")


if __name__ == "__main__":
    main()
