// A tmux window put together from its panes, the borders between them, and the popup's place in it.
#include "programs/quorva-term/window_screen.h"
#include <algorithm>
#include "guide/dump/cp437.h"
#include "programs/quorva-term/border_title.h"
#include "programs/quorva-term/utf8_to_cp437.h"

namespace {

enum : int { TerminalGreen = 2 };
enum : uint8_t { Up = 1, Down = 2, Left = 4, Right = 8 };

// The line drawing character that joins a border cell to its neighbours.
char32_t BorderLine(uint8_t joins) {
    switch (joins) {
    case Up | Down | Left | Right: return 0x253C;           // ┼
    case Up | Down | Right: return 0x251C;                  // ├
    case Up | Down | Left: return 0x2524;                   // ┤
    case Left | Right | Down: return 0x252C;                // ┬
    case Left | Right | Up: return 0x2534;                  // ┴
    default: return joins & (Up | Down) ? 0x2502 : 0x2500;  // │ ─
    }
}

// With titles in the border lines, a line between two panes belongs to the one whose title it holds, as tmux has
// it: the border is green on the active pane's title line and in the columns beside the pane down to its title
// line (or, with titles above, from it).
bool OnActiveBorder(const std::vector<PlacedPane>& panes, TitleLine titles, int row, int column) {
    for (const PlacedPane& pane : panes) {
        if (!pane.active) continue;
        int right = pane.left + pane.screen.width, bottom = pane.top + pane.screen.height;
        int titleRow = titles == TitleLine::Top ? pane.top - 1 : bottom;
        if (row == titleRow && column >= pane.left - 1 && column <= right) return true;
        if ((column == pane.left - 1 || column == right) && row <= bottom &&
            row >= pane.top - (titles == TitleLine::Top ? 1 : 0))
            return true;
    }
    return false;
}

}  // namespace

PaneScreen ComposeWindow(int width, int height, const std::vector<PlacedPane>& panes, TitleLine titles) {
    PaneScreen window;
    window.width = width;
    window.height = height;
    window.rows.assign(size_t(height), std::vector<PaneCell>(size_t(width)));
    std::vector<std::vector<int>> owner(size_t(height), std::vector<int>(size_t(width), -1));
    for (size_t p = 0; p < panes.size(); ++p) {
        const PlacedPane& pane = panes[p];
        for (int r = 0; r < pane.screen.height; ++r) {
            for (int c = 0; c < pane.screen.width; ++c) {
                int row = pane.top + r, column = pane.left + c;
                if (row < 0 || row >= height || column < 0 || column >= width) continue;
                window.rows[size_t(row)][size_t(column)] = pane.screen.rows[size_t(r)][size_t(c)];
                owner[size_t(row)][size_t(column)] = int(p);
            }
        }
    }
    auto isBorder = [&](int row, int column) {
        return row >= 0 && row < height && column >= 0 && column < width && owner[size_t(row)][size_t(column)] < 0;
    };
    auto isActive = [&](int row, int column) {
        if (row < 0 || row >= height || column < 0 || column >= width) return false;
        int p = owner[size_t(row)][size_t(column)];
        return p >= 0 && panes[size_t(p)].active;
    };
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (!isBorder(row, column)) continue;
            uint8_t joins = uint8_t((isBorder(row - 1, column) ? Up : 0) | (isBorder(row + 1, column) ? Down : 0) |
                                    (isBorder(row, column - 1) ? Left : 0) | (isBorder(row, column + 1) ? Right : 0));
            bool nearActive = titles != TitleLine::None ? OnActiveBorder(panes, titles, row, column) : false;
            for (int dr = -1; dr <= 1 && titles == TitleLine::None; ++dr)
                for (int dc = -1; dc <= 1; ++dc) nearActive = nearActive || isActive(row + dr, column + dc);
            PaneCell& cell = window.rows[size_t(row)][size_t(column)];
            char32_t line = BorderLine(joins);
            cell.character = UnicodeToCp437(line);
            cell.shown.glyph.clear();
            AppendUtf8(cell.shown.glyph, line);
            if (nearActive) {
                cell.attribute = TerminalGreen;
                cell.shown.foreground = {TerminalColour::Palette, TerminalGreen};
            }
        }
    }
    for (const PlacedPane& pane : panes) {
        if (titles == TitleLine::None || pane.screen.width < 4) continue;
        int row = titles == TitleLine::Top ? pane.top - 1 : pane.top + pane.screen.height;
        DrawBorderTitle(window, row, pane.left + 2, pane.screen.width - 4, pane.title);
    }
    return window;
}

Region PopupRegion(int windowWidth, int windowHeight, const PlacedPane& pane, int cursorX, int cursorY, int columns,
                   int rows) {
    auto place = [](int edge, int cursor, int paneSize, int windowSize, int shown) {
        int start = std::min(edge + CropStart(cursor, paneSize, shown), windowSize - shown);
        return std::max(start, 0);
    };
    Region region;
    region.left = place(pane.left, cursorX, pane.screen.width, windowWidth, columns);
    region.top = place(pane.top, cursorY, pane.screen.height, windowHeight, rows);
    return region;
}

std::vector<std::vector<PaneCell>> CutRegion(const PaneScreen& window, Region region, int columns, int rows) {
    std::vector<std::vector<PaneCell>> cells(static_cast<size_t>(rows),
                                             std::vector<PaneCell>(static_cast<size_t>(columns)));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int row = region.top + r, column = region.left + c;
            if (row < window.height && column < window.width)
                cells[size_t(r)][size_t(c)] = window.rows[size_t(row)][size_t(column)];
        }
    }
    return cells;
}
