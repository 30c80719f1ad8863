"""Starts QUORVA.EXE in DOSBox with the user's manual as its guide: in a window when the display ($DISPLAY) answers,
otherwise headless, printing the DOS screen it leaves. Drive C: is the build's run/ folder: QUORVA.EXE, QUORVA.NG and
a QUORVA.CFG naming it. DOSBox gets a home folder of its own there (its configuration file and key map stay out of
the user's home), and what it prints goes to run/dosbox.log, so that no sound-driver messages reach the terminal."""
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


def display_answers(display):
    """True when an X client can talk to `display` within a few seconds."""
    try:
        return subprocess.run(["xdotool", "getmouselocation"], env=dict(os.environ, DISPLAY=display),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=5).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def run_in_window(build, folder):
    home = os.path.join(build, "dosbox-home")
    os.makedirs(home, exist_ok=True)
    conf = os.path.join(home, "quorva.conf")
    with open(conf, "w") as f:
        f.write("\n".join(["[sdl]", "autolock=false", "[autoexec]", "mount c \"%s\"" % folder, "c:",
                           "QUORVA.EXE", ""]))
    # The X client finds its credentials through XAUTHORITY, which defaults to the real home.
    env = dict(os.environ, HOME=home, SDL_VIDEODRIVER="x11",
               XAUTHORITY=os.environ.get("XAUTHORITY", os.path.expanduser("~/.Xauthority")))
    log_path = os.path.join(build, "run", "dosbox.log")
    print("DOSBox: C: is %s; QUORVA.EXE goes resident. Press Left Shift+F1 (or keypad 5) for the manual, Esc to"
          " close it; type EXIT to leave DOSBox." % folder)
    sys.stdout.flush()
    with open(log_path, "wb") as log:
        code = subprocess.run(["dosbox", "-conf", conf], env=env, stdin=subprocess.DEVNULL, stdout=log,
                              stderr=subprocess.STDOUT).returncode
    if code != 0:
        print("DOSBox ended with code %d; what it printed is in %s" % (code, log_path))
    return code


def run_headless(build, folder):
    with dosbox.DosBox(os.path.join(build, "dos")) as machine:
        for name in ("QUORVA.EXE", "QUORVA.NG", "QUORVA.CFG"):
            shutil.copy(os.path.join(folder, name), machine.folder)
        machine.copy_program("SCRDUMP.EXE")
        machine.run(["QUORVA.EXE", "SCRDUMP.EXE"])
        lines = machine.screen().lines()
    while lines and not lines[-1]:
        lines.pop()
    print("Ran QUORVA.EXE in DOSBox headless (C: = %s). Its DOS screen:" % folder)
    for line in lines:
        print("  | " + line)
    print("With a display, scripts/run opens DOSBox in a window, where Left Shift+F1 pops up the viewer.")
    print("To read the manual in this terminal: %s %s" % (
        os.path.relpath(os.path.join(build, "programs", "quorva-term", "quorva-term")),
        os.path.relpath(os.path.join(folder, "QUORVA.NG"))))
    return 0


def main():
    build = sys.argv[1]
    folder = prepare(build)
    display = os.environ.get("DISPLAY", "")
    if display and display_answers(display):
        return run_in_window(build, folder)
    if display:
        print("The display %s does not answer: running headless instead." % display)
    else:
        print("No display ($DISPLAY is not set): running headless.")
    return run_headless(build, folder)


if __name__ == "__main__":
    sys.exit(main())
