"""ngdump --html in headless Chromium: on a small guide built here and on the manual, every link of every page leads
to a page of the site, each page shows the lines of its entry (display codes interpreted, code page 437 as the PC
draws it), and the display codes come out as styles. Takes a screenshot of a long entry of the manual.

Usage: site_test.py --ngbuild NGBUILD --ngdump NGDUMP --chromium CHROMIUM --guide QUORVA.NG [--screenshot PNG]"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

ARGS = None

# Code page 437's glyphs for the control range and 7Fh; the rest is Python's cp437 codec.
LOW_GLYPHS = ("\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
              "\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")

SOURCE = r"""
title Site <&> "test"
credit \x80 first credit \x01
credit
credit third <b>
menu Main
item List -> list
item Gone -> none
item Text -> codes
short list
line ^Bbold^B line -> codes
line Nowhere -> none
line <i>Second</i> & more -> plain
long codes
line ^Bbold^B ^Uunder^N ^Rrev^R ^A4Ecolour^N end
line x\xFF\x03y ^C41^^ ^Zz \xC4\xC4 <script>alert(1)</script> &amp;
line
line ^a1Elower^b case
see Plain -> plain
see Nothing -> none
long plain
line plain text
parent orphan
short orphan
line Back to text -> codes
"""

# (source line's index in the long entry "codes", the text the page must show) checked against the hand-made truth
CODES_LINES = [
    (0, "bold under rev colour end"),
    (1, "x   y A^ z \u2500\u2500 <script>alert(1)</script> &amp;"),
    (2, ""),
    (3, "lower case"),
]


def glyphs(data):
    return "".join(LOW_GLYPHS[b] if b < 0x20 else "\u2302" if b == 0x7F else bytes([b]).decode("cp437")
                   for b in data)


def reader_bytes(text):
    """ngdump's JSON text back to the bytes the reader kept."""
    return bytes(ord(c) if ord(c) < 0x80 else c.encode("cp437")[0] for c in text)


def shown_line(raw):
    """The characters a raw entry line shows, display codes interpreted as the viewer does."""
    out, value, i = [], 0, 0

    def take():
        nonlocal i
        i += 1
        return raw[i - 1] if i <= len(raw) else 0

    def code_value():
        nonlocal value
        first, second = take(), take()
        if chr(first) in "0123456789ABCDEF":
            value = int(chr(first), 16)
        value = value * 16 & 0xFF
        if chr(second) in "0123456789ABCDEF":
            value = value + int(chr(second), 16) & 0xFF
        return value

    while i < len(raw):
        c = take()
        if c == 0xFF:
            out += [0x20] * take()
        elif c == ord("^"):
            if i < len(raw):
                letter = chr(take()).upper()
                if letter == "A":
                    code_value()
                elif letter == "C":
                    out.append(code_value())
                elif letter == "^":
                    out.append(ord("^"))
        else:
            out.append(c)
    return glyphs(bytes(out))


def dump(guide):
    result = subprocess.run([ARGS.ngdump, guide], capture_output=True, check=True)
    return json.loads(result.stdout)


def make_site(guide, folder):
    subprocess.run([ARGS.ngdump, "--html", guide, folder], check=True)


PAGE_FACTS = """(() => ({
  title: document.title,
  heading: [...document.querySelectorAll('h1')].map(e => e.textContent),
  credits: [...document.querySelectorAll('.credits .line')].map(e => e.textContent),
  menus: [...document.querySelectorAll('.menu')].map(m => ({
    title: m.querySelector('h2').textContent,
    items: [...m.querySelectorAll('.item')].map(e => e.textContent)})),
  lines: [...document.querySelectorAll('.entry .line')].map(e => e.textContent),
  kind: document.querySelector('.entry.short') ? 'short' : document.querySelector('.entry.long') ? 'long' : null,
  links: [...document.querySelectorAll('a[href]')].map(a => ({href: a.href, text: a.textContent, cls: a.className})),
  seeAlso: [...document.querySelectorAll('.see-also .see')].map(e => e.textContent),
  font: document.querySelector('.entry') ? getComputedStyle(document.querySelector('.entry')).fontFamily : null,
  styled: [...document.querySelectorAll('.entry .line span')].map(s => {
    const c = getComputedStyle(s);
    return {text: s.textContent, weight: c.fontWeight, color: c.color, background: c.backgroundColor,
            decoration: c.textDecorationLine};
  }),
}))()"""


