// The search index: every entry's title and shown lines as script literals, and MiniSearch's index of them.
#include "guide/dump/site_search.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <set>

#include "guide/entries.h"
#include "guide/dump/cp437.h"
#include "guide/dump/html_text.h"
#include "guide/dump/search_terms.h"

namespace {

// Turns a guide's entries into one script that assigns a search index to a window property.
// SearchIndexScript writes the pages and the shown lines through AppendScriptString and, in the
// same pass, gathers the lines as documents; the titles follow, and AppendMiniSearchIndex
// serialises them all. A document's number is its place in that vector, so lines must be gathered
// in the order they are written and titles only after the last line. The field values serve as
// MiniSearch's field ids and as indexes into the averages.
enum : int { TitleField = 0, TextField = 1 };

struct Document {
    int field;
    std::string text;  // code page 437
};

// to_chars gives the shortest digits that read back as the same double, whatever the locale. It
// writes no NUL, so the returned end pointer bounds the append.
void AppendDouble(std::string& out, double value) {
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// MiniSearch's serialised index (what its toJSON() gives, version 2) of the documents, numbered from 0 in their
// order: the same numbers, counts and averages, in the same arithmetic, as MiniSearch's own add() would make.
void AppendMiniSearchIndex(std::string& out, const std::vector<Document>& documents) {
    // Term, then field, then document number, to the count of occurrences; the ordered maps make
    // the output the same on each run.
    std::map<std::string, std::map<int, std::map<size_t, unsigned>>> terms;
    double average[2] = {0, 0};
    std::string ids, lengths;
    for (size_t id = 0; id < documents.size(); ++id) {
        const Document& document = documents[id];
        std::vector<std::u32string> pieces = SearchPieces(document.text);
        size_t unique = std::set<std::u32string>(pieces.begin(), pieces.end()).size();
        // The weight is the number of all documents so far, not of those with this field. Lines of
        // 3 and 5 unique pieces give a text average of 3, then 4; a title of 2 after them gives (0
        // * 2 + 2) / 3, about 0.67.
        average[document.field] = (average[document.field] * double(id) + double(unique)) / double(id + 1);
        std::string number = std::to_string(id);
        ids += (id ? ", \"" : "\"") + number + "\": " + number;
        // The array is indexed by field id, so a line of 5 unique pieces gives [null, 5] and a
        // title of 2 gives [2].
        lengths += (id ? ", \"" : "\"") + number + "\": [" + (document.field == TextField ? "null, " : "") +
                   std::to_string(unique) + "]";
        for (const std::u32string& piece : pieces) {
            std::string term = SearchTerm(piece);
            // A piece whose term is empty is left out of the index, though it has counted towards
            // the field's length.
            if (!term.empty()) ++terms[term][document.field][id];
        }
    }
    std::string count = std::to_string(documents.size());
    out += "{\"documentCount\": " + count + ", \"nextId\": " + count + ",\n\"documentIds\": {" + ids +
           "},\n\"fieldIds\": {\"title\": 0, \"text\": 1},\n\"fieldLength\": {" + lengths +
           "},\n\"averageFieldLength\": [";
    AppendDouble(out, average[TitleField]);
    out += ", ";
    AppendDouble(out, average[TextField]);
    out += "], \"storedFields\": {}, \"dirtCount\": 0, \"serializationVersion\": 2,\n\"index\": [";
    bool first = true;
    // A term found twice in line document 0 and nowhere else comes out as ["term", {"1": {"0":
    // 2}}].
    for (const auto& [term, fields] : terms) {
        out += first ? "\n[\"" : ",\n[\"";
        first = false;
        out += term + "\", {";
        bool firstField = true;
        for (const auto& [field, frequencies] : fields) {
            out += (firstField ? "\"" : ", \"") + std::to_string(field) + "\": {";
            firstField = false;
            bool firstDocument = true;
            for (const auto& [id, frequency] : frequencies) {
                out += (firstDocument ? "\"" : ", \"") + std::to_string(id) + "\": " + std::to_string(frequency);
                firstDocument = false;
            }
            out += '}';
        }
        out += "}]";
    }
    out += "]}";
}

}  // namespace

void AppendScriptString(std::string& out, const std::string& cp437) {
    out += '"';
    for (char c : cp437) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed.
        char32_t u = Cp437ToUnicode(uint8_t(c));
        if (u == '"' || u == '\\' || u < 0x20 || u == '<' || u == '>' || u == '&') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(u));
            out += escaped;
        } else {
            AppendUtf8(out, u);
        }
    }
    out += '"';
}

std::string SearchIndexScript(const SiteGuide& guide) {
    std::string out = "window.QuorvaSearchIndex = {\"pages\": [";
    for (size_t i = 0; i < guide.entries.size(); ++i) {
        out += i ? ",\n[" : "\n[";
        AppendScriptString(out, guide.entries[i].page);
        out += ", ";
        // As the results show it: a title made of a list line's columns keeps them apart.
        AppendScriptString(out, JoinColumns(guide.entries[i].titleColumns));
        out += ']';
    }
    out += "],\n\"lines\": [";
    std::vector<Document> documents;
    for (size_t i = 0; i < guide.entries.size(); ++i) {
        const WholeEntry& entry = guide.entries[i].record;
        for (size_t l = 0; l < entry.lines.size(); ++l) {
            // A list's line keeps its columns apart, as the list and a title show them; a text's line is tidied.
            std::string shown = LineText(entry.lines[l]);
            std::string text = entry.kind == ShortEntryKind ? JoinColumns(Columns(shown)) : TidyText(shown);
            // A blank line gets no document, but l still counts it, so the line numbers written
            // remain those of the entry.
            if (text.empty()) continue;
            out += documents.empty() ? "\n[" : ",\n[";
            out += std::to_string(i) + ", " + std::to_string(l + 1) + ", ";
            AppendScriptString(out, text);
            out += ']';
            documents.push_back({TextField, text});
        }
    }
    // With 3 shown lines and 2 entries, the titles become documents 3 and 4: subtracting the
    // number of lines gives the index in pages.
    for (const SiteEntry& entry : guide.entries) documents.push_back({TitleField, entry.title});
    out += "],\n\"index\": ";
    AppendMiniSearchIndex(out, documents);
    return out + "};\n";
}
