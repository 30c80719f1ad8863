"""The Debian package as a user gets it: cpack -G DEB makes quorva_VERSION_ARCH.deb, lintian finds no error in it,
and unpacked with dpkg-deb -x (files owned by root) its programs run as the unprivileged user nobody on its own
manual, from bin/ of the unpacked tree, with nothing of the build reached (the .deb lies in a folder nobody can
traverse). Needs root to unpack as root and to become nobody; otherwise the test is not run (exit code 77).

Usage: debian_package_test.py CPACK BUILD"""
import gzip
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unprivileged  # noqa: E402

CPACK, BUILD = sys.argv[1:3]
del sys.argv[1:3]

NOT_RUN = 77
PROGRAMS = ["ngbuild", "ngdump", "quorva-term", "tobrak"]
NOBODY = unprivileged.NOBODY
MANUAL_TITLE = "Quorva user's manual"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def architecture():
    return subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="quorva-deb-")
        os.chmod(cls.top, 0o755)
        cls.private = os.path.join(cls.top, "private")  # the package and cpack's work: nobody may not look in
        os.mkdir(cls.private, 0o700)
        made = subprocess.run([CPACK, "-G", "DEB", "-B", cls.private], cwd=BUILD, capture_output=True, text=True)
        if made.returncode != 0:
            raise AssertionError("cpack failed:\n" + made.stdout + made.stderr)
        cls.deb = os.path.join(cls.private, "quorva_3.01_%s.deb" % architecture())
        cls.root = os.path.join(cls.top, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        cls.usr = os.path.join(cls.root, "usr")
        cls.manual = os.path.join(cls.usr, "share", "quorva", "QUORVA.NG")
        cls.work = os.path.join(cls.top, "work")  # the user's own folder: the one place nobody may write
        cls.home = os.path.join(cls.top, "home")
        for folder in (cls.work, cls.home):
            os.mkdir(folder, 0o755)
            shutil.chown(folder, "nobody", "nogroup")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def as_nobody(self, *arguments, cwd=None, check=True):
        env = {"PATH": os.path.join(self.usr, "bin") + ":/usr/bin:/bin", "HOME": self.home, "LANG": "C.UTF-8",
               "TERM": "xterm", "MANWIDTH": "80"}
        done = subprocess.run(NOBODY + list(arguments), cwd=cwd or self.work, env=env, capture_output=True)
        if check:
            self.assertEqual(done.returncode, 0, "%s: %s" % (" ".join(arguments), done.stderr.decode()))
        return done

    def test_file_name_and_lintian(self):
        self.assertTrue(os.path.isfile(self.deb), "quorva_VERSION_ARCH.deb")
        checked = subprocess.run(["lintian", "--fail-on", "error", self.deb], capture_output=True, text=True)
        print(checked.stdout, end="")
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertNotRegex(checked.stdout, r"(?m)^E: ")

    def test_contents_owned_by_root(self):
        self.assertEqual(sorted(os.listdir(os.path.join(self.usr, "bin"))), PROGRAMS)
        share = os.path.join(self.usr, "share")
        self.assertEqual(sorted(os.listdir(os.path.join(share, "man", "man1"))), [p + ".1.gz" for p in PROGRAMS])
        self.assertEqual(read(self.manual), read(os.path.join(BUILD, "guides", "QUORVA.NG")))
        dos = os.path.join(share, "quorva", "dos")
        package = zipfile.ZipFile(os.path.join(dos, "QUORVA.ZIP"))
        self.assertIn("BIN/QUORVA.EXE", package.namelist())
        for name in package.namelist():
            with self.subTest(file=name):
                self.assertEqual(read(os.path.join(dos, name)), package.read(name))
        copyright_text = read(os.path.join(share, "doc", "quorva", "copyright")).decode()
        self.assertIn("License: Expat", copyright_text)
        self.assertIn(" Permission is hereby granted, free of charge", copyright_text)
        changelog = gzip.decompress(read(os.path.join(share, "doc", "quorva", "changelog.gz"))).decode()
        self.assertTrue(changelog.startswith("quorva (3.01) "))
        for folder, folders, files in os.walk(self.root):
            for name in folders + files:
                path = os.path.join(folder, name)
                info = os.lstat(path)
                self.assertEqual((info.st_uid, info.st_gid), (0, 0), path)
                self.assertFalse(info.st_mode & (stat.S_IWGRP | stat.S_IWOTH), path)

    def test_nobody_is_nobody(self):
        # The rights really are dropped: the package's folder stays closed, the unpacked tree cannot be changed.
        self.assertNotEqual(self.as_nobody("ls", self.private, check=False).returncode, 0)
        self.assertNotEqual(self.as_nobody("touch", os.path.join(self.usr, "share", "quorva", "X"),
                                           check=False).returncode, 0)

    def test_guide_programs_on_the_manual(self):
        guide = json.loads(self.as_nobody("ngdump", self.manual).stdout)
        self.assertEqual(guide["title"], MANUAL_TITLE)
        self.assertTrue(guide["entries"])
        self.as_nobody("ngdump", "--html", self.manual, "site")
        index = read(os.path.join(self.work, "site", "index.html")).decode()
        self.assertRegex(index, r"<title>Quorva user(&#x27;|&#39;|')s manual</title>")
        with open(os.path.join(self.work, "demo.src"), "w") as f:
            f.write("title Mine\nmenu Main\nitem Page -> page\nlong page\nline ^BHello^B\n")
        self.as_nobody("ngbuild", "demo.src", "DEMO.NG")
        self.assertEqual(json.loads(self.as_nobody("ngdump", "DEMO.NG").stdout)["title"], "Mine")
        # From a folder nobody may not enter, with paths given in full.
        self.assertEqual(json.loads(self.as_nobody("ngdump", self.manual, cwd=self.private).stdout)["title"],
                         MANUAL_TITLE)

    def test_tobrak_on_the_manual(self):
        self.as_nobody("tobrak", "-PAK", "MANUAL.RES", "manual", self.manual)
        self.as_nobody("tobrak", "-ADD", "MANUAL.RES", "stored", self.manual)
        listing = self.as_nobody("tobrak", "-SEE", "MANUAL.RES").stdout.decode().splitlines()
        size = len(read(self.manual))
        self.assertEqual(len(listing), 2)
        self.assertRegex(listing[0], r"^N:manual POS:0000000C LEN:[0-9A-F]{8} F:01$")
        self.assertRegex(listing[1], r"^N:stored POS:[0-9A-F]{8} LEN:%08X F:00$" % size)

    def test_quorva_term_on_the_manual_in_a_terminal(self):
        """quorva-term in a terminal of its own: the viewer shows the manual's menus and its entry on the word looked
        up (esc), and Esc at the top ends it with code 0."""
        env = {"PATH": os.path.join(self.usr, "bin") + ":/usr/bin:/bin", "HOME": self.home, "LANG": "C.UTF-8",
               "TERM": "xterm"}
        wanted = (b"Settings", b"back one level; at the top, leave")
        shown, code = unprivileged.in_terminal(["quorva-term", self.manual, "esc"], env, self.work, wanted, b"\x1b")
        for w in wanted:
            self.assertIn(w, shown, "the manual on the terminal")
        self.assertEqual(code, 0, "Esc at the top ends it")

    def test_man_pages(self):
        for program in PROGRAMS:
            with self.subTest(page=program):
                page = os.path.join(self.usr, "share", "man", "man1", program + ".1.gz")
                shown = self.as_nobody("man", "-l", page)
                self.assertIn(program.upper() + "(1)", shown.stdout.decode())


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("not run: unpacking as root and running as nobody need root")
        sys.exit(NOT_RUN)
    unittest.main()
