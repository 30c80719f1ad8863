// Laying out and encoding a linked guide: record sizes and positions, the header, every record.
#include "guide/compiler/source_model.h"

namespace guide_compiler {

namespace {

size_t TextBytes(const std::vector<Reference>& refs) {
    size_t n = 0;
    for (const Reference& r : refs) n += r.text.size() + 1;
    return n;
}

// Must match byte for byte what Write puts behind a menu's record header, as Layout derives all
// later positions from it. A menu "Go" with the one item "Run" has n = 2 and takes 4 + 16 + 3 + 4
// = 27 bytes.
size_t MenuDataSize(const Menu& m) {
    size_t n = m.items.size() + 1;  // stored count
    return 4 * (n - 1) + 8 * n + m.title.size() + 1 + TextBytes(m.items);
}

size_t EntryDataSize(const Entry& e) {
    // Six bytes a line are the zero word and the 32-bit target that Write stores ahead of the
    // texts.
    if (!e.isLong) return 6 * e.lines.size() + TextBytes(e.lines);
    size_t n = TextBytes(e.lines);
    // The see-also block has a count word, four bytes per target and the texts. Without references
    // even the count is left out, and Write tests the same condition.
    if (!e.seeAlso.empty()) n += 2 + 4 * e.seeAlso.size() + TextBytes(e.seeAlso);
    return n;
}

void CheckRecordSize(size_t size, const std::string& what) {
    if (size > 0xFFFF) throw Failure{what + " is larger than 65535 bytes"};
}

// A long entry's size word is not read by the viewer, which finds the see-also block behind the lines themselves; a
// long entry larger than the word can say stores 65535 there.
uint16_t SizeWord(size_t size) { return uint16_t(size > 0xFFFF ? 0xFFFF : size); }

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    // Bytes from HeaderSize on are stored XORed with 0x1A, the header plain. The vector's size
    // serves as the file offset, so the header must be in place before the first call.
    void Byte(uint8_t b) { out_.push_back(out_.size() >= HeaderSize ? uint8_t(b ^ 0x1A) : b); }
    void Word(uint16_t w) {
        Byte(uint8_t(w));
        Byte(uint8_t(w >> 8));
    }
    void Long(int32_t l) {
        Word(uint16_t(uint32_t(l)));
        Word(uint16_t(uint32_t(l) >> 16));
    }
    void Text(const std::string& s) {
        for (char c : s) Byte(uint8_t(c));
        Byte(0);
    }
    // Writes exactly RecordHeaderSize bytes: seven words and three longs, 14 + 12 = 26. Layout
    // counts on that sum. A line of -1 is stored as 0xFFFF.
    void RecordHeader(uint16_t type, size_t size, size_t count, uint16_t flag, const Parent& p, int32_t previous,
                      int32_t next) {
        Word(type);
        Word(SizeWord(size));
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

// Relies on the length limits set in parsing. A title of 39 bytes fills offsets 8 to 46 and leaves
// the zero at 47; the fifth credit line starts at 312 and its room ends with the header at 378.
void WriteHeader(const Guide& g, std::vector<uint8_t>& out) {
    out.assign(HeaderSize, 0);
    out[0] = 'N';
    out[1] = 'G';
    out[6] = uint8_t(g.menuCountGiven ? *g.menuCountGiven : g.menus.size());
    for (size_t i = 0; i < g.title.size(); ++i) out[8 + i] = uint8_t(g.title[i]);
    for (size_t c = 0; c < g.credits.size(); ++c)
        for (size_t i = 0; i < g.credits[c].size(); ++i) out[48 + 66 * c + i] = uint8_t(g.credits[c][i]);
}

}  // namespace

// Fixes all positions before anything is encoded, because a record may point to one further on. It
// has to run before linking, which copies these positions into parents and chains.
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
        // Only short entries are held to 65535 bytes, since SizeWord caps the stored size of a
        // long one. The line and see-also counts must fit a word in both kinds.
        if (!e.isLong) CheckRecordSize(size, "entry '" + e.label + "'");
        if (e.lines.size() > 0xFFFF || e.seeAlso.size() > 0xFFFF) throw Failure{"entry '" + e.label + "' is too long"};
        position += RecordHeaderSize + size;
    }
    // Positions only grow, so testing the final sum also covers the narrowing casts made in the
    // loops.
    if (position > INT32_MAX) throw Failure{"guide too large"};
}

// Needs Layout for the positions and LinkParents for the parent that is dereferenced in every
// entry. Records must follow in Layout's order, menus first. An unknown label makes Resolve throw
// with out partly written, and BuildGuide then clears it.
void Write(const Guide& g, std::vector<uint8_t>& out) {
    WriteHeader(g, out);
    Writer w(out);
    for (const Menu& m : g.menus) {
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
            // The texts follow after all the targets and in the same order, so the first text
            // belongs to the first target.
            for (const Reference& r : e.lines) w.Text(r.text);
        } else {
            // The flag is 1 exactly when a see-also block follows the lines.
            w.RecordHeader(1, EntryDataSize(e), e.lines.size(), e.seeAlso.empty() ? 0 : 1, *e.parent,
                           e.previousPosition, e.nextPosition);
            for (const Reference& r : e.lines) w.Text(r.text);
            if (!e.seeAlso.empty()) {
                w.Word(uint16_t(e.seeAlso.size()));
                for (const Reference& r : e.seeAlso) w.Long(Resolve(g, r.target));
                for (const Reference& r : e.seeAlso) w.Text(r.text);
            }
        }
    }
}

}  // namespace guide_compiler
