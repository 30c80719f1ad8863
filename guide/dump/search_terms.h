// The words of a text as the site's search (site/search.js) takes them: runs of letters and digits, each character
// in lower case on its own. ngdump indexes the guide with this rule at conversion, the browser the query.
#pragma once
#include <string>
#include <vector>

// The pieces of `cp437` between the runs of other characters, in Unicode, as JavaScript's
// text.split(/[^\p{L}\p{N}]+/u) gives them: an empty piece first when the text starts with such a run, and last
// when it ends with one. Not yet in lower case.
std::vector<std::u32string> SearchPieces(const std::string& cp437);
// The piece in UTF-8, its characters each in lower case, as Array.from(piece, c => c.toLowerCase()).join('').
std::string SearchTerm(const std::u32string& piece);
