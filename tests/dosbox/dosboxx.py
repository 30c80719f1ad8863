"""Runs DOS programs in DOSBox-X, the wasm build of the `emulators` npm package, with the interface of dosbox.DosBox:
dosboxx.js runs it under Node with drive C: mirrored to and from the host folder, and takes the keys."""
import os
import subprocess
import time

import dosbox

DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dosboxx.js")
END_MARK = "quorva: commands done"  # dosboxx.js ends when the shell prints it
CRASHED = 3  # dosboxx.js's exit code when the emulator died of its own runtime error

# X key names, as the tests use them, to the GLFW key codes the package takes.
GLFW_KEYS = {
    "space": 32, "apostrophe": 39, "comma": 44, "minus": 45, "period": 46, "slash": 47, "semicolon": 59,
    "equal": 61, "bracketleft": 91, "backslash": 92, "bracketright": 93, "grave": 96,
    "Escape": 256, "Return": 257, "Tab": 258, "BackSpace": 259, "Insert": 260, "Delete": 261,
    "Right": 262, "Left": 263, "Down": 264, "Up": 265, "Prior": 266, "Page_Up": 266, "PgUp": 266,
    "Next": 267, "Page_Down": 267, "PgDn": 267, "Home": 268, "End": 269,
    "Caps_Lock": 280, "Scroll_Lock": 281, "Num_Lock": 282, "Print": 283, "Pause": 284, "Break": 284,
    "KP_Begin": 325, "KP_5": 325, "KP_Enter": 335,
    "shift": 340, "Shift_L": 340, "ctrl": 341, "Control_L": 341, "alt": 342, "Alt_L": 342,
    "Shift_R": 344, "Control_R": 345, "Alt_R": 346,
}
GLFW_KEYS.update({"F%d" % n: 289 + n for n in range(1, 13)})
GLFW_KEYS.update({"KP_%d" % n: 320 + n for n in range(10) if n != 5})


def glfw_key(name):
    if len(name) == 1 and name.isalnum():
        return ord(name.upper())
    if name not in GLFW_KEYS:
        raise ValueError("no GLFW code for the key " + name)
    return GLFW_KEYS[name]


class DosBoxX(dosbox.Emulator):
    """One DOSBox-X machine; `cputype` is its processor (8086, 80186, 286, 386 ...). The package's folder comes
    from QUORVA_EMULATORS (the build's node_modules/emulators), Node from QUORVA_NODE (else `node`)."""
    name = "DOSBox-X"

    def __init__(self, programs, cputype="386", **options):
        super().__init__(programs, **options)
        self.cputype = cputype
        self.process = None
        self.emulators = os.environ.get("QUORVA_EMULATORS")
        if not self.emulators or not os.path.isfile(os.path.join(self.emulators, "dist", "emulators.js")):
            raise dosbox.GuestError("QUORVA_EMULATORS names no emulators package: %r" % self.emulators)

    def config(self, commands):
        """The configuration; CLS (which crashes this emulator about once in 40) becomes CLRSCR.EXE."""
        commands = ["CLRSCR.EXE" if command.strip().lower() == "cls" else command for command in ["cls"] + commands]
        lines = self.config_lines()
        lines.insert(lines.index("[cpu]") + 1, "cputype=%s" % self.cputype)
        lines += ["[autoexec]", "@echo off", "mount c .", "c:"]
        return "\n".join(lines + commands + ["echo " + END_MARK, ""])

    def start(self, commands, keyboard=True):
        """Starts DOSBox-X on the commands and returns at once (it has no window: `keyboard` changes nothing)."""
        if not os.path.exists(os.path.join(self.folder, "CLRSCR.EXE")):
            self.copy_program("CLRSCR.EXE")
        conf = os.path.join(self.root, "dosbox-x.conf")
        with open(conf, "w") as f:
            f.write(self.config(commands))
        self.process = subprocess.Popen([os.environ.get("QUORVA_NODE", "node"), DRIVER, self.emulators, self.folder,
                                         conf], stdin=subprocess.PIPE, stdout=self.open_log(),
                                        stderr=subprocess.STDOUT, env=dict(os.environ, HOME=self.home))

    def keys(self, *names, delay=60):
        """Sends X key names ("F1", "KP_Begin", "Escape", "a", "shift+F1") as dosbox.DosBox.keys does. Keys for a
        machine that has ended go nowhere (the last key of a test may end it before that key comes up); the next
        wait tells why it ended."""
        for name in names:
            parts = [glfw_key(part) for part in name.split("+")]
            for code, down in [(p, 1) for p in parts] + [(p, 0) for p in reversed(parts)]:
                try:
                    self.process.stdin.write(b"key %d %d\n" % (code, down))
                    self.process.stdin.flush()
                except BrokenPipeError:
                    return
                time.sleep(delay / 1000.0)

    def wait_exit(self):
        super().wait_exit()
        if self.process.returncode != 0:
            raise self.ended_error("with exit code %d" % self.process.returncode)

    def ended_error(self, how):
        if self.process is not None and self.process.poll() == CRASHED:
            return dosbox.EmulatorCrash(self.emulator_log(lines=1))
        return super().ended_error(how)

    def stop(self):
        if self.process is not None:
            try:
                self.process.stdin.close()
            except BrokenPipeError:
                pass
        self.stop_processes(self.process)
        self.process = None
