// The site's search index, written at conversion as a script (search-index.js) that sets
// window.QuorvaSearchIndex = {pages: [[file, title], ...], lines: [[page, line, text], ...], index: {...}}: a script,
// not JSON, because a page opened from file:// may load scripts but not fetch() files. `index` is MiniSearch's
// serialised index of the lines (documents 0 ...) and then the titles (documents lines.length ...), which the
// browser loads as it is (MiniSearch.loadJS) instead of indexing the guide itself.
#pragma once
#include <string>

#include "guide/dump/site_entries.h"

// Every line that shows something, as its characters with blanks run together; lines count from 1.
std::string SearchIndexScript(const SiteGuide& guide);
// A JavaScript (and JSON) string literal of the code page 437 text in Unicode; <, > and & escaped as well, so that
// the literal is safe in any page.
void AppendScriptString(std::string& out, const std::string& cp437);
