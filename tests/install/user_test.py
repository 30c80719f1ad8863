"""The installed programs as a normal user runs them: cmake --install into a temporary prefix (files owned by
root), then as the unprivileged user nobody, with only the prefix's bin/ on the PATH: quorva-term shows the
installed manual in a terminal, given by path and, with an empty guides folder, given no guide, and writes key
bindings for it, ngdump dumps it as JSON and as a web site and says
why it cannot write where it may not, tobrak packs into the user's own archive and refuses one it may not write,
changing nothing. Needs root (to install as root and become nobody); otherwise the test is not run (exit code 77).

Usage: user_test.py CMAKE BUILD"""
import json
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unprivileged  # noqa: E402

CMAKE, BUILD = sys.argv[1:3]
del sys.argv[1:3]

MANUAL_TITLE = "Quorva user's manual"


def read(path):
    with open(path, "rb") as f:
        return f.read()


class UnprivilegedUserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = unprivileged.temporary_folder("quorva-user-")
        cls.prefix = os.path.join(cls.top, "prefix")
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix], check=True, stdout=subprocess.DEVNULL)
        cls.manual = os.path.join(cls.prefix, "share", "quorva", "QUORVA.NG")
        cls.work = unprivileged.folder_of_nobody(os.path.join(cls.top, "work"))
        cls.home = unprivileged.folder_of_nobody(os.path.join(cls.top, "home"))
        cls.environment = {"PATH": os.path.join(cls.prefix, "bin") + ":/usr/bin:/bin", "HOME": cls.home,
                           "LANG": "C.UTF-8", "TERM": "xterm-256color"}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def as_nobody(self, *arguments, cwd=None):
        return subprocess.run(unprivileged.NOBODY + list(arguments), cwd=cwd or self.work, env=self.environment,
                              capture_output=True, text=True, timeout=60)

    def succeeds(self, *arguments, cwd=None):
        done = self.as_nobody(*arguments, cwd=cwd)
        self.assertEqual(done.returncode, 0, "%s: %s" % (" ".join(arguments), done.stderr))
        return done

    def test_the_installed_files_are_roots_and_nobody_cannot_change_them(self):
        info = os.stat(self.manual)
        self.assertEqual((info.st_uid, info.st_mode & 0o777), (0, 0o644))
        touched = self.as_nobody("touch", self.manual)
        self.assertNotEqual(touched.returncode, 0, "nobody really is a user without rights")

    def test_quorva_term_shows_the_installed_manual(self):
        shown, code = unprivileged.in_terminal(["quorva-term", self.manual, "esc"], self.environment, self.work,
                                               [b"Settings", b"back one level; at the top, leave"], b"\x1b")
        self.assertIn(b"Settings", shown, "the manual's menus on the terminal:\n%r" % shown[-2000:])
        self.assertIn(b"back one level; at the top, leave", shown, "the entry of the word looked up, esc")
        self.assertEqual(code, 0, "Esc at the top ends it")
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "share", "quorva", "QUORVA.CFG")))

    def test_quorva_term_without_a_guide_shows_the_installed_manual(self):
        guides = unprivileged.folder_of_nobody(os.path.join(self.top, "empty guides"))
        environment = dict(self.environment, QUORVA_GUIDES=guides)
        shown, code = unprivileged.in_terminal(["quorva-term"], environment, self.work, [b"Settings"], b"\x1b")
        self.assertIn(b"Settings", shown, "the manual's menus, the guides folder being empty:\n%r" % shown[-2000:])
        self.assertEqual(code, 0, "Esc at the top ends it")
        self.assertEqual(os.listdir(guides), [], "the guides folder stays empty")

    def test_quorva_term_binds_the_tmux_keys_to_the_installed_manual(self):
        keys = self.succeeds("quorva-term", "--tmux-keys", self.manual).stdout
        self.assertIn("bind-key -n S-F1 ", keys)
        self.assertIn("'%s'" % self.manual, keys)

    def test_ngdump_as_json_and_as_a_site(self):
        guide = json.loads(self.succeeds("ngdump", self.manual).stdout)
        self.assertEqual(guide["title"], MANUAL_TITLE)
        self.assertTrue(guide["entries"])
        # From a folder nobody may not write, with a $TMPDIR that does not exist.
        shared = os.path.dirname(self.manual)
        self.environment["TMPDIR"] = os.path.join(self.top, "no such folder")
        try:
            self.assertEqual(json.loads(self.succeeds("ngdump", "QUORVA.NG", cwd=shared).stdout)["title"],
                             MANUAL_TITLE)
        finally:
            del self.environment["TMPDIR"]
        self.succeeds("ngdump", "--html", self.manual, "site")
        self.assertRegex(read(os.path.join(self.work, "site", "index.html")).decode(),
                         r"<title>Quorva user(&#x27;|&#39;|')s manual</title>")

    def test_ngdump_says_why_it_cannot_write_a_site(self):
        blocked = os.path.join(self.prefix, "share", "site")
        done = self.as_nobody("ngdump", "--html", self.manual, blocked)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertTrue(done.stderr.startswith("ngdump: %s: " % self.manual), done.stderr)
        self.assertIn("Permission denied", done.stderr)
        self.assertFalse(os.path.exists(blocked))

    def test_tobrak_on_the_users_archive_and_on_one_it_may_not_write(self):
        self.succeeds("tobrak", "-PAK", "MANUAL.RES", "manual", self.manual)
        listing = self.succeeds("tobrak", "-SEE", "MANUAL.RES").stdout
        self.assertRegex(listing, r"^N:manual POS:0000000C LEN:[0-9A-F]{8} F:01\n$")
        theirs = os.path.join(self.prefix, "share", "quorva", "MANUAL.RES")
        shutil.copy(os.path.join(self.work, "MANUAL.RES"), theirs)
        before = read(theirs)
        refused = self.as_nobody("tobrak", "-ADD", theirs, "more", self.manual)
        self.assertEqual((refused.returncode, refused.stderr), (1, "fatal error: Cannot create resource!\n"))
        self.assertEqual(read(theirs), before, "the archive stays as it was")
        self.assertEqual(sorted(os.listdir(os.path.dirname(theirs))), ["MANUAL.RES", "QUORVA.NG", "dos"])


if __name__ == "__main__":
    reason = unprivileged.why_not_run()
    if reason:
        print("not run: " + reason)
        sys.exit(unprivileged.NOT_RUN)
    unittest.main()
