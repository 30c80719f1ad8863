"""Runs QUORVA.EXE in DOSBox without a display and prints the text screen it leaves."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "dosbox"))
import dosbox  # noqa: E402


def main():
    with dosbox.DosBox(sys.argv[1]) as machine:
        machine.copy_program("QUORVA.EXE")
        machine.copy_program("SCRDUMP.EXE")
        machine.run(["QUORVA.EXE", "SCRDUMP.EXE"])
        lines = machine.screen().lines()
    while lines and not lines[-1]:
        lines.pop()
    for line in lines:
        print("  | " + line)


if __name__ == "__main__":
    main()
