"""Runs DOS programs in DOSBox for the end-to-end tests: a generated configuration, a temporary folder mounted as C:,
an Xvfb display of its own when keys are to be sent through the real keyboard path, files as the way host and
guest wait for each other, and screen dumps read back as rows of (character, attribute)."""
import os
import shutil
import subprocess
import tempfile
import time


class GuestError(Exception):
    pass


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


class DosBox:
    """One DOSBox machine. Files put into `folder` are drive C:. Use as a context manager so that DOSBox, Xvfb and
    the folder go away whatever happens (the folder stays when QUORVA_KEEP_DOSBOX is set)."""

    def __init__(self, programs, cycles="fixed 20000", memsize=16, xms=True, ems=True, timeout=60,
                 machine="svga_s3"):
        self.programs = programs
        self.cycles, self.memsize, self.xms, self.ems, self.timeout = cycles, memsize, xms, ems, timeout
        self.machine = machine  # DOSBox's video hardware: svga_s3 (VGA), ega, cga, hercules ...
        # root/C is drive C:; root/home is DOSBox's home, so that no user configuration or key mapping of the
        # machine applies and parallel first runs do not share the configuration file DOSBox makes there.
        self.root = tempfile.mkdtemp(prefix="quorva-dosbox-")
        self.folder = os.path.join(self.root, "C")
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.folder)
        os.mkdir(self.home)
        self.dosbox = None
        self.xvfb = None
        self.display = None
        self.window = None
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

    def config(self, commands):
        lines = [
            "[sdl]", "autolock=false", "usescancodes=true",
            "[dosbox]", "machine=%s" % self.machine, "memsize=%d" % self.memsize,
            "captures=%s" % os.path.join(self.root, "capture"),
            "[cpu]", "core=normal", "cycles=%s" % self.cycles,
            "[mixer]", "nosound=true",
            "[speaker]", "pcspeaker=false",
            "[dos]", "xms=%s" % ("true" if self.xms else "false"), "ems=%s" % ("true" if self.ems else "false"),
            "umb=false",
            "[autoexec]", "@echo off", "mount c \"%s\"" % self.folder, "c:", "cls",
        ]
        return "\n".join(lines + list(commands) + ["exit", ""])

    def run(self, commands):
        """Runs the DOS commands without a display and waits until DOSBox has ended."""
        self.start(commands, keyboard=False)
        try:
            self.dosbox.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            raise GuestError("DOSBox did not end within %d s" % self.timeout)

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
        self.log = open(os.path.join(self.root, "dosbox.log"), "wb")
        self.dosbox = subprocess.Popen(["dosbox", "-conf", conf, "-noconsole", "-exit"], env=env,
                                       stdout=self.log, stderr=subprocess.STDOUT, cwd=self.folder)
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
            if self.dosbox.poll() is not None:
                raise GuestError("DOSBox ended before its window appeared: " + self.dosbox_log())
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
        """Sends X key names ("F1", "KP_Begin", "Escape", "a") to the DOSBox window, one after the other. A combination
        such as "shift+F1" is pressed as a typist does: the keys go down from left to right and come up in the
        reverse order."""
        env = dict(os.environ, DISPLAY=self.display)
        for name in names:
            parts = name.split("+")
            steps = [("keydown", p) for p in parts] + [("keyup", p) for p in reversed(parts)]
            for action, key in steps:
                subprocess.run(["xdotool", action, key], env=env, check=True, timeout=10)
                time.sleep(delay / 1000.0)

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
            elif self.dosbox is not None and self.dosbox.poll() is not None:
                raise GuestError("DOSBox ended without writing " + name)
            time.sleep(0.1)
        raise GuestError("the guest wrote no " + name)

    def wait_exit(self):
        try:
            self.dosbox.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            raise GuestError("DOSBox did not end within %d s" % self.timeout)

    def screen(self, name="SCREEN.DAT"):
        return Screen(self.read_file(name))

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

    def dosbox_log(self):
        """The last lines DOSBox printed."""
        if self.log is not None:
            self.log.flush()
        with open(os.path.join(self.root, "dosbox.log"), "rb") as f:
            return b" | ".join(f.read().splitlines()[-5:]).decode("latin-1")

    def stop(self):
        for process in (self.dosbox, self.xvfb):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.dosbox = self.xvfb = None
        if self.log is not None:
            self.log.close()
            self.log = None
