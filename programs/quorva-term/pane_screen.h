// A tmux pane's screen as the PC's text cells, each beside the cell as the terminal shows it: the text and colours
// that capture-pane reports, and the part of it that the simulated PC's 80-column screen shows.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

// A colour as the terminal has it: its default, one of its 256 palette colours, or a 24-bit RGB colour.
struct TerminalColour {
    enum Kind : uint8_t { Default, Palette, Rgb } kind = Default;
    uint32_t value = 0;  // the palette index, or 0xRRGGBB
    bool operator==(const TerminalColour& o) const { return kind == o.kind && value == o.value; }
};

// The styles of a terminal cell (SGR 1, 2, 3, 4, 5, 7, 8, 9).
enum : uint8_t {
    StyleBold = 0x01,
    StyleDim = 0x02,
    StyleItalic = 0x04,
    StyleUnderline = 0x08,
    StyleBlink = 0x10,
    StyleReverse = 0x20,
    StyleHidden = 0x40,
    StyleStrike = 0x80
};

struct TerminalCell {
    std::string glyph = " ";  // UTF-8, combining marks included; "" for the second column of a wide character
    TerminalColour foreground, background;
    uint8_t styles = 0;
    bool operator==(const TerminalCell& o) const {
        return glyph == o.glyph && foreground == o.foreground && background == o.background && styles == o.styles;
    }
};

struct PaneCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;  // PC attribute: background in the high nibble (bits 4-6), foreground in the low
    TerminalCell shown;        // the same cell as the terminal shows it
};

struct PaneScreen {
    int width = 0, height = 0;  // the pane's size in cells
    std::vector<std::vector<PaneCell>> rows;
};

// The `width` x `height` cells of `captured`, the output of `capture-pane -p -e`: UTF-8 text in code page 437 (wide
// characters keep their two columns), SGR colours as the nearest of the PC's colours, bold as bright, reverse
// video swapped; the terminal's own cells beside them as they were. Other escape sequences are skipped. Missing
// cells are spaces in the default colours (light grey on black on the PC).
PaneScreen ParsePaneText(const std::string& captured, int width, int height);

// The PC's colour (0-15) nearest to an RGB colour; with `dark` only the eight background colours count.
uint8_t NearestPcColour(int red, int green, int blue, bool dark);

// The 25, 43 or 50 rows of the simulated screen that show a pane of `paneHeight` rows in a terminal of
// `terminalRows`: the most that both have, at least 25.
uint8_t PcRowsFor(int paneHeight, int terminalRows);
// Where the shown part of a pane starts along one axis (`paneSize` cells, `shownSize` shown): at 0 while the
// cursor is inside the first `shownSize` cells, else around the cursor, never past the pane's end.
int CropStart(int cursor, int paneSize, int shownSize);
