#!/usr/bin/env python3
"""quorva-term's command line: the errors a user sees (each with exit code 2), the guides folder it finds, and its
use as vim's keyword program with a UTF-8 word."""
import os
import shutil
import subprocess
import tempfile

from tmux_harness import Server, check, finish, parse_arguments, test_environment, wait_until

def errors(term, work, environment, tmux_variable):
    guides = environment["QUORVA_GUIDES"]
    guide = os.path.join(guides, "QUORVA.NG")
    note = os.path.join(work, "NOTE.NG")
    with open(note, "w") as f:
        f.write("Not a guide, only a note.\n")
    empty = os.path.join(work, "empty")
    os.makedirs(empty)
    outside = dict(environment)
    inside = dict(environment, TMUX=tmux_variable)
    cases = [
        (["--over", "%0", guide], outside, "--over reads a tmux pane: run it inside tmux (TMUX is not set)"),
        (["--over", "%99", guide], inside, "no tmux pane %99 (can't find pane: %99)"),
        (["--over", "elsewhere:1.1", guide], inside, "no tmux pane elsewhere:1.1 (can't find session: elsewhere)"),
        (["--over", "%0", note], inside, note + ": not a guide database"),
        ([note, "esc"], outside, note + ": not a guide database"),
        ([os.path.join(work, "NONE.NG")], outside, os.path.join(work, "NONE.NG") + ": No such file or directory"),
        (["NONE.NG"], outside, "NONE.NG: not in the current folder (%s) nor in the guides folder (%s)" % (work, guides)),
        ([os.path.join(work, "LongGuideName.ng")], outside, "the guide needs a DOS file name such as GUIDE.NG"),
        ([guide, "esc"], outside, "the viewer needs a terminal on standard input and output"),
        (["--over", "%0"], dict(inside, QUORVA_GUIDES=empty), "no guide: give GUIDE.NG, or put guides into " + empty),
        ([], dict(outside, QUORVA_GUIDES=empty), "no guide: give GUIDE.NG, or put guides into " + empty),
        (["--tmux-keys", note], outside, note + ": not a guide database"),
        (["--tmux-keys", os.path.join(work, "NONE.NG")], outside,
         os.path.join(work, "NONE.NG") + ": No such file or directory"),
        # Wrong command lines: one line naming the problem.
        (["--rows", "30", guide], outside, "quorva-term: --rows takes 25, 43 or 50, not 30; try --help\n"),
        (["--rows"], outside, "quorva-term: --rows needs a number of rows: 25, 43 or 50; try --help\n"),
        (["--over"], outside, "quorva-term: --over needs a tmux pane, such as %3; try --help\n"),
        (["--frobnicate", guide], outside, "quorva-term: unknown option --frobnicate; try --help\n"),
        (["--tmux-keys", guide, "extra"], outside, "quorva-term: one argument too many: extra; try --help\n"),
        ([guide, "esc", "extra"], outside, "quorva-term: one argument too many: extra; try --help\n"),
        (["--over", "%0", "--tmux-keys"], outside, "quorva-term: --over and --tmux-keys go alone, once; try --help\n"),
    ]
    for args, env, message in cases:
        run = subprocess.run([term] + args, stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env,
                             timeout=20, cwd=work)
        what = "quorva-term %s: exit code 2 and %r" % (" ".join(args), message)
        whole = message.endswith("\n")  # the whole of what it prints
        check(run.returncode == 2 and (run.stderr == message if whole else message in run.stderr), what,
              "exit %d: %s" % (run.returncode, run.stderr))
    # A terminal of a type that terminfo does not know.
    terminal, side = os.openpty()
    run = subprocess.run([term, guide, "esc"], stdin=side, stdout=side, stderr=subprocess.PIPE, text=True,
                         env=dict(outside, TERM="nosuchterm"), timeout=20)
    os.close(side)
    os.close(terminal)
    check(run.returncode == 2 and "the terminal type nosuchterm is not known" in run.stderr,
          "an unknown terminal type: exit code 2 and a clear message", "exit %d: %s" % (run.returncode, run.stderr))


