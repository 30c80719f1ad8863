"""Boots FreeDOS in QEMU for the end-to-end tests: the FreeDOS boot floppy as A: with a CONFIG.SYS for the memory
set-up asked for, a hard disk image as C: holding the DOS programs and files of the test, QEMU driven through QMP
(keys through the real keyboard path, the text screen read from video memory, the machine's state checked), and the
files of C: read back from the image once the machine has stopped. Same style as dosbox.py; see README.md."""
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dosbox"))
import dosbox  # noqa: E402

GuestError = dosbox.GuestError
Screen = dosbox.Screen

# The folder with the FreeDOS boot floppy, HimemX and Jemm (fd144.img, HimemX_v335.zip, JEMM579B.zip).
FILES = os.environ.get("QUORVA_FREEDOS", "")

# ctest's SKIP_RETURN_CODE of these tests: the FreeDOS files are not on this machine, so nothing ran.
NOT_RUN = 77

# CONFIG.SYS lines of each memory set-up; the drivers are copied onto the floppy from their archives.
MEMORY_SETUPS = {
    "none": [],
    "himemx": ["DEVICE=A:\\HIMEMX.EXE"],
    "jemmex": ["DEVICE=A:\\JEMMEX.EXE", "DOS=HIGH,UMB"],
    "jemm386": ["DEVICE=A:\\HIMEMX.EXE", "DEVICE=A:\\JEMM386.EXE"],
    "jemmex_noems": ["DEVICE=A:\\JEMMEX.EXE NOEMS"],
}
DRIVERS = {"HIMEMX.EXE": ("HimemX_v335.zip", "HimemX.exe"), "JEMMEX.EXE": ("JEMM579B.zip", "JEMMEX.EXE"),
           "JEMM386.EXE": ("JEMM579B.zip", "JEMM386.EXE")}

# C: is a 32 MiB disk with one FAT16 partition from sector 63 on, as SeaBIOS and the FreeDOS kernel expect it.
DISK_SECTORS = 65536
PARTITION_START = 63
IMAGE_AT = "@@%d" % (PARTITION_START * 512)

# Shown by AUTOEXEC.BAT: the boot reached the shell, and the commands given to `start` are done.
BOOTED = "[freedos booted]"
DONE = "[commands done]"

# X key names (as the DOSBox tests send them) to QEMU's key codes; other names are taken as QEMU key codes.
KEY_NAMES = {"Escape": "esc", "Return": "ret", "KP_Begin": "kp_5", "space": "spc", "BackSpace": "backspace",
             "Tab": "tab", "Up": "up", "Down": "down", "Left": "left", "Right": "right", "Home": "home",
             "End": "end", "Prior": "pgup", "Next": "pgdn", "Caps_Lock": "caps_lock", "Num_Lock": "num_lock",
             "Shift_R": "shift_r", "shift": "shift", "ctrl": "ctrl", "alt": "alt", "Delete": "delete",
             "Insert": "insert"}
# Characters to the keys that type them (US layout, as the FreeDOS floppy's keyboard is).
UNSHIFTED = {" ": "spc", "\r": "ret", "\n": "ret", "\\": "backslash", ".": "dot", "/": "slash", "-": "minus",
             "=": "equal", ";": "semicolon", ",": "comma", "'": "apostrophe", "[": "bracket_left",
             "]": "bracket_right", "`": "grave_accent"}
SHIFTED = {":": "semicolon", "_": "minus", "+": "equal", ">": "dot", "<": "comma", "?": "slash", "\"": "apostrophe",
           "|": "backslash", "!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8",
           "(": "9", ")": "0", "{": "bracket_left", "}": "bracket_right", "~": "grave_accent"}


def files_present():
    return bool(FILES) and all(os.path.exists(os.path.join(FILES, name))
                               for name in ("fd144.img", "HimemX_v335.zip", "JEMM579B.zip"))


def qcodes(name):
    """The QEMU key codes of an X key name or combination ("shift+F1", "KP_Begin", "a", "F11")."""
    codes = []
    for part in name.split("+"):
        if part in KEY_NAMES:
            codes.append(KEY_NAMES[part])
        elif len(part) >= 2 and part[0] in "Ff" and part[1:].isdigit():
            codes.append("f" + part[1:])
        else:
            codes.append(part.lower())
    return codes


