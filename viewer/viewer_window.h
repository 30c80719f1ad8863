// The viewer window's layout: frame, bar row, separator and text rows, and the drawing of the frame and bar row.
#pragma once
#include <stdint.h>

enum : uint8_t { BarRow = 2, FirstTextRow = 4, TextColumns = 78 };

// The distance from the first to the last text row (the window's height less five).
uint8_t PageSpan();
// Screen row of a window row (row 1 is the top frame line).
uint8_t ScreenRow(uint8_t windowRow);
// Bounds of the output window on the viewer window, its double frame filled, and the separator under the bar row.
void DrawWindowFrame();
// 78 blanks across the bar row, in screen coordinates of the viewer window.
void ClearBarRow();