def terminal_too_small(term, work, environment):
    """Direct mode checks the terminal: too narrow or too short for the rows asked for gives one line and exit 2."""
    guide = os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG")
    for width, height, extra, message in (
            (70, 30, [], "quorva-term: the terminal has 70x30; the viewer needs at least 80x25"),
            (90, 24, [], "quorva-term: the terminal has 90x24; the viewer needs at least 80x25"),
            (90, 30, ["--rows", "43"], "quorva-term: the terminal has 90x30; the viewer needs at least 80x43 "
                                        "(--rows 43)")):
        server = Server("small", "/dev/null", environment)
        command = " ".join([term] + extra + [guide, "esc"])
        server.start(width, height, "%s; echo EXIT $?; sleep 60" % command)
        try:
            ended = wait_until(lambda: "EXIT" in server.screen())
            rows = [row for row in server.rows() if row]
            check(ended and rows == [message, "EXIT 2"], "%dx%d %s: %s, exit 2" % (width, height, " ".join(extra),
                  message), server.screen())
        finally:
            server.stop()


def guides_folder(term, work, environment):
    data = os.path.join(work, "data")
    os.makedirs(os.path.join(data, "quorva"))
    shutil.copy(os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG"), os.path.join(data, "quorva", "Manual.ng"))
    env = dict(environment, XDG_DATA_HOME=data)
    del env["QUORVA_GUIDES"]
    run = subprocess.run([term, "--tmux-keys", "Manual.ng"], capture_output=True, text=True, env=env, cwd=work)
    check(run.returncode == 0, "--tmux-keys finds a bare name in ${XDG_DATA_HOME}/quorva", run.stderr)
    bindings = [line for line in run.stdout.splitlines() if line.startswith("bind-key")]
    check(len(bindings) == 2 and "-n S-F1 " in bindings[0] and "-n KP5 " in bindings[1],
          "--tmux-keys binds Shift+F1 and keypad 5", run.stdout)
    check("'%s/quorva/Manual.ng'" % data in run.stdout, "the binding names the guide by its full path", run.stdout)
    help_text = subprocess.run([term, "--help"], capture_output=True, text=True).stdout
    check("keywordprg=quorva-term" in help_text and "--tmux-keys" in help_text and "QUORVA_GUIDES" in help_text,
          "--help tells of vim's keywordprg, the tmux keys and the guides folder")


def installed_manual(term, work, environment):
    """Given no guide, with none chosen and none in the guides folder, quorva-term shows the manual installed with
    it, ../share/quorva/QUORVA.NG from the program's folder, when that is a guide; else it says there is none."""
    prefix = os.path.join(work, "prefix")
    os.makedirs(os.path.join(prefix, "bin"))
    os.makedirs(os.path.join(prefix, "share", "quorva"))
    installed = os.path.join(prefix, "bin", "quorva-term")
    shutil.copy(term, installed)
    manual = os.path.join(prefix, "share", "quorva", "QUORVA.NG")
    empty = os.path.join(work, "no guides")
    os.makedirs(empty)
    env = dict(environment, QUORVA_GUIDES=empty)
    no_guide = "quorva-term: no guide: give GUIDE.NG, or put guides into %s\n" % empty
    for content, message, what in ((None, no_guide, "no manual installed"),
                                   (b"Not a guide.\n", no_guide, "an installed manual that is no guide")):
        if content is not None:
            with open(manual, "wb") as f:
                f.write(content)
        run = subprocess.run([installed], stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env,
                             timeout=20, cwd=work)
        check(run.returncode == 2 and run.stderr == message, what + ": " + message.strip(),
              "exit %d: %s" % (run.returncode, run.stderr))
    shutil.copy(os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG"), manual)
    # A user whose guides folder cannot be made (no writable home) gets the manual too.
    blocked = os.path.join(work, "home-is-a-file")
    with open(blocked, "w") as f:
        f.write("a file where the home would be\n")
    homeless = dict(environment, XDG_DATA_HOME=os.path.join(blocked, "share"))
    del homeless["QUORVA_GUIDES"]
    for arguments, run_env, who in (([], env, ""), (["--rows", "43"], env, ""),
                                    ([], homeless, ", for a user without a guides folder")):
        server = Server("manual", "/dev/null", run_env)
        server.start(80, 43, "%s; echo EXIT $?; sleep 60" % " ".join(["'%s'" % installed] + arguments))
        try:
            up = wait_until(lambda: "Expand  Search..." in server.screen() and "Settings" in server.screen())
            check(up and server.screen().startswith("C:\\>"), "quorva-term %s without a guide shows the installed "
                  "manual over the DOS prompt%s" % (" ".join(arguments), who), server.screen())
            server.keys("Escape")
            check(wait_until(lambda: "EXIT 0" in server.screen()), "Esc at the top ends it", server.screen())
        finally:
            server.stop()


def settings_between_popups(term, work, environment):
    """QUORVA.CFG lives in the guides folder: the full-screen window saved in one run is there in the next popup,
    which is given no guide and shows the one chosen there."""
    guides = environment["QUORVA_GUIDES"]
    config = os.path.join(guides, "QUORVA.CFG")
    server = Server("settings", "/dev/null", environment)
    first = os.path.join(work, "first-run.txt")  # the next popup covers the screen at once: its exit code goes here
    server.start(80, 25, "cd %s && %s QUORVA.NG esc; echo $? > %s; %s --over %%0; echo SECOND $?; sleep 60"
                 % (work, term, first, term))
    try:
        check(wait_until(lambda: "Expand  Search..." in server.screen()), "a bare guide name is found in the guides "
              "folder", server.screen())
        server.keys("F9")
        check(wait_until(lambda: server.screen().startswith("\u2554")), "F9: full screen", server.screen())
        server.keys("Right", "Right", "Up")
        check(wait_until(lambda: "Save options" in server.screen()), "the Options menu", server.screen())
        server.keys("Enter")
        check(wait_until(lambda: os.path.exists(config)), "Save options writes QUORVA.CFG into the guides folder")
        server.keys("Escape")
        ended = wait_until(lambda: os.path.exists(first) and open(first).read() == "0\n")
        check(ended, "Esc ends the first run")
        up = wait_until(lambda: "Expand  Search..." in server.screen())
        check(up and server.screen().startswith("\u2554"), "the next popup, given no guide, reads QUORVA.CFG from the "
              "guides folder: full screen, as saved", server.screen())
        server.keys("Escape")
        check(wait_until(lambda: "SECOND 0" in server.screen()), "Esc ends the popup", server.screen())
        check(not os.path.exists(os.path.join(work, "QUORVA.CFG")), "no QUORVA.CFG beside the current folder")
    finally:
        server.stop()
        if os.path.exists(config):
            os.remove(config)


def guide_chosen_elsewhere(term, work, environment):
    """A guide chosen in Options > Database in a folder given by path (drive D:) and saved opens again in a later
    run given no guide, from another folder."""
    elsewhere = os.path.join(work, "elsewhere")
    os.makedirs(elsewhere)
    for name in ("FIRST.NG", "SECOND.NG"):
        shutil.copy(os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG"), os.path.join(elsewhere, name))
    config = os.path.join(environment["QUORVA_GUIDES"], "QUORVA.CFG")
    server = Server("elsewhere", "/dev/null", environment)
    first = os.path.join(work, "first-run.txt")
    server.start(80, 25, "cd %s && %s elsewhere/FIRST.NG esc; echo $? > %s; cd / && %s; echo SECOND $?; sleep 60"
                 % (work, term, first, term))
    try:
        check(wait_until(lambda: "Expand  Search..." in server.screen()), "a guide given by path opens",
              server.screen())
        server.keys("Right", "Right", "Enter")
        check(wait_until(lambda: "Database" in server.screen()), "Options > Database lists its folder",
              server.screen())
        server.keys("Down", "Enter", "Right", "Right", "Up")
        check(wait_until(lambda: "Save options" in server.screen()), "the Options menu", server.screen())
        server.keys("Enter")
        check(wait_until(lambda: os.path.exists(config)), "Save options writes QUORVA.CFG")
        server.keys("Escape")
        check(wait_until(lambda: os.path.exists(first) and open(first).read() == "0\n"), "Esc ends the first run")
        check(wait_until(lambda: "Expand  Search..." in server.screen()), "the next run, given no guide, pops up",
              server.screen())
        server.keys("Right", "Right", "Enter")
        listed = wait_until(lambda: "  Quorva user's manual" in server.screen() and
                            "\u221a Quorva user's manual" in server.screen())
        rows = [row for row in server.rows() if "Quorva user's manual" in row]
        check(listed and len(rows) == 2 and "\u221a" in rows[1], "it shows the guide chosen and saved, the second "
              "of the folder given by path in the first run", server.screen())
        server.keys("Escape", "Escape")
        check(wait_until(lambda: "SECOND 0" in server.screen()), "Esc ends it", server.screen())
    finally:
        server.stop()
        for name in ("QUORVA.CFG", "drive-d"):
            if os.path.exists(os.path.join(environment["QUORVA_GUIDES"], name)):
                os.remove(os.path.join(environment["QUORVA_GUIDES"], name))


def no_guides_folder(term, work, environment):
    """A user whose guides folder cannot be made (no writable home) still reads a guide given by path: it is drive
    D: and the simulated PC has no drive C:, so Save options writes nothing."""
    guide = os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG")
    blocked = os.path.join(work, "not-a-folder")
    with open(blocked, "w") as f:
        f.write("a file where the home would be\n")
    env = dict(environment, XDG_DATA_HOME=os.path.join(blocked, "share"))
    del env["QUORVA_GUIDES"]
    server = Server("nofolder", "/dev/null", env)
    server.start(80, 25, "cd %s && %s %s esc; echo EXIT $?; sleep 60" % (work, term, guide))
    try:
        check(wait_until(lambda: "Expand  Search..." in server.screen()), "without a guides folder a guide given by "
              "path opens", server.screen())
        server.keys("Right", "Right", "Up", "Enter")
        server.keys("Escape")
        check(wait_until(lambda: "EXIT 0" in server.screen()), "Esc ends it", server.screen())
        check(not os.path.exists(os.path.join(work, "QUORVA.CFG")) and not os.path.exists("/QUORVA.CFG"),
              "Save options writes no QUORVA.CFG anywhere")
    finally:
        server.stop()


def utf8_guide_name(term, work, environment):
    """A guide whose host name is in UTF-8 gets its code page 437 name on the simulated PC, and opens by it."""
    names = os.path.join(work, "names")
    os.makedirs(names)
    shutil.copy(os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG"), os.path.join(names, "B\u00fccher.ng"))
    server = Server("names", "/dev/null", dict(environment, QUORVA_GUIDES=names))
    server.start(80, 25, "cd %s && %s B\u00fccher.ng esc; sleep 60" % (work, term))
    try:
        check(wait_until(lambda: "Expand  Search...  Options  Keys" in server.screen()),
              "a guide named B\u00fccher.ng opens", server.screen())
        server.keys("Right", "Right", "Enter")
        check(wait_until(lambda: "\u221a Quorva user's manual" in server.screen()),
              "Options > Database marks it as the guide shown: its DOS name is B\u00dcCHER.NG", server.screen())
    finally:
        server.stop()


def vim_keyword_program(term, work, environment):
    simple = os.path.join(work, "simple")
    os.makedirs(simple)
    shutil.copy(os.path.join(environment["QUORVA_GUIDES"], "QUORVA.NG"), os.path.join(simple, "QUORVA.NG"))
    text = os.path.join(work, "words.txt")
    with open(text, "w", encoding="utf-8") as f:
        f.write("Look up \u00fcber here.\n")
    server = Server("vim", "/dev/null", environment)
    program = "%s %s" % (term, os.path.join(simple, "QUORVA.NG"))
    vim = "vim -u NONE -N -n -i NONE -c %s -c 'call cursor(1, 10)' %s" % (
        "'set keywordprg=" + program.replace(" ", "\\ ") + "'", text)
    server.start(80, 25, vim)
    try:
        check(wait_until(lambda: "Look up" in server.screen()), "vim shows the text", server.screen())
        server.keys("K")
        up = wait_until(lambda: "Expand  Search..." in server.screen())
        rows = server.screen().split("\n")
        check(up and rows[0].startswith("C:\\>\u00fcber"), "K in vim pops the viewer up over the word \u00fcber, "
              "kept whole in code page 437", "\n".join(rows))
        server.keys("Escape")
        check(wait_until(lambda: "Expand" not in server.screen()), "Esc leaves the viewer", server.screen())
        server.keys("Enter")  # vim's own prompt after an outside program
        check(wait_until(lambda: server.screen().startswith("Look up \u00fcber here.")), "back in vim",
              server.screen())
    finally:
        server.stop()


def main():
    args = parse_arguments()
    work = tempfile.mkdtemp(prefix="quorva-cli-test-")
    guides = os.path.join(work, "guides")
    os.makedirs(guides)
    shutil.copy(args.guide, os.path.join(guides, "QUORVA.NG"))
    environment = test_environment(work, guides)
    server = Server("cli", "/dev/null", environment)
    try:
        server.start(80, 25, "sleep 600")
        socket = server.tmux("display-message", "-p", "#{socket_path}").stdout.strip()
        errors(args.term, work, environment, socket + ",0,0")
        terminal_too_small(args.term, work, environment)
        guides_folder(args.term, work, environment)
        installed_manual(args.term, work, environment)
        settings_between_popups(args.term, work, environment)
        guide_chosen_elsewhere(args.term, work, environment)
        no_guides_folder(args.term, work, environment)
        utf8_guide_name(args.term, work, environment)
        vim_keyword_program(args.term, work, environment)
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
