// Code page 437 texts as HTML: the PC's glyphs in UTF-8 with markup characters escaped, and entry lines with their
// display codes interpreted as the viewer does, drawn as styled spans.
#pragma once
#include <string>

#include "platform/text.h"

// Every byte as its glyph; nothing is interpreted.
std::string HtmlOf(const std::string& cp437);
std::string PlainHtml(TextRef text);
// The characters an entry line shows: 0xFF runs as spaces, ^Cxx as the character, ^^ as a caret, other codes
// dropped. The whole kept line, where the viewer's window shows its first 78 cells.
std::string LineText(TextRef line);
// The line's characters as HTML, each run of one attribute in a span: the classes bold, underline and reverse for
// the viewer's colours of ^B, ^U and ^R, an inline colour style for an ^Axx attribute.
std::string LineHtml(TextRef line);
