// Guide source compiler: parses the source, links labels, fills parent and chain fields, lays out and encodes.
#include "programs/ngbuild/guide_source.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <optional>

namespace {

// Turns guide source text into the bytes of a guide file, in passes over one in-memory model.
// Parse fills a Guide line by line, keeping targets as labels or raw positions. Layout then gives
// each menu and entry its file position from sizes alone, LinkParents and LinkChains fill the
// fields that depend on those positions, and Write encodes the records in the same order. Resolve
// relies on that sequence, as an entry's position is only set once Layout has run. Faults in the
// source travel as thrown Failure values and end up as the error text of the result.
constexpr size_t HeaderSize = 378;
// Must equal what Writer::RecordHeader emits: seven words and three longs, 14 + 12 = 26. Layout
// adds it to each record's data size, so a mismatch would shift every later position.
constexpr size_t RecordHeaderSize = 26;
constexpr size_t TitleRoom = 39;   // offset 8 up to the first credit at 48, NUL included
constexpr size_t CreditRoom = 65;  // 66 bytes per credit line, NUL included
// The credits close the header: 48 + 5 * 66 = 378, which is HeaderSize.
constexpr unsigned CreditCount = 5;

// Parse sets this before each directive and a Target copies it when built, so Resolve can still
// name the right line when a label turns out to be unknown long after parsing.
unsigned currentLine = 0;  // source line being parsed, for messages about targets

// Either a label to look up or a fixed position. The default value, no label and -1, is what
// "none" parses to and means no target.
struct Target {
    std::string label;  // empty: position is given directly
    int32_t position = -1;
    unsigned sourceLine = currentLine;
};

struct Reference {
    std::string text;  // bytes as stored
    Target target;
};

// The defaults describe an entry with no parent entry and no parent line, under the first item of
// the first menu. LinkParents gives exactly this to entries that start a tree.
struct Parent {
    int32_t position = -1;
    int32_t line = -1;  // counted from 0
    uint16_t menu = 0;  // counted from 0
    uint16_t item = 0;
};

struct Entry {
    std::string label;
    bool isLong = false;
    std::vector<Reference> lines;  // long entries use only the texts
    std::vector<Reference> seeAlso;
    // An absent value lets linking derive the field, while a present one holding "none" forces it
    // to -1.
    std::optional<Target> previous, next, parentTarget;
    int32_t parentLineGiven = -1;
    std::optional<std::pair<uint16_t, uint16_t>> menuItemGiven;
    // Filled by linking.
    int32_t position = 0;
    // Empty until LinkParents reaches the entry, which doubles as its visited mark. Each entry has
    // a value afterwards, and LinkChains and Write dereference it without a check.
    std::optional<Parent> parent;
    int32_t previousPosition = -1, nextPosition = -1;
};

struct Menu {
    std::string title;
    std::vector<Reference> items;
    int32_t position = 0;
};

struct Guide {
    std::string title;
    std::vector<std::string> credits;
    std::optional<unsigned> menuCountGiven;
    bool packSpaces = false;
    std::vector<Menu> menus;
    std::vector<Entry> entries;
    // Label to index in entries. An index stays right while the vector grows, where a pointer
    // would not.
    std::map<std::string, size_t> labels;
};

struct Failure {
    std::string message;
};

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Backslash escapes: "\\" is one backslash, "\xHH" the byte HH; any other backslash stands for itself.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && HexDigit(s[i + 2]) >= 0 &&
                   HexDigit(s[i + 3]) >= 0) {
            char byte = char(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
            if (byte == 0) throw Failure{"\\x00 cannot be stored: texts end at a NUL byte"};
            out += byte;
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Runs of three or more spaces become 0xFF and the run length (at most 255 per run).
std::string PackSpaces(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        size_t run = 0;
        while (i + run < s.size() && s[i + run] == ' ' && run < 255) ++run;
        if (run >= 3) {
            out += char(0xFF);
            out += char(run);
            i += run;
        } else if (run > 0) {
            out.append(run, ' ');
            i += run;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Accepts "none", "@" with a decimal position, or a label. Whether a label exists is not checked
// here, because it may be defined further down; Resolve finds that out later.
Target ParseTarget(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) throw Failure{"missing target"};
    Target target;
    if (t == "none") return target;
    if (t[0] == '@') {
        errno = 0;
        char* end = nullptr;
        // For a lone "@" strtoll stops at the terminating NUL just as it does after a good number,
        // so the size test is what rejects it. The explicit range test is needed because long long
        // is wider than the stored 32 bits.
        long long value = std::strtoll(t.c_str() + 1, &end, 10);
        if (t.size() == 1 || *end != 0 || errno != 0 || value < INT32_MIN || value > INT32_MAX)
            throw Failure{"bad position '" + t + "'"};
        target.position = int32_t(value);
        return target;
    }
    target.label = t;
    return target;
}

// "TEXT -> TARGET", split at the last " -> ".
Reference ParseReference(const std::string& argument, bool packSpaces) {
    // Taking the last arrow lets the text hold arrows itself: "A -> B -> intro" has the text "A ->
    // B" and the target intro. Blanks before the arrow beyond the one in the separator stay part
    // of the text.
    size_t arrow = argument.rfind(" -> ");
    if (arrow == std::string::npos) throw Failure{"expected 'TEXT -> TARGET'"};
    std::string text = Unescape(argument.substr(0, arrow));
    return Reference{packSpaces ? PackSpaces(text) : text, ParseTarget(argument.substr(arrow + 4))};
}

unsigned ParseNumber(const std::string& text, unsigned low, unsigned high) {
    std::string t = Trim(text);
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(t.c_str(), &end, 10);
    // strtoul accepts a leading minus sign and wraps the value, so the first character must be a
    // digit. Both bounds are inclusive.
    if (t.empty() || *end != 0 || errno != 0 || !std::isdigit(static_cast<unsigned char>(t[0])) ||
        value < low || value > high)
        throw Failure{"expected a number from " + std::to_string(low) + " to " + std::to_string(high)};
    return unsigned(value);
}

class Parser {
public:
    explicit Parser(Guide& guide) : guide_(guide) {}

    // Applies one source line to the guide. Order counts: item needs an open menu, the entry
    // directives act on the entry started last, and packspaces affects only the lines that follow
    // it. Errors are thrown without a line number, which Parse adds.
    void Directive(const std::string& keyword, const std::string& argument) {
        if (keyword == "title") {
            guide_.title = Unescape(argument);
            if (guide_.title.size() > TitleRoom) throw Failure{"title longer than 39 bytes"};
        } else if (keyword == "credit") {
            if (guide_.credits.size() == CreditCount) throw Failure{"more than 5 credit lines"};
            guide_.credits.push_back(Unescape(argument));
            if (guide_.credits.back().size() > CreditRoom) throw Failure{"credit line longer than 65 bytes"};
        } else if (keyword == "menucount") {
            guide_.menuCountGiven = ParseNumber(argument, 0, 255);
        } else if (keyword == "packspaces") {
            guide_.packSpaces = true;
        } else if (keyword == "menu") {
            guide_.menus.push_back(Menu{Unescape(argument), {}, 0});
            inMenu_ = true;
        } else if (keyword == "item") {
            if (!inMenu_) throw Failure{"'item' outside a menu"};
            // Item texts, like see-also texts, are stored unpacked even when packspaces is on.
            guide_.menus.back().items.push_back(ParseReference(argument, false));
        } else if (keyword == "short" || keyword == "long") {
            StartEntry(Trim(argument), keyword == "long");
        } else if (keyword == "line") {
            Entry& e = CurrentEntry(keyword);
            if (e.isLong) {
                std::string text = Unescape(argument);
                // A line of a long entry has no target, so an arrow in it is ordinary text and the
                // whole argument is kept.
                e.lines.push_back(Reference{guide_.packSpaces ? PackSpaces(text) : text, Target{}});
            } else {
                e.lines.push_back(ParseReference(argument, guide_.packSpaces));
            }
        } else if (keyword == "see") {
            LongEntry(keyword).seeAlso.push_back(ParseReference(argument, false));
        } else if (keyword == "previous") {
            LongEntry(keyword).previous = ParseTarget(argument);
        } else if (keyword == "next") {
            LongEntry(keyword).next = ParseTarget(argument);
        } else if (keyword == "parent") {
            Entry& e = CurrentEntry(keyword);
            std::string a = Trim(argument);
            // Splitting at the first blank works because StartEntry refuses labels that contain
            // blanks. Without a blank, substr takes the whole string and the parent line stays -1.
            size_t space = a.find_first_of(" \t");
            e.parentTarget = ParseTarget(a.substr(0, space));
            e.parentLineGiven = space == std::string::npos ? -1 : int32_t(ParseNumber(a.substr(space), 1, 65535)) - 1;
        } else if (keyword == "menuitem") {
            Entry& e = CurrentEntry(keyword);
            std::string a = Trim(argument);
            size_t space = a.find_first_of(" \t");
            if (space == std::string::npos) throw Failure{"expected 'menuitem MENU ITEM'"};
            // The subtraction comes before the narrowing, so 65536 is accepted and becomes 65535
            // rather than wrapping to 0.
            uint16_t menu = uint16_t(ParseNumber(a.substr(0, space), 1, 65536) - 1);
            uint16_t item = uint16_t(ParseNumber(a.substr(space), 1, 65536) - 1);
            e.menuItemGiven = std::make_pair(menu, item);
        } else {
            throw Failure{"unknown directive '" + keyword + "'"};
        }
    }

private:
    // Refuses labels that ParseTarget would read as something else: "none" and anything starting
    // with "@". The label is registered before the push, so the current size is the index the new
    // entry will get.
    void StartEntry(const std::string& label, bool isLong) {
        if (label.empty() || label == "none" || label[0] == '@' || label.find_first_of(" \t") != std::string::npos)
            throw Failure{"bad entry label '" + label + "'"};
        if (guide_.labels.count(label)) throw Failure{"label '" + label + "' defined twice"};
        guide_.labels[label] = guide_.entries.size();
        Entry e;
        e.label = label;
        e.isLong = isLong;
        guide_.entries.push_back(e);
        inMenu_ = false;
    }

    // The returned reference points into the entries vector and is valid only until the next entry
    // is added, so it is used within one directive and not kept.
    Entry& CurrentEntry(const std::string& keyword) {
        if (inMenu_ || guide_.entries.empty()) throw Failure{"'" + keyword + "' outside an entry"};
        return guide_.entries.back();
    }

    Entry& LongEntry(const std::string& keyword) {
        Entry& e = CurrentEntry(keyword);
        if (!e.isLong) throw Failure{"'" + keyword + "' belongs to a long entry"};
        return e;
    }

    Guide& guide_;
    bool inMenu_ = false;
};

// Stops at the first bad line and leaves its message in error, which stays untouched on success.
// Blank lines and lines whose first visible character is # are skipped but still counted.
void Parse(const std::string& source, Guide& guide, std::string& error) {
    Parser parser(guide);
    size_t start = 0;
    for (unsigned lineNumber = 1; start <= source.size(); ++lineNumber) {
        size_t end = source.find('\n', start);
        // A last line without a newline ends at the end of the source. The start then moves one
        // past the size, which ends the loop.
        if (end == std::string::npos) end = source.size();
        currentLine = lineNumber;
        std::string line = source.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t k = 0;
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        if (k == line.size() || line[k] == '#') continue;
        size_t keywordEnd = line.find_first_of(" \t", k);
        if (keywordEnd == std::string::npos) keywordEnd = line.size();
        std::string keyword = line.substr(k, keywordEnd - k);
        // Only the single blank after the keyword is dropped. Further blanks belong to the
        // argument, so an indented text line keeps its indentation.
        std::string argument = keywordEnd < line.size() ? line.substr(keywordEnd + 1) : std::string();
        try {
            parser.Directive(keyword, argument);
        } catch (const Failure& f) {
            error = "line " + std::to_string(lineNumber) + ": " + f.message;
            return;
        }
    }
}

// The extra byte per text is the NUL that Writer::Text appends.
size_t TextBytes(const std::vector<Reference>& refs) {
    size_t n = 0;
    for (const Reference& r : refs) n += r.text.size() + 1;
    return n;
}

// Must match byte for byte what Write emits after the record header. A menu titled "M" with items
// "A" and "B" has n = 3 and takes 4 * 2 + 8 * 3 + 2 + 4 = 38 bytes.
size_t MenuDataSize(const Menu& m) {
    size_t n = m.items.size() + 1;  // stored count
    return 4 * (n - 1) + 8 * n + m.title.size() + 1 + TextBytes(m.items);
}

// Must match Write as well. A short entry with the one line "Hi" takes 6 + 3 = 9 bytes: a word and
// a long for the target, then the text. The see-also block, with its count word, exists only when
// there are references.
size_t EntryDataSize(const Entry& e) {
    if (!e.isLong) return 6 * e.lines.size() + TextBytes(e.lines);
    size_t n = TextBytes(e.lines);
    if (!e.seeAlso.empty()) n += 2 + 4 * e.seeAlso.size() + TextBytes(e.seeAlso);
    return n;
}

void CheckRecordSize(size_t size, const std::string& what) {
    if (size > 0xFFFF) throw Failure{what + " is larger than 65535 bytes"};
}

// Valid only after Layout, as entry positions are 0 before it. A position given with "@" is
// returned as it is, even when no entry starts there.
int32_t Resolve(const Guide& g, const Target& t) {
    if (t.label.empty()) return t.position;
    auto found = g.labels.find(t.label);
    if (found == g.labels.end())
        throw Failure{"line " + std::to_string(t.sourceLine) + ": unknown label '" + t.label + "'"};
    return g.entries[found->second].position;
}

// Gives null for a position where no entry starts, such as -1.
const Entry* EntryAt(const Guide& g, const std::map<int32_t, size_t>& byPosition, int32_t position) {
    auto found = byPosition.find(position);
    return found == byPosition.end() ? nullptr : &g.entries[found->second];
}

// Parents: an entry reached from a menu item has no parent entry and names that item; one reached from a line of
// a short entry names that entry and line; a see-also target names the long entry that refers to it; an entry
// reached along previous/next links shares the parent of the entry that links to it. The first way found, in
// breadth-first order from the menus (or from the first entry when there are none), wins; explicit fields win.
void LinkParents(Guide& g) {
    std::map<int32_t, size_t> byPosition;
    // Positions are distinct because each record takes at least its 26 header bytes, so no entry
    // hides another in this map.
    for (size_t i = 0; i < g.entries.size(); ++i) byPosition[g.entries[i].position] = i;
    std::deque<size_t> queue;
    // Gives an entry its parent and queues it, but only the first time. This makes the first way
    // found win and ends the walk when entries refer to each other in a circle. Targets that hit
    // no entry are ignored.
    auto offer = [&](int32_t position, const Parent& p) {
        auto found = byPosition.find(position);
        if (found == byPosition.end() || g.entries[found->second].parent) return;
        g.entries[found->second].parent = p;
        queue.push_back(found->second);
    };
    for (size_t m = 0; m < g.menus.size(); ++m)
        for (size_t j = 0; j < g.menus[m].items.size(); ++j)
            offer(Resolve(g, g.menus[m].items[j].target), Parent{-1, -1, uint16_t(m), uint16_t(j)});
    if (g.menus.empty() && !g.entries.empty()) offer(g.entries[0].position, Parent{});
    for (;;) {
        while (!queue.empty()) {
            Entry& e = g.entries[queue.front()];
            queue.pop_front();
            Parent here = *e.parent;
            if (!e.isLong) {
                for (size_t i = 0; i < e.lines.size(); ++i)
                    offer(Resolve(g, e.lines[i].target), Parent{e.position, int32_t(i), here.menu, here.item});
            } else {
                for (const Reference& r : e.seeAlso) offer(Resolve(g, r.target), Parent{e.position, -1, here.menu, here.item});
                if (e.previous) offer(Resolve(g, *e.previous), here);
                if (e.next) offer(Resolve(g, *e.next), here);
            }
        }
        // Entries nobody leads to start a tree of their own.
        size_t i = 0;
        while (i < g.entries.size() && g.entries[i].parent) ++i;
        if (i == g.entries.size()) break;
        // This entry has no parent yet, so the offer takes hold and each round settles at least
        // one entry. That is why the outer loop ends.
        offer(g.entries[i].position, Parent{});
    }
    // Explicit values are applied after the walk, so they change only the entry that states them;
    // entries reached through it keep the derived menu and item. Without a line number, an
    // explicit parent also resets the derived line to -1.
    for (Entry& e : g.entries) {
        if (e.parentTarget) {
            e.parent->position = Resolve(g, *e.parentTarget);
            e.parent->line = e.parentLineGiven;
        }
        if (e.menuItemGiven) {
            e.parent->menu = e.menuItemGiven->first;
            e.parent->item = e.menuItemGiven->second;
        }
    }
}

// Previous/next: the long entries that a short entry's lines lead to, and whose parent it is, form a chain in line
// order. Explicit links win.
void LinkChains(Guide& g) {
    std::map<int32_t, size_t> byPosition;
    for (size_t i = 0; i < g.entries.size(); ++i) byPosition[g.entries[i].position] = i;
    for (Entry& s : g.entries) {
        if (s.isLong) continue;
        std::vector<Entry*> chain;
        for (const Reference& r : s.lines) {
            Entry* e = const_cast<Entry*>(EntryAt(g, byPosition, Resolve(g, r.target)));
            if (!e || !e->isLong || e->parent->position != s.position) continue;
            // Two lines may lead to the same entry, and only the first counts. Lines leading to A,
            // B, A give the chain A, B; adding A again would make it its own successor by way of
            // B.
            bool seen = false;
            for (Entry* c : chain) seen = seen || c == e;
            if (!seen) chain.push_back(e);
        }
        for (size_t i = 0; i < chain.size(); ++i) {
            if (i > 0) chain[i]->previousPosition = chain[i - 1]->position;
            if (i + 1 < chain.size()) chain[i]->nextPosition = chain[i + 1]->position;
        }
    }
    for (Entry& e : g.entries) {
        if (e.previous) e.previousPosition = Resolve(g, *e.previous);
        if (e.next) e.nextPosition = Resolve(g, *e.next);
    }
}

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    // Everything after the file header is stored XORed with 0x1A. The test uses the output size,
    // so WriteHeader must have filled all 378 bytes before the first call.
    void Byte(uint8_t b) { out_.push_back(out_.size() >= HeaderSize ? uint8_t(b ^ 0x1A) : b); }
    void Word(uint16_t w) {
        Byte(uint8_t(w));
        Byte(uint8_t(w >> 8));
    }
    // Low word first and low byte first in each word: 0x01020304 is written as 04 03 02 01. Going
    // through uint32_t keeps the bit pattern of -1, which becomes four FF bytes before the XOR.
    void Long(int32_t l) {
        Word(uint16_t(uint32_t(l)));
        Word(uint16_t(uint32_t(l) >> 16));
    }
    void Text(const std::string& s) {
        for (char c : s) Byte(uint8_t(c));
        Byte(0);
    }
    void RecordHeader(uint16_t type, size_t size, size_t count, uint16_t flag, const Parent& p, int32_t previous,
                      int32_t next) {
        Word(type);
        Word(uint16_t(size));
        Word(uint16_t(count));
        Word(flag);
        Word(uint16_t(int16_t(p.line)));
        Long(p.position);
        Word(p.menu);
        Word(p.item);
        Long(previous);
        Long(next);
    }

private:
    std::vector<uint8_t>& out_;
};

// Starts from zeros, so unused credit lines and the ends of the texts need no explicit NUL. The
// length checks made while parsing keep each copy inside its field.
void WriteHeader(const Guide& g, std::vector<uint8_t>& out) {
    out.assign(HeaderSize, 0);
    out[0] = 'N';
    out[1] = 'G';
    out[6] = uint8_t(g.menuCountGiven ? *g.menuCountGiven : g.menus.size());
    for (size_t i = 0; i < g.title.size(); ++i) out[8 + i] = uint8_t(g.title[i]);
    for (size_t c = 0; c < g.credits.size(); ++c)
        for (size_t i = 0; i < g.credits[c].size(); ++i) out[48 + 66 * c + i] = uint8_t(g.credits[c][i]);
}

// Uses only counts and text lengths, since targets have a fixed width and need not be known yet.
// The first record starts at 378; after a menu with 38 data bytes the next one starts at 378 + 26
// + 38 = 442.
void Layout(Guide& g) {
    if (g.menus.size() > 255 && !g.menuCountGiven) throw Failure{"more than 255 menus"};
    size_t position = HeaderSize;
    for (Menu& m : g.menus) {
        m.position = int32_t(position);
        size_t size = MenuDataSize(m);
        CheckRecordSize(size, "menu '" + m.title + "'");
        if (m.items.size() + 1 > 0xFFFF) throw Failure{"menu '" + m.title + "' has too many items"};
        position += RecordHeaderSize + size;
    }
    for (Entry& e : g.entries) {
        e.position = int32_t(position);
        size_t size = EntryDataSize(e);
        CheckRecordSize(size, "entry '" + e.label + "'");
        if (e.lines.size() > 0xFFFF || e.seeAlso.size() > 0xFFFF) throw Failure{"entry '" + e.label + "' is too long"};
        position += RecordHeaderSize + size;
    }
    // Positions only grow, so if the end fits into 31 bits, each position narrowed in the loops
    // above did too.
    if (position > INT32_MAX) throw Failure{"guide too large"};
}

// Walks menus and then entries exactly as Layout did; any other order would make the stored
// positions point at the wrong records.
void Write(const Guide& g, std::vector<uint8_t>& out) {
    WriteHeader(g, out);
    Writer w(out);
    for (const Menu& m : g.menus) {
        // The stored count is one more than the number of items, and the zero block below has 8
        // bytes for each of these n.
        size_t n = m.items.size() + 1;
        w.RecordHeader(2, MenuDataSize(m), n, 0, Parent{}, -1, -1);
        for (const Reference& r : m.items) w.Long(Resolve(g, r.target));
        for (size_t i = 0; i < 8 * n; ++i) w.Byte(0);
        w.Text(m.title);
        for (const Reference& r : m.items) w.Text(r.text);
    }
    for (const Entry& e : g.entries) {
        if (!e.isLong) {
            w.RecordHeader(0, EntryDataSize(e), e.lines.size(), 0, *e.parent, -1, -1);
            for (const Reference& r : e.lines) {
                w.Word(0);
                w.Long(Resolve(g, r.target));
            }
            for (const Reference& r : e.lines) w.Text(r.text);
        } else {
            w.RecordHeader(1, EntryDataSize(e), e.lines.size(), e.seeAlso.empty() ? 0 : 1, *e.parent,
                           e.previousPosition, e.nextPosition);
            for (const Reference& r : e.lines) w.Text(r.text);
            // The flag word in the record header is 1 exactly when this block follows the texts.
            if (!e.seeAlso.empty()) {
                w.Word(uint16_t(e.seeAlso.size()));
                for (const Reference& r : e.seeAlso) w.Long(Resolve(g, r.target));
                for (const Reference& r : e.seeAlso) w.Text(r.text);
            }
        }
    }
}

}  // namespace

BuiltGuide BuildGuide(const std::string& source) {
    BuiltGuide result;
    Guide g;
    Parse(source, g, result.error);
    if (!result.error.empty()) return result;
    try {
        Layout(g);
        LinkParents(g);
        LinkChains(g);
        // Checked after linking, so an unknown label is reported before a missing title.
        if (g.title.empty()) throw Failure{"no title (a guide without a title does not open)"};
        Write(g, result.bytes);
    } catch (const Failure& f) {
        result.error = f.message;
        result.bytes.clear();
        return result;
    }
    for (const Entry& e : g.entries) result.entries[e.label] = e.position;
    for (const Menu& m : g.menus) result.menus.push_back(m.position);
    result.ok = true;
    return result;
}
