// Parsing a guide source: directives, escapes, packed spaces, references and numbers.
#include "guide/compiler/source_model.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace guide_compiler {

// Splits the source into lines and applies each directive to the Guide model. Parse passes keyword
// and argument to Parser::Directive, which adds to the newest menu or entry, so the order of the
// source lines decides what belongs where. Helpers throw Failure without a line number; Parse
// catches the first, adds the number and stops. Labels in targets stay text here, because an entry
// may be defined after the lines that name it. Each Target copies currentLine when it is created,
// so a later Resolve can still report its line.
unsigned currentLine = 0;

namespace {

// The casts to unsigned char matter for bytes from 0x80 up, since isspace is undefined for
// negative values.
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
        // Tested before the hex form, so a doubled backslash followed by x41 stays the text \x41
        // and does not become the letter A.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && HexDigit(s[i + 2]) >= 0 &&
                   HexDigit(s[i + 3]) >= 0) {
            char byte = char(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
            if (byte == 0) throw Failure{"\\x00 cannot be stored: texts end at a NUL byte"};
            out += byte;
            // With the loop's own step this passes all four characters of the escape: \x41 gives 4
            // * 16 + 1 = 65.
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
        // The cap keeps the length within one byte: 300 spaces become a run of 255 and one of 45.
        size_t run = 0;
        while (i + run < s.size() && s[i + run] == ' ' && run < 255) ++run;
        // One or two spaces stay as they are, as the two-byte code would save nothing.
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

// Yields one of three forms: "none" keeps the default position -1, "@N" sets a position, and other
// text becomes a label. Resolve tells them apart by whether the label is empty.
Target ParseTarget(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) throw Failure{"missing target"};
    Target target;
    if (t == "none") return target;
    if (t[0] == '@') {
        // strtoll sets errno on overflow but does not clear it on success, so an old value would
        // look like a failure.
        errno = 0;
        char* end = nullptr;
        long long value = std::strtoll(t.c_str() + 1, &end, 10);
        // The size test catches a lone "@", where strtoll reads nothing yet stops at the end of
        // the text.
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
    // Taking the last arrow lets the text contain one: "A -> B -> x" has the text "A -> B" and the
    // target x.
    size_t arrow = argument.rfind(" -> ");
    if (arrow == std::string::npos) throw Failure{"expected 'TEXT -> TARGET'"};
    std::string text = Unescape(argument.substr(0, arrow));
    // Packing follows unescaping, so spaces written as \x20 count towards a run too.
    return Reference{packSpaces ? PackSpaces(text) : text, ParseTarget(argument.substr(arrow + 4))};
}

unsigned ParseNumber(const std::string& text, unsigned low, unsigned high) {
    std::string t = Trim(text);
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(t.c_str(), &end, 10);
    // The digit test rejects signs, because strtoul accepts "-1" and wraps it to a huge value.
    if (t.empty() || *end != 0 || errno != 0 || !std::isdigit(static_cast<unsigned char>(t[0])) || value < low ||
        value > high)
        throw Failure{"expected a number from " + std::to_string(low) + " to " + std::to_string(high)};
    return unsigned(value);
}

class Parser {
public:
    explicit Parser(Guide& guide) : guide_(guide) {}

    // A directive may have changed the guide before it throws, so after a failure the guide is not
    // fit for use.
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
            // Affects only the lines that follow, since the flag is read as each line is parsed.
            guide_.packSpaces = true;
        } else if (keyword == "menu") {
            guide_.menus.push_back(Menu{Unescape(argument), {}, 0});
            // From here entry directives are refused until the next short or long starts an entry.
            inMenu_ = true;
        } else if (keyword == "item") {
            if (!inMenu_) throw Failure{"'item' outside a menu"};
            guide_.menus.back().items.push_back(ParseReference(argument, false));
        } else if (keyword == "short" || keyword == "long") {
            StartEntry(Trim(argument), keyword == "long");
        } else if (keyword == "line") {
            Entry& e = CurrentEntry(keyword);
            if (e.isLong) {
                std::string text = Unescape(argument);
                // In a long entry an arrow is ordinary text, and the line gets the default target
                // of -1.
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
            size_t space = a.find_first_of(" \t");
            e.parentTarget = ParseTarget(a.substr(0, space));
            // Source lines count from 1 and the model from 0: "parent intro 3" stores 2, and no
            // number stores -1.
            e.parentLineGiven = space == std::string::npos ? -1 : int32_t(ParseNumber(a.substr(space), 1, 65535)) - 1;
        } else if (keyword == "menuitem") {
            Entry& e = CurrentEntry(keyword);
            std::string a = Trim(argument);
            size_t space = a.find_first_of(" \t");
            if (space == std::string::npos) throw Failure{"expected 'menuitem MENU ITEM'"};
            // Subtracting before the cast makes the full range fit 16 bits: 65536 is stored as
            // 65535.
            uint16_t menu = uint16_t(ParseNumber(a.substr(0, space), 1, 65536) - 1);
            uint16_t item = uint16_t(ParseNumber(a.substr(space), 1, 65536) - 1);
            e.menuItemGiven = std::make_pair(menu, item);
        } else {
            throw Failure{"unknown directive '" + keyword + "'"};
        }
    }

private:
    void StartEntry(const std::string& label, bool isLong) {
        // "none" and a leading "@" are refused because ParseTarget gives them another meaning, so
        // no target could name such an entry.
        if (label.empty() || label == "none" || label[0] == '@' || label.find_first_of(" \t") != std::string::npos)
            throw Failure{"bad entry label '" + label + "'"};
        if (guide_.labels.count(label)) throw Failure{"label '" + label + "' defined twice"};
        // Taken before the push, the size is the new entry's index. An index stays valid when the
        // vector grows, which a pointer would not.
        guide_.labels[label] = guide_.entries.size();
        Entry e;
        e.label = label;
        e.isLong = isLong;
        guide_.entries.push_back(e);
        inMenu_ = false;
    }

    // The reference holds only until the next entry is added, so callers use it within one
    // directive.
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

}  // namespace

// Leaves `error` untouched on success; BuildGuide passes an empty string and tests whether it is
// still empty.
void Parse(const std::string& source, Guide& guide, std::string& error) {
    Parser parser(guide);
    size_t start = 0;
    // With <=, a source that ends in a newline gives one more empty line, which is skipped. The
    // last line sets start to size + 1, which ends the loop.
    for (unsigned lineNumber = 1; start <= source.size(); ++lineNumber) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        // Must be set before Directive runs, as the targets created there copy it.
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
        // Drops just one separator, so further spaces belong to the argument and keep a text
        // line's indentation.
        std::string argument = keywordEnd < line.size() ? line.substr(keywordEnd + 1) : std::string();
        try {
            parser.Directive(keyword, argument);
        } catch (const Failure& f) {
            error = "line " + std::to_string(lineNumber) + ": " + f.message;
            return;
        }
    }
}

}  // namespace guide_compiler
