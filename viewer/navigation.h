// Moving within the shown entry, following its lines and references, and going back one level. These change the
// viewer state and mark what must be drawn; none of them draws.
#pragma once
#include <stdint.h>

// Scrolls so that selectedLine sits near the middle of the text rows (when it is within `lineCount`).
void CentreSelection(int32_t lineCount);
// True when the position held an entry and it is now the shown one; `release` first releases the shown entry.
bool ShowEntry(int32_t position, bool release);
// An empty list without a parent as the shown entry, when the guide's first entry cannot be read; the entry
// objects must hold no texts.
void ShowEmptyList();
void ReleaseCurrentEntry();
// The record position of the shown entry (-1 for none or the empty list).
int32_t ShownEntryPosition();
// Esc: up to the parent entry; at the top level the popup ends.
void GoBack();
// F10: the popup ends from any level.
void ExitGuide();
void LineDown();
void LineUp();
void FirstLine();
void LastPage();
void PageDown();
void PageUp();
// Enter on "Expand": the highlighted line's target, or the focused see-also reference's.
void FollowSelection();
// "-" and "+" in a long entry.
void ShowPreviousLong();
void ShowNextLong();