class SiteCrawl:
    """Every page reachable from index.html in the browser, with what the page shows."""

    def __init__(self, chromium, folder):
        self.folder = os.path.realpath(folder)
        self.pages = {}
        self.broken = []
        with browser.Browser(chromium) as b:
            waiting = ["index.html"]
            while waiting:
                name = waiting.pop()
                if name in self.pages:
                    continue
                b.open("file://" + os.path.join(self.folder, name))
                facts = b.evaluate(PAGE_FACTS)
                self.pages[name] = facts
                for link in facts["links"]:
                    target = self.page_of(link["href"])
                    if target is None:
                        self.broken.append((name, link["href"]))
                    else:
                        waiting.append(target)

    def page_of(self, url):
        parts = urllib.parse.urlparse(url)
        path = urllib.parse.unquote(parts.path)
        if parts.scheme != "file" or os.path.dirname(path) != self.folder or not os.path.isfile(path):
            return None
        return os.path.basename(path)


class SiteTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorva-site-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def check_site(self, guide):
        """Builds the site of `guide`, crawls it and compares every page with ngdump's JSON; returns both."""
        site = os.path.join(self.folder, "site")
        make_site(guide, site)
        crawl = SiteCrawl(ARGS.chromium, site)
        self.assertEqual(crawl.broken, [])
        self.assertEqual(sorted(crawl.pages), sorted(f for f in os.listdir(site) if f.endswith(".html")))
        data = dump(guide)
        index = crawl.pages["index.html"]
        title = glyphs(reader_bytes(data["title"]))
        self.assertEqual(index["title"], title)
        self.assertEqual(index["heading"], [title])
        credits = [glyphs(reader_bytes(c)) for c in data["credits"]]
        while credits and not credits[-1]:
            credits.pop()
        self.assertEqual(index["credits"], credits)
        self.assertEqual(index["menus"], [{"title": glyphs(reader_bytes(m["title"])),
                                           "items": [glyphs(reader_bytes(i["text"])) for i in m["items"]]}
                                          for m in data["menus"]])
        entries = {"entry%d.html" % e["position"]: e for e in data["entries"]}
        self.assertLessEqual(set(entries), set(crawl.pages))
        for name, entry in entries.items():
            with self.subTest(page=name):
                page = crawl.pages[name]
                self.assertEqual(page["kind"], entry["kind"])
                self.assertEqual(page["lines"], [shown_line(reader_bytes(line)) for line in entry["lines"]])
                self.assertIn("monospace", page["font"])
                hrefs = {link["cls"]: crawl.page_of(link["href"]) for link in page["links"]}
                if entry["kind"] == "long":
                    self.assertEqual(page["seeAlso"], [glyphs(reader_bytes(s["text"])) for s in entry["seeAlso"]])
                    for kind in ("previous", "next"):
                        expected = "entry%d.html" % entry[kind] if entry[kind] != -1 else None
                        self.assertEqual(hrefs.get(kind), expected)
        return crawl, data

    def test_small_guide(self):
        source = os.path.join(self.folder, "site.txt")
        guide = os.path.join(self.folder, "SITE.NG")
        with open(source, "w") as f:
            f.write(SOURCE)
        subprocess.run([ARGS.ngbuild, source, guide], check=True)
        crawl, data = self.check_site(guide)
        self.assertEqual(crawl.pages["index.html"]["title"], 'Site <&> "test"')
        pages = {entry["lines"][0]: crawl.pages["entry%d.html" % entry["position"]] for entry in data["entries"]}
        codes = pages["^Bbold^B ^Uunder^N ^Rrev^R ^A4Ecolour^N end"]
        for line, text in CODES_LINES:
            self.assertEqual(codes["lines"][line], text)
        styles = {s["text"]: s for s in codes["styled"]}
        self.assertGreaterEqual(int(styles["bold"]["weight"]), 600)
        self.assertEqual(styles["bold"]["color"], "rgb(255, 255, 85)")
        self.assertEqual(styles["under"]["decoration"], "underline")
        self.assertEqual(styles["rev"]["background"], "rgb(0, 170, 170)")
        self.assertEqual((styles["colour"]["color"], styles["colour"]["background"]),
                         ("rgb(255, 255, 85)", "rgb(170, 0, 0)"))
        self.assertEqual(styles["lower"]["color"], "rgb(255, 255, 85)")
        # Targets that hold no entry are shown without a link: Gone, Nowhere and Nothing.
        texts = [link["text"] for page in crawl.pages.values() for link in page["links"]]
        for unlinked in ("Gone", "Nowhere", "Nothing"):
            self.assertNotIn(unlinked, texts)
        # The parent reached only through the "Up" link has its page too.
        plain = pages["plain text"]
        up = [crawl.page_of(link["href"]) for link in plain["links"] if link["cls"] == "up"]
        self.assertEqual([crawl.pages[name]["lines"] for name in up], [["Back to text"]])

    def test_guide_without_menus(self):
        source = os.path.join(self.folder, "plain.txt")
        guide = os.path.join(self.folder, "PLAIN.NG")
        with open(source, "w") as f:
            f.write("title No menus\nshort first\nline Text -> text\nlong text\nline Only text\n")
        subprocess.run([ARGS.ngbuild, source, guide], check=True)
        crawl, data = self.check_site(guide)
        index = crawl.pages["index.html"]
        self.assertEqual([link["text"] for link in index["links"]], ["First entry"])
        self.assertEqual(crawl.page_of(index["links"][0]["href"]), "entry%d.html" % data["entries"][0]["position"])

    def test_failures(self):
        not_a_guide = os.path.join(self.folder, "NOTE.NG")
        with open(not_a_guide, "w") as f:
            f.write("not a guide")
        blocker = os.path.join(self.folder, "file")
        with open(blocker, "w") as f:
            f.write("")
        # (guide, folder, the message after "ngdump: GUIDE: ")
        cases = [
            (not_a_guide, os.path.join(self.folder, "out"), "not a guide file"),
            (ARGS.guide, os.path.join(blocker, "out"), "cannot make the folder " + os.path.join(blocker, "out") +
             ": Not a directory"),
            (ARGS.guide, blocker, "cannot write " + blocker + "/index.html: Not a directory"),
        ]
        for guide, folder, message in cases:
            with self.subTest(message=message):
                result = subprocess.run([ARGS.ngdump, "--html", guide, folder], capture_output=True, text=True)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertEqual(result.stderr, "ngdump: %s: %s\n" % (guide, message))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "out")))

    def test_manual(self):
        crawl, data = self.check_site(ARGS.guide)
        longest = max((e for e in data["entries"] if e["kind"] == "long" and e["seeAlso"]),
                      key=lambda e: len(e["lines"]))
        site = os.path.join(self.folder, "site")
        shot = ARGS.screenshot or os.path.join(self.folder, "page.png")
        with browser.Browser(ARGS.chromium) as b:
            b.open("file://" + os.path.join(site, "entry%d.html" % longest["position"]))
            box = b.evaluate("(() => { const r = document.querySelector('main').getBoundingClientRect();"
                             " return [Math.ceil(r.right), Math.ceil(r.bottom)]; })()")
            size = (box[0] + 16, box[1] + 16)
            b.screenshot(shot, *size)
        with open(shot, "rb") as f:
            header = f.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", header[16:24]), size)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("--ngbuild", "--ngdump", "--chromium", "--guide"):
        parser.add_argument(option, required=True)
    parser.add_argument("--screenshot")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
