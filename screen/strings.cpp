// String operations on length-prefixed texts.
#include "screen/strings.h"

namespace {

// Builds padded, centred, repeated and upper-cased copies of length-prefixed texts, and trims or
// upper-cases in place. The copies are filled through Append and AppendText, which stop at 255
// characters, the most a length byte can hold. PadRight and Centre differ just in the number of
// leading spaces they ask Fit for.
void Append(Text& text, char c, unsigned count) {
    while (count-- > 0 && text.length < 255) text.chars[text.length++] = c;
}

void AppendText(Text& text, TextRef source, unsigned count) {
    for (unsigned i = 0; i < count && text.length < 255; ++i) text.chars[text.length++] = source[uint8_t(i)];
}

// The text cut to `width`, with `before` spaces in front and spaces after it up to `width` characters.
Text Fit(TextRef text, uint8_t width, unsigned before) {
    Text result;
    result.length = 0;
    if (width == 0) {
        AppendText(result, text, text.Length());
        return result;
    }
    if (text.Length() >= width) before = 0;
    Append(result, ' ', before);
    AppendText(result, text, text.Length() < width ? text.Length() : width);
    // The result is at most width long here, so the difference cannot drop below zero. Centring 3
    // characters in 10 gives 3 spaces, the text, then 4 spaces.
    Append(result, ' ', width - result.length);
    return result;
}

}  // namespace

Text Replicate(char c, uint8_t count) {
    Text result;
    result.length = 0;
    Append(result, c, count);
    return result;
}

Text PadRight(TextRef text, uint8_t width) { return Fit(text, width, 0); }

Text Centre(TextRef text, uint8_t width) {
    return Fit(text, width, text.Length() < width ? (width - text.Length()) / 2 : 0);
}

void TrimText(uint8_t* lengthPrefixed) {
    uint8_t length = lengthPrefixed[0];
    uint8_t* chars = lengthPrefixed + 1;
    while (length > 0 && chars[length - 1] == ' ') --length;
    uint8_t lead = 0;
    while (lead < length && chars[lead] == ' ') ++lead;
    // Copying forwards works in place because each character moves towards the front or stays.
    for (uint8_t i = lead; i < length; ++i) chars[i - lead] = chars[i];
    lengthPrefixed[0] = uint8_t(length - lead);
}

void UpCaseText(uint8_t* lengthPrefixed) {
    for (unsigned i = 1; i <= lengthPrefixed[0]; ++i) lengthPrefixed[i] = uint8_t(Upper(char(lengthPrefixed[i])));
}

Text UpperCase(TextRef text) {
    // Width 0 asks Fit for a plain copy.
    Text result = PadRight(text, 0);
    UpCaseText(&result.length);
    return result;
}
