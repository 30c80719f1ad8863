"""ngdump --html in headless Chromium, from file:// (the search also from a web server on loopback): on guides built
here and on the manual, every link of every page leads to a page and an anchor of the site, each page shows the
lines of its entry (display codes interpreted, code page 437 as the PC draws it), the A-Z page lists every entry,
the search finds a line and opens its entry there, no page scrolls sideways on a phone, page names survive a
rebuild, and a failed run leaves the earlier site as it was. Takes screenshots of a page, of the search and of a
page at a phone's width.

Usage: site_test.py --ngbuild NGBUILD --ngdump NGDUMP --chromium CHROMIUM --guide QUORVA.NG [--screenshot-dir DIR]"""
import argparse
import functools
import http.server
import json
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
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


def ngdump_html(guide, folder, *options, **run):
    return subprocess.run([ARGS.ngdump, "--html", *options, guide, folder], capture_output=True, text=True, **run)


def make_site(guide, folder, *options):
    result = ngdump_html(guide, folder, *options)
    if result.returncode != 0:
        raise AssertionError("ngdump --html failed: " + result.stderr)
    return result


def build(folder, name, source):
    path = os.path.join(folder, name + ".txt")
    guide = os.path.join(folder, name + ".NG")
    with open(path, "w", encoding="latin-1") as f:
        f.write(source)
    subprocess.run([ARGS.ngbuild, path, guide], check=True)
    return guide


def mount_namespace(what):
    """unshare, where it gives a mount namespace of our own (as root of a user namespace); else None, and the check
    `what` is reported as skipped."""
    unshare = shutil.which("unshare")
    probe = unshare and subprocess.run([unshare, "--user", "--map-root-user", "--mount", "true"], capture_output=True)
    if not probe or probe.returncode != 0:
        print(what + " check skipped: no mount namespace to be had", file=sys.stderr)
        return None
    return unshare


