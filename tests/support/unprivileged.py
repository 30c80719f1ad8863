"""Running programs as a normal user would: the unprivileged user nobody (through setpriv, which needs root), in a
temporary folder that nobody can reach, and in a terminal of its own."""
import fcntl
import os
import pty
import select
import shutil
import stat
import struct
import tempfile
import termios
import time

NOT_RUN = 77  # ctest's SKIP_RETURN_CODE for these tests
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def why_not_run():
    """Why the tests cannot become nobody here ("" when they can)."""
    if os.geteuid() != 0:
        return "becoming the user nobody needs root"
    if shutil.which("setpriv") is None:
        return "setpriv (util-linux) is missing"
    return ""


def reachable(folder):
    """Whether every folder from / down to `folder` lets others through."""
    path = os.path.abspath(folder)
    while True:
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        if path == "/":
            return True
        path = os.path.dirname(path)


def temporary_folder(prefix):
    """A new folder (mode 755) under the first temporary folder that nobody can reach: $TMPDIR may lie under a
    folder of mode 700, such as root's home."""
    for base in (tempfile.gettempdir(), "/tmp", "/var/tmp"):
        if os.path.isdir(base) and reachable(base):
            folder = tempfile.mkdtemp(prefix=prefix, dir=base)
            os.chmod(folder, 0o755)
            return folder
    raise RuntimeError("no temporary folder that nobody can reach")


def folder_of_nobody(path):
    os.mkdir(path, 0o755)
    shutil.chown(path, "nobody", "nogroup")
    return path


def in_terminal(arguments, environment, cwd, wanted, keys, columns=80, rows=25, seconds=20):
    """Runs `arguments` as nobody on a terminal of `columns` x `rows` of its own; waits until everything in
    `wanted` (bytes) was written to it, then types `keys` (bytes) until the program ends. Returns what it wrote
    and its exit code (None when it did not end)."""
    pid, terminal = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        os.chdir(cwd)
        os.execvpe(NOBODY[0], NOBODY + arguments, environment)
    shown = b""
    deadline = time.time() + seconds
    while not all(w in shown for w in wanted) and time.time() < deadline:
        if select.select([terminal], [], [], 0.2)[0]:
            try:
                shown += os.read(terminal, 65536)
            except OSError:
                break
    code = None
    for _ in range(10):
        os.write(terminal, keys)
        time.sleep(0.5)
        try:
            while select.select([terminal], [], [], 0)[0]:
                shown += os.read(terminal, 65536)
        except OSError:
            pass
        ended, status = os.waitpid(pid, os.WNOHANG)
        if ended:
            code = os.waitstatus_to_exitcode(status)
            break
    if code is None:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    os.close(terminal)
    return shown, code
