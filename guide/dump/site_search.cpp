// The search index: every entry's title and shown lines as script literals.
#include "guide/dump/site_search.h"

#include <cstdio>

#include "guide/dump/cp437.h"
#include "guide/dump/html_text.h"

void AppendScriptString(std::string& out, const std::string& cp437) {
    out += '"';
    for (char c : cp437) {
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
        AppendScriptString(out, guide.entries[i].title);
        out += ']';
    }
    out += "],\n\"lines\": [";
    bool first = true;
    for (size_t i = 0; i < guide.entries.size(); ++i) {
        const std::vector<std::string>& lines = guide.entries[i].record.lines;
        for (size_t l = 0; l < lines.size(); ++l) {
            std::string text = TidyText(LineText(lines[l]));
            if (text.empty()) continue;
            out += first ? "\n[" : ",\n[";
            first = false;
            out += std::to_string(i) + ", " + std::to_string(l + 1) + ", ";
            AppendScriptString(out, text);
            out += ']';
        }
    }
    return out + "]};\n";
}
