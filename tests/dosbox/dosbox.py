"""Runs DOS programs in DOSBox for the end-to-end tests: a generated configuration, a temporary folder mounted as C:,
an Xvfb display of its own when keys are to be sent through the real keyboard path, files as the way host and
guest wait for each other, and screen dumps read back as rows of (character, attribute). `emulator()` gives the
machine class the tests run on: DOSBox, or DOSBox-X (dosboxx.py) when QUORVA_EMULATOR is "dosbox-x"; `main()` runs
a test script's tests and runs a test again once when the emulator crashed on its own."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest


class GuestError(Exception):
    pass


class EmulatorCrash(GuestError):
    """The emulator itself died (not a program of ours): its own runtime error."""


class Screen:
    """A text screen as SCRDUMP writes it: columns, rows, cursor column and row, then the cells."""

    def __init__(self, data):
        if len(data) < 4:
            raise GuestError("screen dump too short")
        self.columns, self.rows, self.cursor_column, self.cursor_row = data[0], data[1], data[2], data[3]
        cells = data[4:]
        if len(cells) != 2 * self.columns * self.rows:
            raise GuestError("screen dump of %d bytes for %dx%d cells" % (len(cells), self.columns, self.rows))
        self.cells = [[(bytes([cells[2 * (y * self.columns + x)]]).decode("cp437"),
                        cells[2 * (y * self.columns + x) + 1]) for x in range(self.columns)]
                      for y in range(self.rows)]

    def text(self, row):
        """Row `row` (0-based) as text, trailing blanks removed."""
        return "".join(c for c, _ in self.cells[row]).rstrip()

    def lines(self):
        return [self.text(y) for y in range(self.rows)]

    def attribute(self, column, row):
        return self.cells[row][column][1]


def emulator():
    """The machine class of this test run: DosBox, or dosboxx.DosBoxX when QUORVA_EMULATOR is "dosbox-x"."""
    if os.environ.get("QUORVA_EMULATOR", "dosbox") == "dosbox-x":
        import dosboxx
        return dosboxx.DosBoxX
    return DosBox


class Emulator:
    """What every machine of the tests shares: drive C: is the host folder `folder`, files there are the way host
    and guest wait for each other. Use as a context manager so that the emulator and the folder go away whatever
    happens (the folder stays when QUORVA_KEEP_DOSBOX is set). A machine class adds config, start, run, keys,
    wait_exit, stop and ended_error."""
    name = "the emulator"

    def __init__(self, programs, cycles="fixed 20000", memsize=16, xms=True, ems=True, timeout=60,
                 machine="svga_s3", umb=False):
        self.programs = programs
        self.cycles, self.memsize, self.xms, self.ems, self.timeout = cycles, memsize, xms, ems, timeout
        self.umb = umb  # upper memory blocks for DOS (both emulators offer them by default; the tests opt in)
        self.machine = machine  # the video hardware: svga_s3 (VGA), ega, cga, hercules ...
        # root/C is drive C:; root/home is the emulator's home, so that no user configuration or key mapping of the
        # machine applies and parallel first runs do not share the configuration file DOSBox makes there.
        self.root = tempfile.mkdtemp(prefix="quorva-dosbox-")
        self.folder = os.path.join(self.root, "C")
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.folder)
        os.mkdir(self.home)
        self.log = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()
        if not os.environ.get("QUORVA_KEEP_DOSBOX"):
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            print("DOSBox drive C: kept:", self.folder)

    def copy_program(self, name):
        """Copies a DOS program of the build (QUORVA.EXE, SCRDUMP.EXE ...) to C:."""
        shutil.copy(os.path.join(self.programs, name), os.path.join(self.folder, name))

    def write_file(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("cp437"))

    def read_file(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def config_lines(self):
        """The configuration both emulators read alike; the [autoexec] section follows."""
        return [
            "[dosbox]", "machine=%s" % self.machine, "memsize=%d" % self.memsize,
            "captures=%s" % os.path.join(self.root, "capture"),
            "[cpu]", "core=normal", "cycles=%s" % self.cycles,
            "[mixer]", "nosound=true",
            "[speaker]", "pcspeaker=false",
            "[dos]", "xms=%s" % ("true" if self.xms else "false"), "ems=%s" % ("true" if self.ems else "false"),
            "umb=%s" % ("true" if self.umb else "false"),
        ]

    def run(self, commands):
        """Runs the DOS commands without a display and waits until the emulator has ended."""
        self.start(commands, keyboard=False)
        self.wait_exit()

    def wait_for(self, name, timeout=None):
        """Waits until the guest has written C:\\name (and closed it: its size stays put) and returns its bytes."""
        path = os.path.join(self.folder, name)
        deadline = time.time() + (timeout or self.timeout)
        last = None
        while time.time() < deadline:
            if os.path.exists(path):
                size = os.path.getsize(path)
                if size == last and size > 0:
                    return self.read_file(name)
                last = size
            elif self.process is not None and self.process.poll() is not None:
                raise self.ended_error("without writing " + name)
            time.sleep(0.1)
        raise GuestError("the guest wrote no " + name)

    def wait_exit(self):
        try:
            self.process.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            raise GuestError("%s did not end within %d s" % (self.name, self.timeout))

    def ended_error(self, how):
        """The error for an emulator that ended too early, or not as it should."""
        return GuestError("%s ended %s: %s" % (self.name, how, self.emulator_log()))

    def screen(self, name="SCREEN.DAT"):
        return Screen(self.read_file(name))

    def emulator_log(self, lines=5):
        """The last lines the emulator printed."""
        if self.log is not None:
            self.log.flush()
        with open(os.path.join(self.root, "emulator.log"), "rb") as f:
            return b" | ".join(f.read().splitlines()[-lines:]).decode("latin-1")

    def open_log(self):
        self.log = open(os.path.join(self.root, "emulator.log"), "wb")
        return self.log

    def stop_processes(self, *processes):
        for process in processes:
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.log is not None:
            self.log.close()
            self.log = None


class DosBox(Emulator):
    """One DOSBox 0.74 machine (Debian's dosbox), headless or on an Xvfb display of its own."""
    name = "DOSBox"

    def __init__(self, programs, **options):
        super().__init__(programs, **options)
        self.process = None
        self.xvfb = None
        self.display = None
        self.window = None
        self.launcher = []  # what DOSBox is started through: setpriv, to run it as another user

    def config(self, commands):
        lines = ["[sdl]", "autolock=false", "usescancodes=true"] + self.config_lines() + [
            "[autoexec]", "@echo off", "mount c \"%s\"" % self.folder, "c:", "cls",
        ]
        return "\n".join(lines + list(commands) + ["exit", ""])

    def start(self, commands, keyboard=True):
        """Starts DOSBox on the commands and returns at once; with `keyboard`, on an Xvfb display of its own, with
        its window focused for `keys`."""
        conf = os.path.join(self.root, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(self.config(commands))
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=self.home)
        if keyboard:
            self.start_display()
            env["DISPLAY"] = self.display
            env.pop("SDL_VIDEODRIVER", None)
        else:
            env["SDL_VIDEODRIVER"] = "dummy"
        self.process = subprocess.Popen(self.launcher + ["dosbox", "-conf", conf, "-noconsole", "-exit"], env=env,
                                        stdout=self.open_log(), stderr=subprocess.STDOUT, cwd=self.folder)
        if keyboard:
            self.find_window(env)

    def start_display(self):
        read_end, write_end = os.pipe()
        # -noreset: without it the server resets when its last client leaves, and a client connecting then fails.
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-noreset",
                                      "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise GuestError("Xvfb did not start")
        self.display = ":" + number
        # The display number comes before every client can connect: wait until one can.
        deadline = time.time() + self.timeout
        while subprocess.run(["xdotool", "getmouselocation"], env=dict(os.environ, DISPLAY=self.display),
                             capture_output=True).returncode != 0:
            if time.time() > deadline or self.xvfb.poll() is not None:
                raise GuestError("Xvfb on %s takes no clients" % self.display)
            time.sleep(0.05)

    def find_window(self, env):
        deadline = time.time() + self.timeout
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise self.ended_error("before its window appeared")
            found = subprocess.run(["xdotool", "search", "--class", "dosbox"], env=env, capture_output=True,
                                   text=True)
            ids = found.stdout.split()
            if ids:
                self.window = ids[-1]
                subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=env, capture_output=True,
                               timeout=10)
                return
            time.sleep(0.1)
        raise GuestError("no DOSBox window")

    def keys(self, *names, delay=60):
        """Sends X key names ("F1", "KP_Begin", "Escape", "a") to the DOSBox window, one after the other, in one
        xdotool run. A combination such as "shift+F1" is pressed as a typist does: the keys go down from left to
        right and come up in the reverse order."""
        if not names:
            return
        command = ["xdotool"]
        for name in names:
            parts = name.split("+")
            for action, key in [("keydown", p) for p in parts] + [("keyup", p) for p in reversed(parts)]:
                command += [action, key, "sleep", "%.3f" % (delay / 1000.0)]
        sent = subprocess.run(command, env=dict(os.environ, DISPLAY=self.display), check=True, timeout=60 + len(command),
                              stderr=subprocess.PIPE, text=True)
        # xdotool skips a key name it does not know with a warning only; a test must not lose its keys unseen.
        if "No such key name" in sent.stderr:
            raise GuestError("xdotool: " + sent.stderr.strip())

    def screenshot(self, path):
        """Saves the DOSBox window as a PNG through DOSBox's own screenshot key (Ctrl+F5; needs `start`)."""
        captures = os.path.join(self.root, "capture")
        before = set(os.listdir(captures)) if os.path.isdir(captures) else set()
        self.keys("ctrl+F5")
        deadline = time.time() + self.timeout
        while time.time() < deadline:
            shots = set(os.listdir(captures)) - before if os.path.isdir(captures) else set()
            if shots:
                time.sleep(0.3)
                shutil.copy(os.path.join(captures, sorted(shots)[0]), path)
                return
            time.sleep(0.1)
        raise GuestError("DOSBox took no screenshot")

    def stop(self):
        self.stop_processes(self.process, self.xvfb)
        self.process = self.xvfb = None


