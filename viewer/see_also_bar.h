// The see-also bar of a long entry and the focus moving along its references.
#pragma once

// "See also:" and the references in the bar row, the focused one in the selected colour.
void DrawSeeAlsoBar();
// Right and Left in a long entry: the focus to the next or previous reference, wrapping.
void NextSeeAlso();
void PreviousSeeAlso();
