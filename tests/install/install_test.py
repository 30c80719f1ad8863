"""cmake --install into a fresh prefix: the host programs work from bin/ on their own (a guide built, dumped as JSON
and as a web site, an archive packed and listed, quorva-term's usage), every man page opens with man -l, and
share/quorva holds the manual and the DOS files.

Usage: install_test.py CMAKE BUILD"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

CMAKE, BUILD = sys.argv[1:3]
del sys.argv[1:3]

PROGRAMS = ["ngbuild", "ngdump", "quorva-term", "tobrak"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="quorva-prefix-")
        cls.work = tempfile.mkdtemp(prefix="quorva-work-")
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix], check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)
        shutil.rmtree(cls.work, ignore_errors=True)

    def run_installed(self, *arguments):
        # Only the prefix's bin/ on PATH, and run from elsewhere: nothing of the build tree is reached.
        env = dict(os.environ, PATH=os.path.join(self.prefix, "bin") + ":/usr/bin:/bin")
        return subprocess.run(list(arguments), env=env, cwd=self.work, capture_output=True, check=True)

    def test_layout(self):
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, "bin"))), PROGRAMS)
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, "share", "man", "man1"))),
                         [p + ".1" for p in PROGRAMS])
        share = os.path.join(self.prefix, "share", "quorva")
        self.assertEqual(read(os.path.join(share, "QUORVA.NG")), read(os.path.join(BUILD, "guides", "QUORVA.NG")))
        dos = os.path.join(share, "dos")
        package = zipfile.ZipFile(os.path.join(dos, "QUORVA.ZIP"))
        for name in package.namelist():
            with self.subTest(file=name):
                self.assertEqual(read(os.path.join(dos, name)), package.read(name))

    def test_programs(self):
        with open(os.path.join(self.work, "demo.src"), "w") as f:
            f.write("title Installed\nmenu Main\nitem Page -> page\nlong page\nline ^BHello^B\n")
        self.run_installed("ngbuild", "demo.src", "DEMO.NG")
        guide = json.loads(self.run_installed("ngdump", "DEMO.NG").stdout)
        self.assertEqual(guide["title"], "Installed")
        self.assertEqual(guide["entries"][0]["lines"], ["^BHello^B"])
        self.run_installed("ngdump", "--html", "DEMO.NG", "site")
        self.assertIn(b"<title>Installed</title>", read(os.path.join(self.work, "site", "index.html")))
        self.run_installed("tobrak", "-PAK", "DEMO.RES", "demo", "DEMO.NG")
        listing = self.run_installed("tobrak", "-SEE", "DEMO.RES").stdout.decode()
        self.assertRegex(listing, r"^N:demo POS:0000000C LEN:[0-9A-F]{8} F:01\n$")
        usage = self.run_installed("quorva-term", "--help").stdout.decode()
        self.assertTrue(usage.startswith("Usage: quorva-term "))

    def test_man_pages(self):
        for program in PROGRAMS:
            with self.subTest(page=program):
                page = os.path.join(self.prefix, "share", "man", "man1", program + ".1")
                shown = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                                       env=dict(os.environ, MANWIDTH="80", PAGER="cat"))
                self.assertEqual((shown.returncode, shown.stderr), (0, ""))
                self.assertIn(program.upper() + "(1)", shown.stdout)
                self.assertIn("SYNOPSIS", shown.stdout)


if __name__ == "__main__":
    unittest.main()
