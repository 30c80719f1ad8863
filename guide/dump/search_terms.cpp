// Letters and digits of code page 437 (Unicode's classes L and N) and their lower case.
#include "guide/dump/search_terms.h"

#include <cstdint>

#include "guide/dump/cp437.h"

namespace {

bool IsWordCharacter(char32_t u) {
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
    if (u >= 0xC0 && u <= 0xFF) return u != 0xD7 && u != 0xF7;
    if (u >= 0x391 && u <= 0x3C9) return true;  // the Greek letters code page 437 has
    return u == 0xAA || u == 0xB2 || u == 0xB5 || u == 0xBA || u == 0xBC || u == 0xBD || u == 0x192 || u == 0x207F;
}

// Code page 437's capitals: A-Z, the accented Latin ones and Greek Gamma, Sigma, Phi, Theta and Omega.
char32_t LowerCase(char32_t u) {
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return u + 0x20;
    if (u >= 0x391 && u <= 0x3A9) return u + 0x20;
    return u;
}

}  // namespace

std::vector<std::u32string> SearchPieces(const std::string& cp437) {
    std::vector<std::u32string> pieces(1);
    bool inGap = false;
    for (char c : cp437) {
        char32_t u = Cp437ToUnicode(uint8_t(c));
        if (!IsWordCharacter(u)) {
            inGap = true;
            continue;
        }
        if (inGap) pieces.emplace_back();
        inGap = false;
        pieces.back() += u;
    }
    if (inGap) pieces.emplace_back();
    return pieces;
}

std::string SearchTerm(const std::u32string& piece) {
    std::string term;
    for (char32_t u : piece) AppendUtf8(term, LowerCase(u));
    return term;
}
