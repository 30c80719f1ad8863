// The one place that draws the viewer: what the operations of a key marked, once, in a fixed order.
#pragma once

// Takes the pull-down off, puts the interrupted program's screen back behind a moved or resized window, then draws
// frame, bar row, entry, see-also bar, menu bar and pull-down as marked, and clears the marks.
void DrawViewer();
