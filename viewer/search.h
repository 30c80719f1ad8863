// Looking up a word in the lines of the short entries, and the "Search..." dialog that edits the word.
#pragma once

// Moves the highlight to the next line below it (wrapping, the highlighted line last) that contains CursorWord,
// ignoring the case of a-z; `warn` sounds a tone when no line does.
void FindLookupWord(bool warn);
// The lookup when the viewer pops up: the shown short entry first (as FindLookupWord, silently), then the short
// entries the guide's menu items lead to, in menu order; the first that holds the word is shown with its matching
// line highlighted. When none does, the first entry stays, as it was.
void LookUpCursorWord();
// Edits CursorWord under the "Search..." title; Enter searches with the warning on, Esc keeps the old word.
void SearchDialog();
