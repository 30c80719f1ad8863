// Looking up a word in the lines of the shown short entry, and the "Search..." dialog that edits the word.
#pragma once

// Moves the highlight to the next line below it (wrapping, the highlighted line last) that contains CursorWord,
// ignoring the case of a-z; `warn` sounds a tone when no line does.
void FindLookupWord(bool warn);
// Edits CursorWord under the "Search..." title; Enter searches with the warning on, Esc keeps the old word.
void SearchDialog();