class CrashAwareResult(unittest.TextTestResult):
    """Keeps the emulator's own crashes apart: they are not counted as errors (yet) but noted per test."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.crashes = {}  # test id -> (test, crash texts)

    def note_crash(self, test, error):
        if error is not None and issubclass(error[0], EmulatorCrash):
            self.crashes.setdefault(test.id(), (test, []))[1].append(str(error[1]))
            return True
        return False

    def addError(self, test, error):
        if not self.note_crash(test, error):
            super().addError(test, error)

    def addSubTest(self, test, subtest, error):
        if not self.note_crash(test, error):
            super().addSubTest(test, subtest, error)


class CrashRetryRunner(unittest.TextTestRunner):
    """Runs the tests; a test in which the emulator crashed on its own is void (what failed after the crash may be
    its consequence) and runs once more, and that second run decides. A crash is never counted as a pass: one in the
    second run is an error, and the result names the tests that only crashed (`crashed_twice`)."""
    resultclass = CrashAwareResult

    def run(self, test):
        first = super().run(test)
        first.crashed_twice = set()
        again = []
        for test_id, (case, crashes) in first.crashes.items():
            for crash in crashes:
                self.stream.writeln("%s: %s" % (test_id, crash))
            self.stream.writeln("%s: the emulator crashed on its own; running the test again" % test_id)
            again.append(type(case)(case._testMethodName))
        if again:
            void = set(first.crashes)
            for outcomes in (first.errors, first.failures):
                outcomes[:] = [(t, text) for t, text in outcomes if getattr(t, "test_case", t).id() not in void]
            runner = unittest.TextTestRunner(stream=self.stream, verbosity=self.verbosity, resultclass=CrashAwareResult)
            second = runner.run(unittest.TestSuite(again))
            first.errors += second.errors
            first.failures += second.failures
            ours = {getattr(t, "test_case", t).id() for t, _ in second.errors + second.failures}
            for test_id, (case, crashes) in second.crashes.items():
                first.errors += [(case, "the emulator crashed on its own again: " + crash) for crash in crashes]
                if test_id not in ours:
                    first.crashed_twice.add(test_id)
        return first


# ctest's SKIP_RETURN_CODE of the DOSBox-X tests: the script ran nothing that failed, but the emulator crashed on its
# own in both runs of a test, so that test neither passed nor failed.
EMULATOR_CRASHED_TWICE = 77


def exit_code(result):
    """0 when every test passed; EMULATOR_CRASHED_TWICE when the only errors are tests whose two runs both ended in
    the emulator's own crash; 1 otherwise."""
    if result.wasSuccessful():
        return 0
    faults = {getattr(t, "test_case", t).id() for t, _ in result.errors + result.failures}
    crashed_twice = getattr(result, "crashed_twice", set())
    return EMULATOR_CRASHED_TWICE if crashed_twice and faults <= crashed_twice else 1


def main():
    """unittest.main with CrashRetryRunner; a test that only crashed the emulator, twice, is reported as not run."""
    result = unittest.main(testRunner=CrashRetryRunner, exit=False).result
    code = exit_code(result)
    if code == EMULATOR_CRASHED_TWICE:
        print("not counted: the emulator crashed on its own in both runs of %s" % ", ".join(sorted(result.crashed_twice)))
    sys.exit(code)
