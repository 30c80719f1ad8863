#!/usr/bin/python3
"""Takes the README's picture of quorva-term popped up over vim: vim runs in a pane of one tmux server with the keys
of --tmux-keys, a second server's pane runs a client of it, Shift+F1 is pressed there, and that pane's screen (text
and colours as tmux reports them) is drawn into a PNG with the PC's colours and DejaVu Sans Mono.
Usage: /usr/bin/python3 scripts/term-screenshot.py BUILD (needs python3-pil and fonts-dejavu-core)."""
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "quorva-term"))
from tmux_harness import Server, test_environment, wait_until  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
FONT_SIZE = 16
CELL_WIDTH, CELL_HEIGHT = 10, 20
PICTURE = os.path.join(ROOT, "docs", "quorva-term-over-vim.png")

# The terminal's 16 colours, drawn as the PC's: the basic eight, then the bright ones.
PALETTE = [(0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00), (0x00, 0x00, 0xAA),
           (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA), (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55),
           (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55), (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF),
           (0xFF, 0xFF, 0xFF)]
DEFAULT_FOREGROUND, DEFAULT_BACKGROUND = PALETTE[7], PALETTE[0]

TEXT = """/* Pressing Shift+F1 in tmux pops Quorva up over this file,
   looking up the word under vim's cursor in the guide. */
#include <stdio.h>

int main(void)
{
    puts("Press Esc to leave the viewer.");
    return 0;
}
"""


def colour_256(n):
    if n < 16:
        return PALETTE[n]
    if n >= 232:
        level = 8 + (n - 232) * 10
        return (level, level, level)
    n -= 16
    levels = [0, 95, 135, 175, 215, 255]
    return (levels[n // 36], levels[n // 6 % 6], levels[n % 6])


def apply_sgr(parameters, state):
    codes = [int(p) if p.isdigit() else 0 for p in parameters.replace(":", ";").split(";")]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state.update(fg=None, bg=None, reverse=False)
        elif code == 7:
            state["reverse"] = True
        elif code == 27:
            state["reverse"] = False
        elif 30 <= code <= 37 or 90 <= code <= 97:
            state["fg"] = PALETTE[code - 30 if code < 90 else code - 90 + 8]
        elif 40 <= code <= 47 or 100 <= code <= 107:
            state["bg"] = PALETTE[code - 40 if code < 100 else code - 100 + 8]
        elif code in (39, 49):
            state["fg" if code == 39 else "bg"] = None
        elif code in (38, 48) and i + 1 < len(codes):
            key = "fg" if code == 38 else "bg"
            if codes[i + 1] == 5 and i + 2 < len(codes):
                state[key] = colour_256(codes[i + 2])
                i += 2
            elif codes[i + 1] == 2 and i + 4 < len(codes):
                state[key] = tuple(codes[i + 2:i + 5])
                i += 4
        i += 1


def cells(captured):
    """Rows of (character, foreground, background) from capture-pane -e output."""
    state = {"fg": None, "bg": None, "reverse": False}
    rows, row, i = [], [], 0
    while i < len(captured):
        c = captured[i]
        if c == "\n":
            rows.append(row)
            row = []
        elif c == "\x1b" and captured[i + 1:i + 2] == "[":
            end = i + 2
            while not ("\x40" <= captured[end] <= "\x7e"):
                end += 1
            if captured[end] == "m":
                apply_sgr(captured[i + 2:end], state)
            i = end
        else:
            fg, bg = state["fg"] or DEFAULT_FOREGROUND, state["bg"] or DEFAULT_BACKGROUND
            row.append((c, bg, fg) if state["reverse"] else (c, fg, bg))
        i += 1
    return rows


def draw(rows, columns, path):
    font = ImageFont.truetype(FONT, FONT_SIZE)
    image = Image.new("RGB", (columns * CELL_WIDTH, len(rows) * CELL_HEIGHT), DEFAULT_BACKGROUND)
    pen = ImageDraw.Draw(image)
    # Backgrounds first: line glyphs reach a pixel into the next cell, so that frames join.
    for y, row in enumerate(rows):
        for x, (_, _, bg) in enumerate(row):
            pen.rectangle((x * CELL_WIDTH, y * CELL_HEIGHT, (x + 1) * CELL_WIDTH - 1, (y + 1) * CELL_HEIGHT - 1),
                          fill=bg)
    for y, row in enumerate(rows):
        for x, (character, fg, _) in enumerate(row):
            if character.strip():
                pen.text((x * CELL_WIDTH, y * CELL_HEIGHT + 1), character, font=font, fill=fg)
    image.save(path)


def main():
    build = os.path.abspath(sys.argv[1])
    term = os.path.join(build, "programs", "quorva-term", "quorva-term")
    work = tempfile.mkdtemp(prefix="quorva-term-screenshot-")
    guides = os.path.join(work, "guides")
    os.makedirs(guides)
    shutil.copy(os.path.join(build, "guides", "QUORVA.NG"), guides)
    environment = test_environment(work, guides)
    keys = os.path.join(work, "keys.conf")
    with open(keys, "w") as f:
        subprocess.run([term, "--tmux-keys"], stdout=f, check=True, env=environment)
    for name, extra in (("inner.conf", "source-file '%s'\n" % keys), ("outer.conf", "")):
        with open(os.path.join(work, name), "w") as f:
            f.write("set -g status off\nset -g escape-time 10\n" + extra)
    source = os.path.join(work, "hello.c")
    with open(source, "w") as f:
        f.write(TEXT)
    inner = Server("shot-inner", os.path.join(work, "inner.conf"), environment)
    outer = Server("shot-outer", os.path.join(work, "outer.conf"), environment)
    try:
        inner.start(80, 25, "cd %s && vim -u NONE -N -n -i NONE -c 'syntax on' -c 'call cursor(7, 17)' hello.c"
                    % work)
        outer.start(80, 25, "TERM=tmux-256color tmux -L %s attach" % inner.socket)
        wait_until(lambda: "puts" in outer.screen())
        outer.keys("S-F1")
        if not wait_until(lambda: "\x1b[30m\x1b[46mEsc" in outer.screen(escapes=True)):
            sys.exit("the popup did not come up:\n" + outer.screen())
        draw(cells(outer.screen(escapes=True)), 80, PICTURE)
        outer.keys("Escape")
    finally:
        outer.stop()
        inner.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("wrote " + PICTURE)


if __name__ == "__main__":
    main()