def typed_keys(text):
    """The key combinations that type `text`."""
    keys = []
    for c in text:
        if c in UNSHIFTED:
            keys.append(UNSHIFTED[c])
        elif c in SHIFTED:
            keys.append("shift+" + SHIFTED[c])
        elif c.isalpha() and c.isupper():
            keys.append("shift+" + c.lower())
        elif c.isalnum():
            keys.append(c)
        else:
            raise ValueError("no key types %r" % c)
    return keys


def mtools(*arguments, check=True):
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1")
    done = subprocess.run(list(arguments), env=env, capture_output=True)
    if check and done.returncode != 0:
        raise GuestError("%s: %s" % (" ".join(arguments), done.stderr.decode("latin-1").strip()))
    return done


def make_disk(path):
    """An empty C: disk image: an MBR with one FAT16 partition (type 04h, fewer than 65,536 sectors) from sector 63
    to the end, formatted by mkfs.fat."""
    heads, sectors = 16, 63
    sectors_in_partition = DISK_SECTORS - PARTITION_START

    def chs(lba):
        cylinder, rest = divmod(lba, heads * sectors)
        head, sector = divmod(rest, sectors)
        return bytes([head, ((cylinder >> 2) & 0xC0) | (sector + 1), cylinder & 0xFF])

    entry = bytes([0x80]) + chs(PARTITION_START) + bytes([0x04]) + chs(DISK_SECTORS - 1)
    entry += struct.pack("<II", PARTITION_START, sectors_in_partition)
    mbr = bytearray(512)
    mbr[446:462] = entry
    mbr[510:512] = b"\x55\xAA"
    with open(path, "wb") as f:
        f.write(mbr)
        f.truncate(DISK_SECTORS * 512)
    subprocess.run(["mkfs.fat", "-F", "16", "-n", "QUORVA", "--offset", str(PARTITION_START), "-h",
                    str(PARTITION_START), "-S", "512", "-g", "%d/%d" % (heads, sectors), path,
                    str(sectors_in_partition // 2)], check=True, capture_output=True)


class Qmp:
    """A QMP connection: commands answered in turn, events kept in `events`."""

    def __init__(self, path, timeout):
        deadline = time.time() + timeout
        while True:
            try:
                self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.socket.connect(path)
                break
            except OSError:
                self.socket.close()
                if time.time() > deadline:
                    raise GuestError("QEMU's QMP socket takes no connection")
                time.sleep(0.05)
        self.socket.settimeout(timeout)
        self.reader = self.socket.makefile("rb")
        self.events = []
        self.message()  # the greeting
        self.command("qmp_capabilities")

    def message(self):
        line = self.reader.readline()
        if not line:
            raise GuestError("QEMU closed its QMP connection")
        return json.loads(line)

    def command(self, name, **arguments):
        self.socket.sendall(json.dumps({"execute": name, "arguments": arguments}).encode() + b"\n")
        while True:
            reply = self.message()
            if "event" in reply:
                self.events.append(reply)
            elif "error" in reply:
                raise GuestError("QMP %s: %s" % (name, reply["error"].get("desc")))
            elif "return" in reply:
                return reply["return"]

    def close(self):
        self.reader.close()
        self.socket.close()


class FreeDos:
    """One FreeDOS machine in QEMU with a memory set-up of MEMORY_SETUPS. Use as a context manager so that QEMU and
    the temporary folder go away whatever happens (the folder stays when QUORVA_KEEP_FREEDOS is set)."""
    name = "FreeDOS"

    def __init__(self, programs, memory="none", memsize=16, timeout=60, boot_timeout=20, boots=3):
        if memory not in MEMORY_SETUPS:
            raise ValueError("no memory set-up " + memory)
        self.programs, self.memory, self.memsize = programs, memory, memsize
        self.timeout, self.boot_timeout, self.boots = timeout, boot_timeout, boots
        self.root = tempfile.mkdtemp(prefix="quorva-freedos-")
        self.floppy = os.path.join(self.root, "A.img")
        self.disk = os.path.join(self.root, "C.img")
        self.socket_path = os.path.join(self.root, "qmp.sock")
        self.staged = []  # (host path, path on C:) put onto the disk at start
        self.path = "C:\\"
        self.process = None
        self.qmp = None
        self.log = open(os.path.join(self.root, "freedos.log"), "w")
        shutil.copy(os.path.join(FILES, "fd144.img"), self.floppy)
        os.chmod(self.floppy, 0o644)
        make_disk(self.disk)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()
        self.log.close()
        if not os.environ.get("QUORVA_KEEP_FREEDOS"):
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            print("FreeDOS images kept:", self.root)

    def note(self, text):
        """A line in the machine's log, also shown in the test's output."""
        self.log.write(text + "\n")
        self.log.flush()
        print("%s (%s): %s" % (self.name, self.memory, text), file=sys.stderr, flush=True)

    # Files of C: before the boot.

    def copy_program(self, name):
        """Copies a DOS program of the build (QUORVA.EXE, MEMINFO.EXE ...) to C:\\."""
        self.add(os.path.join(self.programs, name), name)

    def write_file(self, name, data):
        """Writes a file to C: (name relative to C:\\, folders made as needed)."""
        host = os.path.join(self.root, "staged", "%d" % len(self.staged))
        os.makedirs(os.path.dirname(host), exist_ok=True)
        with open(host, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("cp437"))
        self.add(host, name)

    def add(self, host_path, name):
        """Puts a host file or a whole host folder onto C: as `name` (relative to C:\\, e.g. "QUORVA" or
        "BIN\\TOOL.EXE"); folders on the way are made."""
        self.staged.append((host_path, name.replace("/", "\\").strip("\\")))

    # The machine.

    def start(self, commands, path=None):
        """Boots FreeDOS; AUTOEXEC.BAT (on A:) makes C:\\ current, sets PATH (default C:\\) and runs the commands,
        then the shell waits at its prompt. Returns once the boot has reached AUTOEXEC.BAT; a boot that stalls (the
        BIOS's disk timeout during the kernel's disk set-up) is restarted, up to `boots` times."""
        if path is not None:
            self.path = path
        self.prepare_floppy(commands)
        self.prepare_disk()
        for attempt in range(1, self.boots + 1):
            self.launch()
            if self.booted():
                return
            screen = self.screen()
            self.note("boot %d stalled before AUTOEXEC.BAT (screen: %s); restarting" %
                      (attempt, " | ".join(line for line in screen.lines() if line)))
            self.stop()
        raise GuestError("FreeDOS did not boot in %d attempts" % self.boots)

    def run(self, commands, path=None):
        """Boots, runs the commands and stops the machine once they are done."""
        self.start(commands, path)
        self.wait_done()
        self.stop()

    def prepare_floppy(self, commands):
        config = ["SWITCHES=/N /F", "FILES=30", "BUFFERS=20", "LASTDRIVE=Z"] + MEMORY_SETUPS[self.memory]
        config.append("SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P")
        # The boot counts once the shell runs AUTOEXEC.BAT, which then waits for a key, so that the sign of it stays
        # on the screen until the harness has seen it.
        autoexec = ["@echo off", "echo %s" % BOOTED, "pause", "C:", "cd \\", "PATH %s" % self.path] + list(commands)
        autoexec.append("echo %s" % DONE)
        for name, lines in (("CONFIG.SYS", config), ("AUTOEXEC.BAT", autoexec)):
            host = os.path.join(self.root, name)
            with open(host, "wb") as f:
                f.write(("\r\n".join(lines) + "\r\n").encode("cp437"))
            mtools("mcopy", "-o", "-i", self.floppy, host, "::" + name)
        for name in {line.split("\\")[1].split()[0] for line in MEMORY_SETUPS[self.memory]
                     if line.startswith("DEVICE=")}:
            archive, member = DRIVERS[name]
            host = os.path.join(self.root, name)
            with zipfile.ZipFile(os.path.join(FILES, archive)) as z, open(host, "wb") as f:
                f.write(z.read(member))
            mtools("mcopy", "-o", "-i", self.floppy, host, "::" + name)

    def prepare_disk(self):
        image = self.disk + IMAGE_AT
        for host, name in self.staged:
            folders = name.split("\\")[:-1]
            for depth in range(1, len(folders) + 1):
                mtools("mmd", "-D", "s", "-i", image, "::" + "/".join(folders[:depth]), check=False)
            mtools("mcopy", "-s", "-o", "-i", image, host, "::" + name.replace("\\", "/"))
        self.staged = []

    def launch(self):
        if os.path.exists(self.socket_path):
            os.remove(self.socket_path)
        command = ["qemu-system-i386", "-display", "none", "-accel", "tcg", "-m", str(self.memsize),
                   "-fda", self.floppy, "-drive", "file=%s,format=raw,if=ide" % self.disk, "-boot", "a",
                   "-qmp", "unix:%s,server,nowait" % self.socket_path,
                   "-action", "reboot=shutdown,shutdown=pause", "-nodefaults", "-vga", "std",
                   # Without the throttle the keyboard controller hands out the next queued byte at once when port
                   # 60h is read: a keyboard hook that reads the port before it chains to the BIOS (as QUORVA's does)
                   # then takes one byte from the BIOS, which reads the next twice. Real controllers keep a byte
                   # until the keyboard has sent the next one.
                   "-global", "i8042.kbd-throttle=on",
                   "-serial", "none", "-parallel", "none", "-monitor", "none"]
        self.qemu_log = open(os.path.join(self.root, "qemu.log"), "ab")
        self.process = subprocess.Popen(command, stdout=self.qemu_log, stderr=subprocess.STDOUT)
        self.qmp = Qmp(self.socket_path, self.timeout)

    def booted(self):
        deadline = time.time() + self.boot_timeout
        while time.time() < deadline:
            if any(line.startswith(BOOTED) for line in self.screen().lines()):
                self.keys("spc")
                return True
            time.sleep(0.1)
        return False

    def check_running(self):
        """Raises GuestError, with the processor's registers, when the machine no longer runs (a reset or a triple
        fault stops it: QEMU runs with -action reboot=shutdown,shutdown=pause)."""
        if self.process is None or self.process.poll() is not None:
            raise GuestError("QEMU ended: %s" % self.qemu_output())
        status = self.qmp.command("query-status")
        if status.get("status") != "running":
            events = [e["event"] + ("(%s)" % e["data"].get("reason") if "reason" in e.get("data", {}) else "")
                      for e in self.qmp.events]
            registers = self.registers()
            self.note("the machine stopped (%s; events %s); registers:\n%s" %
                      (status.get("status"), ", ".join(events) or "none", registers))
            raise GuestError("the machine stopped (%s, events: %s); registers:\n%s" %
                             (status.get("status"), ", ".join(events) or "none", registers))

    def registers(self):
        return self.qmp.command("human-monitor-command", **{"command-line": "info registers"})

    def qemu_output(self):
        self.qemu_log.flush()
        with open(os.path.join(self.root, "qemu.log"), "rb") as f:
            return f.read()[-500:].decode("latin-1").strip() or "(no output)"

    def read_memory(self, address, length):
        """`length` bytes of the guest's physical memory from `address`."""
        path = os.path.join(self.root, "memory.bin")
        self.qmp.command("pmemsave", val=address, size=length, filename=path)
        with open(path, "rb") as f:
            return f.read()

    def screen(self):
        """The visible text page, read from video memory (mode, size, page and cursor from the BIOS data area), as a
        dosbox.Screen."""
        bios = self.read_memory(0x400, 0x100)
        mode = bios[0x49]
        columns = struct.unpack_from("<H", bios, 0x4A)[0] or 80
        rows = (bios[0x84] + 1) if bios[0x84] else 25
        page = bios[0x62] & 7
        column, row = bios[0x50 + 2 * page], bios[0x51 + 2 * page]
        start = struct.unpack_from("<H", bios, 0x4E)[0]
        base = 0xB0000 if mode == 7 else 0xB8000
        cells = self.read_memory(base + start, 2 * columns * rows)
        return Screen(bytes([columns, rows, column, row]) + cells)

    def cursor_shape(self):
        """The cursor's start and end scan lines as the BIOS keeps them."""
        bios = self.read_memory(0x460, 2)
        return bios[1], bios[0]

    def wait_until(self, condition, what, timeout=None):
        """Reads the screen until `condition(screen)` holds and returns that screen; checks that the machine runs."""
        deadline = time.time() + (timeout or self.timeout)
        while True:
            self.check_running()
            screen = self.screen()
            if condition(screen):
                return screen
            if time.time() > deadline:
                raise GuestError("the screen never showed %s; it shows:\n%s" % (what, "\n".join(screen.lines())))
            time.sleep(0.1)

    def wait_for_text(self, text, timeout=None):
        """Waits until a row of the screen holds `text`."""
        return self.wait_until(lambda s: any(text in line for line in s.lines()), repr(text), timeout)

    def wait_done(self):
        """Waits until the commands given to `start` are done (AUTOEXEC.BAT shows DONE)."""
        self.wait_until(lambda s: any(line.startswith(DONE) for line in s.lines()), "the end of the commands")

    def keys(self, *names):
        """Sends keys through the keyboard controller, one after the other: X key names as the DOSBox tests use them
        ("shift+F1", "KP_Begin", "Escape", "a") or QEMU key codes ("kp_5"). A combination goes down from left to right
        and comes up in the reverse order.

        Each press and release waits until the guest has taken it: the BIOS has changed its keyboard buffer or shift
        flags, or else two timer ticks have passed in the guest. A keyboard hook that reads port 60h before it
        chains to the BIOS (as QUORVA's does) reads each byte twice; with a second byte queued in QEMU's keyboard
        controller, a host that holds the guest up between those two reads lets the second read take the next byte,
        and keys are lost or doubled. One byte at a time, that cannot happen."""
        for name in names:
            codes = qcodes(name)
            for down, code in [(True, c) for c in codes] + [(False, c) for c in reversed(codes)]:
                before = self.keyboard_state()
                self.qmp.command("input-send-event", events=[
                    {"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": code}}}])
                deadline = time.time() + 10
                while time.time() < deadline:
                    now = self.keyboard_state()
                    if now[0] != before[0] or (now[1] - before[1]) % 0x100000000 >= 2:
                        break
                    time.sleep(0.002)

    def keyboard_state(self):
        """The BIOS's shift flags and keyboard buffer tail (together), and its timer tick count."""
        bios = self.read_memory(0x417, 0x59)
        return bios[0:2] + bios[5:7], struct.unpack_from("<I", bios, 0x55)[0]

    def type(self, text):
        """Types `text` ("\\r" is Enter)."""
        self.keys(*typed_keys(text))

    def at_prompt(self, screen):
        """Whether the shell waits at its prompt: the cursor right behind "C:\\>" or the like (what a program left on
        the screen to the right of it does not matter)."""
        before = "".join(c for c, _ in screen.cells[screen.cursor_row][:screen.cursor_column])
        return re.fullmatch(r"[A-Z]:\\[^>]*>", before) is not None

    def command(self, line):
        """Waits for the shell's prompt, then types a command line and Enter (typed ahead of the prompt, keys would
        pile up in the BIOS's keyboard buffer of 15 keys, and the rest would be lost)."""
        self.wait_until(self.at_prompt, "the prompt")
        self.type(line + "\r")

    def stop(self):
        """Stops QEMU (its disk image is then complete and can be read)."""
        if self.qmp is not None:
            try:
                self.qmp.command("quit")
            except (GuestError, OSError):
                pass
            self.qmp.close()
            self.qmp = None
        if self.process is not None:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None
            self.qemu_log.close()

    def wait_for(self, name, timeout=None):
        """Waits until the guest has written C:\\name and returns its bytes. The image is read while the machine runs:
        FreeDOS writes a file's sectors, its directory entry and the FAT through when the file is closed, and a
        read is repeated until the same bytes come twice."""
        deadline = time.time() + (timeout or self.timeout)
        last = None
        while True:
            self.check_running()
            done = mtools("mtype", "-i", self.disk + IMAGE_AT, "::" + name.replace("\\", "/"), check=False)
            if done.returncode == 0 and done.stdout and done.stdout == last:
                return done.stdout
            last = done.stdout if done.returncode == 0 else None
            if time.time() > deadline:
                raise GuestError("the guest wrote no %s; the screen shows:\n%s" %
                                 (name, "\n".join(self.screen().lines())))
            time.sleep(0.1)

    # Files of C: after the run.

    def read_file(self, name):
        """A file of C: (name relative to C:\\), read from the disk image; the machine must have stopped."""
        if self.process is not None:
            raise GuestError("read_file(%r) while the machine runs: stop it first" % name)
        done = mtools("mtype", "-i", self.disk + IMAGE_AT, "::" + name.replace("\\", "/"), check=False)
        if done.returncode != 0:
            raise GuestError("C:\\%s: %s" % (name, done.stderr.decode("latin-1").strip()))
        return done.stdout

    def exists(self, name):
        """Whether C:\\name is on the disk image (hidden and system files included); the machine must have stopped."""
        if self.process is not None:
            raise GuestError("exists(%r) while the machine runs: stop it first" % name)
        return mtools("mdir", "-a", "-b", "-i", self.disk + IMAGE_AT, "::" + name.replace("\\", "/"),
                      check=False).returncode == 0

    def screen_file(self, name):
        """A screen dump of SCRDUMP.EXE on C:."""
        return Screen(self.read_file(name))


def main():
    """unittest.main, or NOT_RUN when the FreeDOS files are missing: then nothing was tested, which is no pass."""
    if not files_present():
        print("not run: no FreeDOS boot floppy, HimemX and Jemm in %r (QUORVA_FREEDOS)" % FILES)
        sys.exit(NOT_RUN)
    unittest.main()
