// DOS file names on the simulated PC: the 8.3 directory form, the name DOS keeps, and wildcard matches.
#include "platform/host/dos_names.h"
#include <ctype.h>
#include <string.h>
#include <algorithm>

namespace SimulatedPc {

namespace {
bool ValidNameChar(char c) { return uint8_t(c) > ' ' && !strchr("\"*+,/:;<=>?[\\]|.", c); }
}  // namespace

// The 11-character directory form of a name ("X       NG "), or "" when it is no 8.3 name.
std::string DirectoryForm(const std::string& name, bool wildcards) {
    if (name == "." || name == "..") return (name + "          ").substr(0, 11);
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return "";
    std::string form;
    auto add = [&](const std::string& part, size_t width) {
        for (size_t i = 0; i < width; ++i) {
            char c = i < part.size() ? part[i] : ' ';
            if (wildcards && c == '*') {
                form.append(width - i, '?');
                return true;
            }
            if (c != ' ' && !(wildcards && c == '?') && !ValidNameChar(c)) return false;
            form += char(toupper(uint8_t(c)));
        }
        return true;
    };
    if (!add(base, 8) || !add(ext, 3)) return "";
    return form;
}

// A name as DOS keeps it: upper case, base cut to 8 and extension to 3 characters.
std::string ShortName(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, std::min<size_t>(dot, 8));
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1, 3);
    std::string result = ext.empty() ? base : base + "." + ext;
    for (char& c : result) c = char(toupper(uint8_t(c)));
    return result;
}

bool NameMatches(const std::string& form, const std::string& pattern) {
    for (size_t i = 0; i < 11; ++i) {
        if (pattern[i] != '?' && pattern[i] != form[i]) return false;
    }
    return true;
}

std::string UpperCase(std::string text) {
    for (char& c : text) c = char(toupper(uint8_t(c)));
    return text;
}

}  // namespace SimulatedPc
