// A tmux pane's screen as the PC's text cells: the text and colours that capture-pane reports, and the part of it
// that the simulated PC's 80-column screen shows.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

struct PaneCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;  // PC attribute: background in the high nibble (bits 4-6), foreground in the low
};

struct PaneScreen {
    int width = 0, height = 0;  // the pane's size in cells
    std::vector<std::vector<PaneCell>> rows;
};

// The `width` x `height` cells of `captured`, the output of `capture-pane -p -e`: UTF-8 text in code page 437 (wide
// characters keep their two columns), SGR colours as the nearest of the PC's colours, bold as bright, reverse
// video swapped; other escape sequences are skipped. Missing cells are spaces in light grey on black.
PaneScreen ParsePaneText(const std::string& captured, int width, int height);

// The PC's colour (0-15) nearest to an RGB colour; with `dark` only the eight background colours count.
uint8_t NearestPcColour(int red, int green, int blue, bool dark);

// The 25, 43 or 50 rows of the simulated screen that show a pane of `paneHeight` rows in a terminal of
// `terminalRows`: the most that both have, at least 25.
uint8_t PcRowsFor(int paneHeight, int terminalRows);
// Where the shown part of a pane starts along one axis (`paneSize` cells, `shownSize` shown): at 0 while the
// cursor is inside the first `shownSize` cells, else around the cursor, never past the pane's end.
int CropStart(int cursor, int paneSize, int shownSize);