def tree(folder):
    """Every file under `folder` with its bytes (links as their target), so that two states compare exactly."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder)
            if os.path.islink(path):
                found[rel] = ("link", os.readlink(path))
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    found[rel] = ("file", f.read())
    return found


PAGE_FACTS = """(() => ({
  title: document.title,
  lang: document.documentElement.lang,
  viewport: (document.querySelector('meta[name=viewport]') || {}).content || null,
  position: document.querySelector('main').dataset.position === undefined ? null
            : Number(document.querySelector('main').dataset.position),
  heading: [...document.querySelectorAll('h1')].map(e => e.textContent),
  credits: [...document.querySelectorAll('.credits .line')].map(e => e.textContent),
  menus: [...document.querySelectorAll('.menu')].map(m => ({
    title: m.querySelector('h2').textContent,
    items: [...m.querySelectorAll('.item')].map(e => e.textContent)})),
  lines: [...document.querySelectorAll('.entry .line')].map(e => e.textContent),
  lineIds: [...document.querySelectorAll('.entry.long .line, .entry.short li')].map(e => e.id),
  kind: document.querySelector('.entry.short') ? 'short' : document.querySelector('.entry.long') ? 'long' : null,
  damaged: !!document.querySelector('.damaged'),
  ids: [...document.querySelectorAll('[id]')].map(e => e.id),
  links: [...document.querySelectorAll('a[href]')].map(a => ({href: a.href, text: a.textContent, cls: a.className})),
  az: [...document.querySelectorAll('.az a')].map(a => ({href: a.href, text: a.textContent})),
  seeAlso: [...document.querySelectorAll('.see-also .see')].map(e => e.textContent),
  font: document.querySelector('.entry') ? getComputedStyle(document.querySelector('.entry')).fontFamily : null,
  search: !!document.querySelector('form.search:not([hidden]) input'),
  styled: [...document.querySelectorAll('.entry .line span')].map(s => {
    const c = getComputedStyle(s);
    return {text: s.textContent, weight: c.fontWeight, color: c.color, background: c.backgroundColor,
            decoration: c.textDecorationLine};
  }),
}))()"""


class SiteCrawl:
    """Every page reachable from index.html in the browser, with what the page shows; links that lead to no page of
    the site, or to an anchor the page lacks, are listed in `broken`."""

    def __init__(self, chromium, folder):
        self.folder = os.path.realpath(folder)
        self.pages = {}
        self.broken = []
        links = []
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
                    links.append((name, link["href"], target))
                    if target is not None:
                        waiting.append(target)
        for name, href, target in links:
            anchor = urllib.parse.urlparse(href).fragment
            if target is None or (anchor and anchor not in self.pages[target]["ids"]):
                self.broken.append((name, href))

    def page_of(self, url):
        parts = urllib.parse.urlparse(url)
        path = urllib.parse.unquote(parts.path)
        if parts.scheme != "file" or os.path.dirname(path) != self.folder or not os.path.isfile(path):
            return None
        return os.path.basename(path)

    def entry_pages(self):
        """Entry position -> page name."""
        return {facts["position"]: name for name, facts in self.pages.items() if facts["position"] is not None}


# A long entry of 600 lines whose word "quasarlight" is found nowhere else, at line 537; other entries share words.
# A list whose lines have two columns and are wider than a phone.
LISTS_LINES = ["F1          the About box, which tells what the program is and who made it",
               "Ctrl-Break  does nothing while the viewer is up, as on DOS, whatever you press",
               "A line without columns, which wraps on a phone as any other text does",
               "Shift-F10" + " " * 41 + "past half a phone's width"]
# Credits and menu items with columns and without, wider than a phone.
LISTS_CREDITS = ["Written by     the Quorva developers, who thank all who tested it", "",
                 "A credit line without columns, which runs on past a phone's width"]
LISTS_ITEMS = ["Keys that a user presses, and what each does", "F2          a menu item whose second column wraps"]
LISTS_SOURCE = ("title Lists\n" + "".join("credit %s\n" % c for c in LISTS_CREDITS) + "menu Main\n" +
                "".join("item %s -> keys\n" % i for i in LISTS_ITEMS) + "short keys\n" +
                "".join("line %s -> about\n" % line for line in LISTS_LINES) + "long about\nline About\n")
# (page, selector, the line's start, the index of its second column's first character; None: the line has one)
WRAPPED_LINES = [
    ("search", ".result-line", "F1", 4),  # the index keeps a list line's columns two blanks apart
    ("search", ".result-title", "F1", 4),
    ("index.html", ".credits .line", "Written by", 15),
    ("index.html", ".credits .line", "A credit line", None),
    ("index.html", ".menu li", "F2", 12),
    ("index.html", ".menu li", "Keys that", None),
    ("list", ".entry.short li", "F1", 12),
    ("list", ".entry.short li", "Ctrl-Break", 12),
    ("list", ".entry.short li", "A line without", None),
]
# A function of an element: for each row its text shows, the index and left edge (px) of the row's first character
# that is not blank.
ROWS_OF = ("(e => { const w = document.createTreeWalker(e, NodeFilter.SHOW_TEXT), rows = []; let n, i = 0, top = null;"
           " while ((n = w.nextNode())) for (let k = 0; k < n.data.length; ++k, ++i) { const r = document.createRange();"
           " r.setStart(n, k); r.setEnd(n, k + 1); const b = r.getClientRects()[0];"
           " if (!b || n.data[k] === ' ') continue;"
           " if (top === null || b.top > top + b.height / 2) { rows.push([i, b.left]); top = b.top; } } return rows; })")
# A function of an element and an index: the left edge (px) of the character at that index of the element's text,
# found among its text nodes.
LEFT_OF = ("((e, i) => { const w = document.createTreeWalker(e, NodeFilter.SHOW_TEXT); let n;"
           " while ((n = w.nextNode())) { if (i < n.data.length) { const r = document.createRange();"
           " r.setStart(n, i); r.setEnd(n, i + 1); return r.getBoundingClientRect().left; } i -= n.data.length; }"
           " return null; })")

SEARCH_SOURCE = ("title Search test\nmenu Topics\nitem Common words -> common\nitem Long story -> story\n"
                 "item Quasar facts -> facts\n"
                 "long common\nline the common word appears here\nline and here, common again\n"
                 "long facts\nline nothing about that word, only common things\n"
                 "long story\n" + "".join("line %s\n" % ("a quasarlight shines at the end" if i == 537 else
                                                        "common line %d of the story" % i) for i in range(1, 601)))

# Words of code page 437 beyond ASCII: accented and Greek capitals, numbers such as one half, words beside markup.
WORDS_SOURCE = ("title Words\nmenu M\nitem \x9Aber Gr\x94\xE1e -> a\nitem Half -> b\nitem Greek -> c\nitem Path -> d\n"
                "long a\nline \x9ABER die Gr\x94\xE1e, \x8E\x84 \x99\x94\nlong b\nline \xAB cup, 2\xFD m\n"
                "long c\nline \xE4\xE4 \xE2\xE0 \xEA\nlong d\nline QUORVA /D<path>\n")

# MiniSearch's own index of the lines and titles of search-index.js beside the one ngdump wrote, both as toJSON()
# gives them, terms in order.
COMPARE_INDEX = """(async () => {
  const load = name => new Promise((done, fail) => {
    const s = document.createElement('script'); s.src = name; s.onload = done; s.onerror = fail;
    document.head.appendChild(s); });
  await load('minisearch.js');
  await load('search-index.js');
  const data = window.QuorvaSearchIndex, options = window.QuorvaSearchOptions;
  const built = new MiniSearch(options);
  built.addAll(data.lines.map((l, i) => ({id: i, text: l[2]}))
               .concat(data.pages.map((p, i) => ({id: data.lines.length + i, title: p[1]}))));
  const plain = m => { const j = m.toJSON(); j.index.sort((a, b) => a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0);
                       return JSON.stringify(j); };
  return [plain(MiniSearch.loadJS(data.index, options)), plain(built)];
})()"""

# Box-drawing lines and reverse rows, which join only when a line is as high as the font's cell.
BOX_SOURCE = ("title Boxes\nmenu M\nitem Box -> box\nlong box\nline \xDA\xC4\xC4\xBF\nline \xB3  \xB3\n"
              "line \xB3  \xB3\nline \xC0\xC4\xC4\xD9\nline ^Rreverse^R\nline ^Rreverse^R\n")

# More than the DOS viewer holds: 12 menus, 12 menu items, a 600-line short entry, 26 see-alsos (one of 141 characters), a
# 300-character line.
LARGE_SOURCE = ("title Large\nmenu Many\n" + "".join("item Item %d -> list\n" % i for i in range(1, 13)) +
                "".join("menu Menu %d\nitem Back %d -> list\n" % (i, i) for i in range(2, 13)) +
                "short list\n" + "".join("line Line %d -> text\n" % i for i in range(1, 601)) +
                "long text\nline " + "".join("%03d" % i for i in range(100)) + "\nline after\n" +
                "".join("see See %d -> list\n" % i for i in range(1, 26)) + "see A long reference" + " text" * 25 + " -> list\n")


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
        pages = crawl.entry_pages()
        # The JSON follows lines, references and previous/next; the site also parents, so that "Up" always leads on.
        self.assertLessEqual({e["position"] for e in data["entries"]}, set(pages))
        for entry in data["entries"]:
            name = pages[entry["position"]]
            with self.subTest(page=name):
                page = crawl.pages[name]
                self.assertEqual(page["kind"], entry["kind"])
                self.assertEqual(page["lines"], [shown_line(reader_bytes(line)) for line in entry["lines"]])
                self.assertEqual(page["lineIds"], ["L%d" % (i + 1) for i in range(len(entry["lines"]))])
                self.assertIn("monospace", page["font"])
                self.assertTrue(page["search"])
                self.assertEqual(page["viewport"], "width=device-width, initial-scale=1")
                hrefs = {link["cls"]: crawl.page_of(link["href"]) for link in page["links"]}
                self.assertEqual(hrefs.get("az"), "a-z.html")
                if entry["kind"] == "long":
                    self.assertEqual(page["seeAlso"], [glyphs(reader_bytes(s["text"])) for s in entry["seeAlso"]])
                    for kind in ("previous", "next"):
                        self.assertEqual(hrefs.get(kind), pages.get(entry[kind]))
        # The A-Z page: every entry once, by title.
        az = crawl.pages["a-z.html"]["az"]
        self.assertEqual(sorted(crawl.page_of(a["href"]) for a in az), sorted(pages.values()))
        titles = {crawl.page_of(a["href"]): a["text"] for a in az}
        for name in pages.values():
            self.assertEqual(crawl.pages[name]["heading"], [titles[name]])
        keys = [a["text"].lower() for a in az]
        self.assertEqual(keys, sorted(keys))
        return crawl, data

    def test_small_guide(self):
        guide = build(self.folder, "SITE", SOURCE)
        crawl, data = self.check_site(guide)
        self.assertEqual(crawl.pages["index.html"]["title"], 'Site <&> "test"')
        pages = {entry["lines"][0]: crawl.pages[crawl.entry_pages()[entry["position"]]] for entry in data["entries"]}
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
        # Pages are named after what leads to them and titled so: the short entry after its menu item, the long
        # entry after the short entry's line; the parent reached only through "Up" after its first line.
        names = {facts["heading"][0]: name for name, facts in crawl.pages.items() if facts["position"] is not None}
        self.assertEqual(names, {"List": "list.html", "Text": "text.html",
                                 "<i>Second</i> & more": "i-second-i-more.html", "Back to text": "back-to-text.html"})
        # Markup in the guide's texts is text in the search results too.
        with browser.Browser(ARGS.chromium) as b:
            b.open("file://" + os.path.join(self.folder, "site", "index.html"))
            b.press("/", "Slash", 191)
            b.type("alert")
            found = b.wait_for("[...document.querySelectorAll('form.search .results .result-line')]"
                               ".map(e => e.textContent)")
            self.assertEqual(found, [" ".join(CODES_LINES[1][1].split())])  # blanks run together
            self.assertEqual(b.evaluate("document.querySelectorAll('form.search .results script, "
                                        "form.search .results i').length"), 0)
        plain = pages["plain text"]
        up = [link["href"] for link in plain["links"] if link["cls"] == "up"]
        self.assertEqual(up, ["file://" + os.path.realpath(os.path.join(self.folder, "site", "back-to-text.html"))])

    def test_guide_without_menus(self):
        guide = build(self.folder, "PLAIN", "title No menus\nshort first\nline Text -> text\nlong text\nline Only\n")
        crawl, data = self.check_site(guide)
        index = crawl.pages["index.html"]
        items = [link for link in index["links"] if link["cls"] == "item"]
        self.assertEqual([link["text"] for link in items], ["First entry"])
        self.assertEqual(crawl.page_of(items[0]["href"]), crawl.entry_pages()[data["entries"][0]["position"]])

    def test_search(self):
        guide = build(self.folder, "SEARCH", SEARCH_SOURCE)
        site = os.path.join(self.folder, "site")
        make_site(guide, site)
        results = ("[...document.querySelectorAll('form.search .results a')].map(a => ({href: a.href, "
                   "title: a.querySelector('.result-title').textContent, "
                   "line: (a.querySelector('.result-line') || {}).textContent || null}))")
        with browser.Browser(ARGS.chromium) as b:
            b.viewport(1000, 700)
            b.open("file://" + os.path.join(site, "index.html"))
            # "/" takes the keyboard to the search box, and is not typed into it.
            b.press("/", "Slash", 191)
            self.assertTrue(b.evaluate("document.activeElement.matches('form.search input')"))
            b.type("quasarlight")
            found = b.wait_for("(() => { const r = %s; return r.length ? r : null; })()" % results)
            self.assertEqual(found, [{"href": "file://" + os.path.realpath(os.path.join(site, "long-story.html"))
                                      + "#L537", "title": "Long story", "line": "a quasarlight shines at the end"}])
            self.assertEqual(b.evaluate("document.querySelector('form.search input').value"), "quasarlight")
            # The results close when the keyboard leaves the search, and open again when it comes back.
            shown = "getComputedStyle(document.querySelector('form.search .results')).display != 'none'"
            b.evaluate("document.querySelector('a[rel=index]').focus()")
            self.assertFalse(b.evaluate(shown))
            b.press("/", "Slash", 191)
            self.assertTrue(b.evaluate(shown))
            # The result opens the entry at the line, scrolled into view and marked.
            b.click("form.search .results a")
            self.assertEqual(b.evaluate("location.pathname.split('/').pop() + location.hash"), "long-story.html#L537")
            shown = b.evaluate("(() => { const r = document.getElementById('L537').getBoundingClientRect();"
                               " return r.top >= 0 && r.bottom <= innerHeight; })()")
            self.assertTrue(shown)
            self.assertTrue(b.evaluate("document.getElementById('L537').matches(':target')"))
            # The same from a static web host (a server of files on this machine's loopback).
            handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
            handler.log_message = lambda *_: None
            with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
                threading.Thread(target=server.serve_forever, daemon=True).start()
                try:
                    b.open("http://127.0.0.1:%d/index.html" % server.server_address[1])
                    b.press("/", "Slash", 191)
                    b.type("quasarlight")
                    found = b.wait_for("(() => { const r = %s; return r.length ? r : null; })()" % results)
                    self.assertEqual([urllib.parse.urlparse(r["href"]).path + "#" + urllib.parse.urlparse(
                        r["href"]).fragment for r in found], ["/long-story.html#L537"])
                finally:
                    server.shutdown()
            # A word of several entries lists each once, the entry where it stands most often first; a title's word
            # leads to the top of its page.
            b.open("file://" + os.path.join(site, "quasar-facts.html"))
            b.press("/", "Slash", 191)
            b.type("common")
            found = b.wait_for("(() => { const r = %s; return r.length >= 3 ? r : null; })()" % results)
            self.assertEqual([r["title"] for r in found], ["Common words", "Long story", "Quasar facts"])
            b.evaluate("document.querySelector('form.search input').value = ''")
            b.type("quasar")
            found = b.wait_for("(() => { const r = %s; return r.length >= 2 ? r : null; })()" % results)
            self.assertEqual(found[0]["title"], "Quasar facts")
            self.assertIsNone(found[0]["line"])
            self.assertTrue(found[0]["href"].endswith("/quasar-facts.html"))

    def test_search_index_is_minisearchs(self):
        """The index ngdump writes is the one MiniSearch makes itself of the same lines and titles with the site's
        rules for words (code page 437's letters and digits, each character in lower case on its own)."""
        guide = build(self.folder, "WORDS", WORDS_SOURCE)
        for name, path in (("words", guide), ("manual", ARGS.guide)):
            site = os.path.join(self.folder, name)
            make_site(path, site)
            with browser.Browser(ARGS.chromium) as b:
                b.open("file://" + os.path.join(site, "index.html"))
                both = b.evaluate(COMPARE_INDEX)
                with self.subTest(site=name):
                    self.assertEqual(json.loads(both[0]), json.loads(both[1]))
                    self.assertGreater(len(json.loads(both[0])["index"]), 10)
                if name == "words":
                    b.press("/", "Slash", 191)
                    for query, title in (("über", "\u00dcber Gr\u00f6\u00dfe"), ("½", "Half"),
                                         ("σσ", "Greek"), ("d", "Path")):
                        b.evaluate("document.querySelector('form.search input').value = ''")
                        b.type(query)
                        found = b.wait_for("[...document.querySelectorAll('form.search .results .result-title')]"
                                           ".map(e => e.textContent)")
                        self.assertEqual(found[0], title, query)

    def test_phone_width(self):
        """At 400 px no page scrolls sideways; a long entry keeps its columns and scrolls inside its box."""
        guide = build(self.folder, "LARGE", LARGE_SOURCE)
        for name, path in (("large", guide), ("manual", ARGS.guide)):
            site = os.path.join(self.folder, name)
            make_site(path, site)
            with browser.Browser(ARGS.chromium) as b:
                b.viewport(400, 800, phone=True)
                for page in sorted(f for f in os.listdir(site) if f.endswith(".html")):
                    with self.subTest(site=name, page=page):
                        b.open("file://" + os.path.join(site, page))
                        sizes = b.evaluate("[innerWidth, document.documentElement.scrollWidth,"
                                           " document.body.scrollWidth]")
                        self.assertEqual(sizes[0], 400)
                        self.assertLessEqual(max(sizes[1:]), 400)
                if name == "large":
                    b.open("file://" + os.path.join(site, "line-1.html"))
                    box = b.evaluate("(() => { const e = document.querySelector('.entry.long');"
                                     " return [e.scrollWidth, e.clientWidth, getComputedStyle(e).overflowX,"
                                     " getComputedStyle(e).whiteSpace]; })()")
                    self.assertGreater(box[0], box[1])
                    self.assertEqual(box[2:], ["auto", "pre"])
        if ARGS.screenshot_dir:
            with browser.Browser(ARGS.chromium) as b:
                b.viewport(400, 640, phone=True)
                b.open("file://" + os.path.join(self.folder, "manual", "command-line.html"))
                b.screenshot(os.path.join(ARGS.screenshot_dir, "site-phone.png"), 400, 640, phone=True)

    def test_lists_on_a_phone(self):
        """At 400 px a menu's items and a list's lines wrap inside their boxes instead of scrolling them sideways,
        the list's columns where the guide put them; on the A-Z page a title made of a list line's columns keeps them apart."""
        guide = build(self.folder, "LISTS", LISTS_SOURCE)
        site = os.path.join(self.folder, "site")
        make_site(guide, site)
        with browser.Browser(ARGS.chromium) as b:
            b.viewport(400, 800, phone=True)
            b.open("file://" + os.path.join(site, "index.html"))
            box = b.evaluate("(() => { const e = document.querySelector('.menu ul');"
                             " return [e.scrollWidth, e.clientWidth]; })()")
            self.assertLessEqual(box[0], box[1], "the menu's box does not scroll sideways")
            b.open(b.evaluate("document.querySelector('.menu a').href"))
            box = b.evaluate("(() => { const e = document.querySelector('.entry.short');"
                             " return [e.scrollWidth, e.clientWidth]; })()")
            self.assertLessEqual(box[0], box[1], "the list's box does not scroll sideways")
            lines = b.evaluate("[...document.querySelectorAll('.entry.short li')].map(l => l.textContent)")
            self.assertEqual(lines, LISTS_LINES)
            columns = b.evaluate("[...document.querySelectorAll('.entry.short li')].map(l => %s(l, 12))" % LEFT_OF)
            self.assertEqual(len(set(columns)), 1, "the second column starts at one place on every line: %s" % columns)
            b.open("file://" + os.path.join(site, "a-z.html"))
            # Cells between a title's first column and its second: from the first column's last character on.
            gaps = b.evaluate("[...document.querySelectorAll('.az a')].filter(a => a.textContent.includes(' '))"
                              ".map(a => { const left = %s, t = a.textContent, end = t.indexOf(' ');"
                              " return [t, (left(a, end + 1) - left(a, end - 1)) / (left(a, 1) - left(a, 0)) - 1]; })"
                              % LEFT_OF)
            gaps = dict(gaps)
            self.assertGreaterEqual(gaps[" ".join(LISTS_LINES[0].split())], 2, "at least two cells between columns")
            self.assertAlmostEqual(gaps["Keys that a user presses, and what each does"], 1, 1,
                                   "words of a title without columns stay one blank apart")
            # So does the search's result, the entry's title above its line.
            b.press("/", "Slash", 191)
            b.type("who made")
            gap = b.wait_for("(() => { const e = document.querySelector('form.search .result-title'); if (!e) return"
                             " null; const left = %s, t = e.textContent, end = t.indexOf(' '),"
                             " next = end + t.slice(end).search(/\\S/);"
                             " return (left(e, next) - left(e, end - 1)) / (left(e, 1) - left(e, 0)) - 1; })()"
                             % LEFT_OF)
            self.assertGreaterEqual(gap, 2, "at least two cells between the result's title's columns")

    def test_wrapped_lines_hang_under_their_second_column(self):
        """At 400 px a line of the credits, a menu, a list or a search result that wraps goes on under its second
        column, or two cells in when it has none, and nothing is wider than the screen; at a desktop's width only
        the search results, which are narrower, wrap."""
        guide = build(self.folder, "LISTS", LISTS_SOURCE)
        site = os.path.join(self.folder, "site")
        make_site(guide, site)
        # Every box that reaches past the screen's edge or scrolls sideways (an inline box's blanks at a row's end
        # may hang past it unseen).
        too_wide = ("[...document.querySelectorAll('main *')].filter(e => getComputedStyle(e).display != 'inline' &&"
                    " (e.getBoundingClientRect().right > innerWidth || e.scrollWidth > e.clientWidth))"
                    ".map(e => e.outerHTML.slice(0, 60))")
        with browser.Browser(ARGS.chromium) as b:
            b.open("file://" + os.path.join(site, "index.html"))
            pages = {"index.html": "file://" + os.path.join(site, "index.html"),
                     "list": b.evaluate("document.querySelector('.menu a').href")}
            for width, phone in ((400, True), (1000, False)):
                b.viewport(width, 800, phone)
                for page in ("index.html", "list"):
                    b.open(pages[page])
                    with self.subTest(width=width, page=page):
                        self.assertEqual(b.evaluate(too_wide), [])
                        if page == "index.html" and not phone:
                            # The blank credit line keeps its row: each line is one row high.
                            heights = b.evaluate("[...document.querySelectorAll('.credits .line')]"
                                                 ".map(e => e.getBoundingClientRect().height)")
                            self.assertEqual(len(heights), len(LISTS_CREDITS))
                            self.assertEqual(len(set(heights)), 1, heights)
                            self.assertGreater(heights[0], 0)
                b.open(pages["index.html"])
                b.press("/", "Slash", 191)
                b.type("who made")
                b.wait_for("document.querySelectorAll('form.search .result-line').length")
                at = "search"
                for page, selector, start, column in WRAPPED_LINES:
                    if page != at:
                        b.open(pages[page])
                        at = page
                    with self.subTest(width=width, page=page, line=start):
                        found = "[...document.querySelectorAll('%s')].find(e => e.textContent.startsWith('%s'))" % (
                            selector, start)
                        rows, first, second, cell = b.evaluate(
                            "(() => { const e = %s, left = %s; return [%s(e), left(e, 0), left(e, %d), left(e, 1) -"
                            " left(e, 0)]; })()" % (found, LEFT_OF, ROWS_OF, column or 0))
                        if not phone and page != "search":
                            self.assertEqual(len(rows), 1, "no line wraps at a desktop's width")
                            continue
                        self.assertGreater(len(rows), 1, "the line wraps (the results are narrower than a desktop)")
                        hang = second if column else first + 2 * cell
                        for index, left in rows[1:]:
                            self.assertAlmostEqual(left, hang, delta=0.5, msg="row from character %d" % index)

    def test_lines_as_high_as_the_cell(self):
        guide = build(self.folder, "BOX", BOX_SOURCE)
        site = os.path.join(self.folder, "site")
        make_site(guide, site)
        with browser.Browser(ARGS.chromium) as b:
            b.open("file://" + os.path.join(site, "box.html"))
            # The font's cell: the height of an inline box of the text; lines follow each other at that height.
            rows = b.evaluate("[...document.querySelectorAll('.entry .line')].map(e => {"
                              " const r = e.getClientRects()[0]; return [r.top, r.height]; })")
            self.assertEqual(len(rows), 6)
            cell = rows[0][1]
            for (top, height), (next_top, _) in zip(rows, rows[1:]):
                self.assertAlmostEqual(height, cell, places=2)
                self.assertAlmostEqual(next_top - top, cell, places=2)
            media = b.evaluate("[...document.querySelectorAll('link[rel=stylesheet]')].map(l => [l.href.split('/')"
                               ".pop(), l.media])")
            self.assertEqual(media, [["style.css", ""], ["print.css", "print"]])
            b.call("Emulation.setEmulatedMedia", session=b.session, media="print")
            printed = b.evaluate("[getComputedStyle(document.body).backgroundColor,"
                                 " getComputedStyle(document.querySelector('header.site')).display]")
            self.assertEqual(printed, ["rgb(255, 255, 255)", "none"])

    def test_stable_names(self):
        """Rebuilding the same guide, or the guide with one entry added, keeps every other page's name."""
        source = SEARCH_SOURCE.replace("item Quasar facts -> facts\n",
                                       "item Quasar facts -> facts\nitem Facts again -> facts2\n") + \
            "long facts2\nline more facts\n"
        added = source.replace("item Long story -> story\n", "item Long story -> story\nitem New one -> new\n") + \
            "long new\nline a new entry\nsee Story -> story\n"
        names = []
        for n, text in enumerate((source, source, added)):
            site = os.path.join(self.folder, "site%d" % n)
            make_site(build(self.folder, "G%d" % n, text), site)
            crawl = SiteCrawl(ARGS.chromium, site)
            self.assertEqual(crawl.broken, [])
            names.append({facts["heading"][0]: name for name, facts in crawl.pages.items()
                          if facts["position"] is not None})
        self.assertEqual(names[0], names[1])
        self.assertEqual(names[0], {title: names[2][title] for title in names[0]})
        self.assertEqual(set(names[2]) - set(names[0]), {"New one"})
        self.assertEqual(names[0]["Facts again"], "facts-again.html")

    def test_everything_the_guide_holds(self):
        guide = build(self.folder, "LARGE", LARGE_SOURCE)
        site = os.path.join(self.folder, "site")
        make_site(guide, site)
        crawl = SiteCrawl(ARGS.chromium, site)
        self.assertEqual(crawl.broken, [])
        menus = crawl.pages["index.html"]["menus"]
        self.assertEqual(menus[0]["items"], ["Item %d" % i for i in range(1, 13)])
        self.assertEqual([m["title"] for m in menus], ["Many"] + ["Menu %d" % i for i in range(2, 13)])
        short = crawl.pages["item-1.html"]
        self.assertEqual(short["lines"], ["Line %d" % i for i in range(1, 601)])
        text = crawl.pages["line-1.html"]
        self.assertEqual(text["lines"], ["".join("%03d" % i for i in range(100)), "after"])
        self.assertEqual(text["seeAlso"], ["See %d" % i for i in range(1, 26)] + ["A long reference" + " text" * 25])
        # "Up" leads to the parent's line that leads here.
        self.assertEqual([link["href"].split("/")[-1] for link in text["links"] if link["cls"] == "up"],
                         ["item-1.html#L1"])

    def test_guide_cut_short(self):
        whole = build(self.folder, "WHOLE", SEARCH_SOURCE)
        with open(whole, "rb") as f:
            data = f.read()
        position = dump(whole)["entries"][-1]["position"]
        cut = os.path.join(self.folder, "CUT.NG")
        with open(cut, "wb") as f:
            f.write(data[:position + 400])
        warning = ('ngdump: %s: warning: the guide ends inside the entry "%%s" at offset %d: what lies past the end '
                   'is missing\n' % (cut, position))
        site = os.path.join(self.folder, "site")
        result = make_site(cut, site)
        self.assertEqual(result.stderr, warning % "Long story")
        crawl = SiteCrawl(ARGS.chromium, site)
        self.assertEqual(crawl.broken, [])
        damaged = {name for name, facts in crawl.pages.items() if facts["damaged"]}
        self.assertEqual(damaged, {"long-story.html", "a-z.html"})
        with browser.Browser(ARGS.chromium) as b:
            b.open("file://" + os.path.join(site, "a-z.html"))
            marked = b.evaluate("[...document.querySelectorAll('.az li')].filter(li => li.querySelector('.damaged'))"
                                ".map(li => li.querySelector('a').getAttribute('href'))")
        self.assertEqual(marked, ["long-story.html"])
        self.assertTrue(crawl.pages["long-story.html"]["lines"][0].startswith("common line 1"))
        result = subprocess.run([ARGS.ngdump, cut], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stderr), (0, warning % "common line 1 of the story"))
        json.loads(result.stdout)

    def test_output_folder(self):
        guide = build(self.folder, "SEARCH", SEARCH_SOURCE)
        site = os.path.join(self.folder, "site")
        make_site(guide, site)
        earlier = tree(site)
        self.assertIn(".ngdump-site", earlier)
        # The folder and its files as the user's umask makes any others, so that a web server may read them.
        mask = os.umask(0)
        os.umask(mask)
        self.assertEqual(os.stat(site).st_mode & 0o777, 0o777 & ~mask)
        self.assertEqual({os.stat(os.path.join(site, f)).st_mode & 0o777 for f in os.listdir(site)}, {0o666 & ~mask})
        self.assertIn("minisearch-LICENSE.txt", earlier)

        # A write that fails (a file size limit that the search library is over) leaves the site as it was and
        # nothing beside it.
        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (40000, 40000))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

        other = build(self.folder, "OTHER", SOURCE)
        result = ngdump_html(other, site, preexec_fn=limited)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, r"^ngdump: .*: cannot write %s/\S+: File too large\n$" % re.escape(site))
        self.assertEqual(tree(site), earlier)
        self.assertEqual(sorted(os.listdir(self.folder)), sorted(["site", "SEARCH.NG", "SEARCH.txt", "OTHER.NG",
                                                                  "OTHER.txt"]))
        # A full disk, where a file system of our own can be had.
        self.full_disk(guide, other)
        self.mount_point(guide, other)

        # A link placed in the site is not followed: its target stays, the site gets a file of its own.
        outside = os.path.join(self.folder, "outside.txt")
        with open(outside, "w") as f:
            f.write("the user's own file\n")
        os.remove(os.path.join(site, "index.html"))
        os.symlink(outside, os.path.join(site, "index.html"))
        os.remove(os.path.join(site, "style.css"))
        os.symlink(outside, os.path.join(site, "style.css"))
        make_site(other, site)
        with open(outside) as f:
            self.assertEqual(f.read(), "the user's own file\n")
        self.assertFalse(os.path.islink(os.path.join(site, "index.html")))
        self.assertFalse(os.path.islink(os.path.join(site, "style.css")))
        self.assertNotIn("long-story.html", os.listdir(site))  # the other guide's pages do not stay

        # A folder of the user's is refused unless --force, and then replaced.
        own = os.path.join(self.folder, "own")
        os.mkdir(own)
        with open(os.path.join(own, "index.html"), "w") as f:
            f.write("my page\n")
        result = ngdump_html(guide, own)
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertEqual(result.stderr, "ngdump: %s: %s holds files of its own and no site of ngdump (--force "
                         "replaces it)\n" % (guide, own))
        self.assertEqual(os.listdir(own), ["index.html"])
        make_site(guide, own, "--force")
        self.assertIn("long-story.html", os.listdir(own))
        # A site of an ngdump of before the marker file is known by its files and replaced; one more file of the
        # user's in it, and it is the user's.
        earlier = os.path.join(self.folder, "earlier")
        os.mkdir(earlier)
        for name in ("index.html", "style.css", "entry378.html", "entry912.html"):
            with open(os.path.join(earlier, name), "w") as f:
                f.write("old\n")
        with open(os.path.join(earlier, "notes.txt"), "w") as f:
            f.write("mine\n")
        self.assertEqual(ngdump_html(guide, earlier).returncode, 1)
        os.remove(os.path.join(earlier, "notes.txt"))
        make_site(guide, earlier)
        self.assertNotIn("entry378.html", os.listdir(earlier))
        self.assertIn("long-story.html", os.listdir(earlier))
        # An empty folder is taken as it is.
        empty = os.path.join(self.folder, "empty")
        os.mkdir(empty)
        result = subprocess.run([os.path.abspath(ARGS.ngdump), "--html", os.path.abspath(guide), "."], cwd=empty,
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertIn("a-z.html", os.listdir(empty))

    def full_disk(self, guide, other):
        """On a small tmpfs of a mount namespace of our own (unshare), a site that does not fit leaves the one that
        did as it was. Skipped where the kernel lets no user namespace be made."""
        unshare = mount_namespace("full-disk")
        if not unshare:
            return
        disk = os.path.join(self.folder, "disk")
        os.mkdir(disk)
        large = build(self.folder, "BIG", "title Big\nmenu Big\n" + "".join("item %d -> e%d\n" % (i, i) for i in range(40))
                      + "".join("long e%d\n%s" % (i, "line %s\n" % ("x" * 200) * 300) for i in range(40)))
        script = ('mount -t tmpfs -o size=600k none "$1" && "$2" --html "$3" "$1/site" && find "$1" -type f '
                  '-exec md5sum {} + | sort > "$5" && "$2" --html "$4" "$1/site"; echo "exit $?";'
                  ' find "$1" -type f -exec md5sum {} + | sort > "$6"; ls -a "$1"')
        before, after = os.path.join(self.folder, "before"), os.path.join(self.folder, "after")
        result = subprocess.run([unshare, "--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", disk,
                                 ARGS.ngdump, guide, large, before, after], capture_output=True, text=True)
        self.assertIn("exit 1", result.stdout, result.stderr)
        self.assertIn("No space left on device", result.stderr)
        self.assertEqual(result.stdout.split()[-3:], [".", "..", "site"])
        with open(before) as b, open(after) as a:
            self.assertEqual(a.read(), b.read())
        os.remove(before)
        os.remove(after)
        os.rmdir(disk)
        os.remove(large)
        os.remove(os.path.join(self.folder, "BIG.txt"))

    def mount_point(self, guide, other):
        """OUTDIR a mount point (a file system of its own, or a folder bound onto itself), which cannot be replaced:
        the site is written into it, and written anew there, as into any folder. Skipped as the full disk is."""
        unshare = mount_namespace("mount-point")
        if not unshare:
            return
        expected = os.path.join(self.folder, "expected")
        make_site(other, expected)
        for name, mount in (("tmpfs", 'mount -t tmpfs none "$1"'), ("bind", 'mount --bind "$1" "$1"')):
            point, copy = os.path.join(self.folder, "point"), os.path.join(self.folder, "copy")
            os.mkdir(point)
            os.mkdir(copy)
            script = (mount + ' && touch "$1/mine.txt" && { "$2" --html "$3" "$1"; echo "refused $?"; } && '
                      'rm "$1/mine.txt" && "$2" --html "$3" "$1" && touch "$1/stale.html" && "$2" --html "$4" "$1" '
                      '&& echo written && cp -a "$1/." "$5"')
            result = subprocess.run([unshare, "--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", point,
                                     ARGS.ngdump, guide, other, copy], capture_output=True, text=True)
            self.assertIn("refused 1", result.stdout, name + ": " + result.stderr)
            self.assertIn("holds files of its own and no site of ngdump", result.stderr, name)
            self.assertIn("written", result.stdout, name + ": " + result.stderr)
            self.assertEqual(tree(copy), tree(expected), name + ": the other guide's site alone, nothing else")
            shutil.rmtree(point)
            shutil.rmtree(copy)
        shutil.rmtree(expected)
        # A mount point that may not be written: the message names it and says why.
        point = os.path.join(self.folder, "point")
        os.mkdir(point)
        result = subprocess.run([unshare, "--user", "--map-root-user", "--mount", "sh", "-c",
                                 'mount -t tmpfs -o ro none "$1" && "$2" --html "$3" "$1"', "sh", point, ARGS.ngdump,
                                 guide], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stderr), (1, "ngdump: %s: cannot write into the folder %s: "
                                                                "Read-only file system\n" % (guide, point)))
        os.rmdir(point)

    def test_options(self):
        guide = build(self.folder, "SITE", SOURCE)
        style = os.path.join(self.folder, "mine.css")
        with open(style, "w") as f:
            f.write("main { background: rgb(1, 2, 3); }\n")
        site = os.path.join(self.folder, "site")
        make_site(guide, site, "--css", style, "--lang", "de-CH")
        with browser.Browser(ARGS.chromium) as b:
            b.open("file://" + os.path.join(site, "text.html"))
            self.assertEqual(b.evaluate("document.documentElement.lang"), "de-CH")
            self.assertEqual(b.evaluate("getComputedStyle(document.querySelector('main')).backgroundColor"),
                             "rgb(1, 2, 3)")
            self.assertEqual(b.evaluate("[...document.querySelectorAll('link[rel=stylesheet]')].map(l => "
                                        "l.href.split('/').pop())"), ["style.css", "print.css", "user.css"])
        # (arguments, exit code, what standard error starts with)
        cases = [
            (["--lang", 'en"><script>', guide, site], 2, "ngdump: --lang en\"><script> is not a language tag"),
            (["--lang", "", guide, site], 2, "ngdump: --lang  is not a language tag"),
            (["--lang", "toolongsubtag", guide, site], 2, "ngdump: --lang toolongsubtag is not a language tag"),
            (["--lang", "1en", guide, site], 2, "ngdump: --lang 1en is not a language tag"),
            (["--css", os.path.join(self.folder, "missing.css"), guide, site], 1,
             "ngdump: %s: cannot read the style sheet" % guide),
            ([guide], 2, "ngdump: --html needs an OUTDIR after GUIDE.NG; try --help\n"),
            (["--lang"], 2, "ngdump: --lang needs a value; try --help\n"),
        ]
        before = tree(site)
        for arguments, code, message in cases:
            with self.subTest(arguments=arguments):
                result = subprocess.run([ARGS.ngdump, "--html", *arguments], capture_output=True, text=True)
                self.assertEqual((result.returncode, result.stdout), (code, ""))
                self.assertTrue(result.stderr.startswith(message), result.stderr)
        self.assertEqual(tree(site), before)
        result = subprocess.run([ARGS.ngdump, "--force", guide], capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)

    def test_failures(self):
        not_a_guide = os.path.join(self.folder, "NOTE.NG")
        with open(not_a_guide, "w") as f:
            f.write("not a guide")
        blocker = os.path.join(self.folder, "file")
        with open(blocker, "w") as f:
            f.write("")
        link = os.path.join(self.folder, "link")
        os.mkdir(os.path.join(self.folder, "target"))
        os.symlink("target", link)
        # (guide, folder, the message after "ngdump: GUIDE: ")
        cases = [
            (not_a_guide, os.path.join(self.folder, "out"), "not a guide file"),
            (ARGS.guide, os.path.join(blocker, "out"),
             "cannot make the folder " + os.path.join(blocker, "out") + ": Not a directory"),
            (ARGS.guide, blocker, blocker + " is not a folder"),
            (ARGS.guide, link, link + " is a symbolic link: give the folder it leads to"),
        ]
        # A folder of the user's in one the user may not write (root may write anywhere, so only for others).
        locked = os.path.join(self.folder, "locked")
        if os.geteuid() != 0:
            os.makedirs(os.path.join(locked, "site"))
            os.chmod(locked, 0o555)
            cases.append((ARGS.guide, os.path.join(locked, "site"), "cannot make the folder %s (the new site is made "
                          "beside it, in %s): Permission denied" % (os.path.join(locked, "site"), locked)))
        for guide, folder, message in cases:
            with self.subTest(message=message):
                result = ngdump_html(guide, folder)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertEqual(result.stderr, "ngdump: %s: %s\n" % (guide, message))
        if os.geteuid() != 0:
            self.assertEqual(os.listdir(locked), ["site"])
            os.chmod(locked, 0o755)
            shutil.rmtree(locked)
        self.assertEqual(sorted(os.listdir(self.folder)), ["NOTE.NG", "file", "link", "target"])
        self.assertEqual(os.listdir(os.path.join(self.folder, "target")), [])

    def test_manual(self):
        crawl, data = self.check_site(ARGS.guide)
        longest = max((e for e in data["entries"] if e["kind"] == "long" and e["seeAlso"]),
                      key=lambda e: len(e["lines"]))
        site = os.path.join(self.folder, "site")
        shot = os.path.join(ARGS.screenshot_dir or self.folder, "guide-page.png")
        with browser.Browser(ARGS.chromium) as b:
            b.open("file://" + os.path.join(site, crawl.entry_pages()[longest["position"]]))
            box = b.evaluate("(() => { const r = document.querySelector('main').getBoundingClientRect();"
                             " return [Math.ceil(r.right), Math.ceil(r.bottom)]; })()")
            size = (box[0] + 8, box[1] + 8)
            b.screenshot(shot, *size)
            if ARGS.screenshot_dir:
                b.open("file://" + os.path.join(site, "index.html"))
                b.press("/", "Slash", 191)
                b.type("swap")
                b.wait_for("document.querySelectorAll('form.search .results a').length >= 2")
                b.screenshot(os.path.join(ARGS.screenshot_dir, "site-search.png"), size[0], 460)
            # A line of a list that an address (a search result's) leads to is marked as a text's line is.
            short = next(e for e in data["entries"] if e["kind"] == "short" and len(e["lines"]) > 1)
            b.open("file://" + os.path.join(site, crawl.entry_pages()[short["position"]]) + "#L2")
            marked = "getComputedStyle(document.getElementById('%s')).backgroundColor"
            self.assertEqual([b.evaluate(marked % "L1"), b.evaluate(marked % "L2")],
                             ["rgba(0, 0, 0, 0)", "rgb(170, 85, 0)"])
        with open(shot, "rb") as f:
            header = f.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", header[16:24]), size)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("--ngbuild", "--ngdump", "--chromium", "--guide"):
        parser.add_argument(option, required=True)
    parser.add_argument("--screenshot-dir", help="where to write guide-page.png, site-search.png and site-phone.png")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
