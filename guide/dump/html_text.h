// Code page 437 texts as HTML: the PC's glyphs in UTF-8 with markup characters escaped, and entry lines with their
// display codes interpreted as the viewer does, drawn as styled spans.
#pragma once
#include <string>
#include <string_view>

// Every byte as its glyph; nothing is interpreted.
std::string HtmlOf(std::string_view cp437);
// The characters an entry line shows: 0xFF runs as spaces, ^Cxx as the character, ^^ as a caret, other codes
// dropped. The whole line, where the viewer's window shows its first 78 cells.
std::string LineText(std::string_view line);
// The line's characters as HTML, each run of one attribute in a span: the classes bold, underline and reverse for
// the viewer's colours of ^B, ^U and ^R, an inline colour style for an ^Axx attribute.
std::string LineHtml(std::string_view line);
