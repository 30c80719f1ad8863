"""The man pages: each renders with man -l without a warning, and the options it lists are the options that its
program's --help lists (tobrak, which prints no usage, is checked against its command table by tobrak_commands_test).

Usage: man_pages_test.py PAGES NAME=PROGRAM...  (PAGES holds NAME.1 for every page)"""
import os
import re
import subprocess
import sys
import unittest

PAGES = sys.argv.pop(1) if len(sys.argv) > 1 else "."
PROGRAMS = dict(a.split("=", 1) for a in sys.argv[1:] if "=" in a)
del sys.argv[1:]

OPTION = re.compile(r"(?<![\w-])--?[a-z][a-z-]*")


def help_options(program):
    """Every option that the program's --help names, in its usage lines, its text or its list of options."""
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    return set(OPTION.findall(text))


def page_options(page):
    """The options named by the item lines (the line after each .TP) of the page's OPTIONS section."""
    with open(page) as f:
        lines = f.read().splitlines()
    options, in_section = set(), False
    for before, line in zip(lines, lines[1:]):
        if line.startswith(".SH "):
            in_section = line == ".SH OPTIONS"
        elif in_section and before == ".TP":
            options.update(OPTION.findall(line.replace("\\-", "-").replace('"', " ")))
    return options


class ManPagesTest(unittest.TestCase):
    def test_pages_render(self):
        pages = sorted(f for f in os.listdir(PAGES) if f.endswith(".1"))
        self.assertEqual(pages, ["ngbuild.1", "ngdump.1", "quorva-term.1", "tobrak.1"])
        for page in pages:
            with self.subTest(page=page):
                path = os.path.join(PAGES, page)
                shown = subprocess.run(["man", "-l", path], capture_output=True, text=True,
                                       env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="", PAGER="cat"))
                self.assertEqual(shown.returncode, 0, shown.stderr)
                self.assertEqual(shown.stderr, "")
                name = page[:-2]
                self.assertRegex(shown.stdout, r"NAME\n\s+%s\s+-\s+\S" % re.escape(name))
                checked = subprocess.run(["groff", "-man", "-ww", "-z", path], capture_output=True, text=True)
                self.assertEqual(checked.stderr, "")

    def test_options_match_help(self):
        self.assertEqual(sorted(PROGRAMS), ["ngbuild", "ngdump", "quorva-term"])
        for name, program in PROGRAMS.items():
            with self.subTest(program=name):
                options = help_options(program)
                self.assertIn("--help", options)
                self.assertEqual(page_options(os.path.join(PAGES, name + ".1")), options,
                                 "docs/man/%s.1 lists other options than %s --help: update the page" % (name, name))


if __name__ == "__main__":
    unittest.main()
