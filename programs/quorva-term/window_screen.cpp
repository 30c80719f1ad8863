// A tmux window put together from its panes, the borders between them, and the popup's place in it.
#include "programs/quorva-term/window_screen.h"
#include <algorithm>
#include "guide/dump/cp437.h"
#include "programs/quorva-term/border_title.h"
#include "programs/quorva-term/utf8_to_cp437.h"

namespace {

enum : int { TerminalGreen = 2 };
enum : uint8_t { Up = 1, Down = 2, Left = 4, Right = 8 };

// The line drawing character that joins a border cell to its neighbours, in each of tmux's kinds of lines.
char32_t BorderLine(uint8_t joins, BorderLines lines) {
    // ┼ ├ ┤ ┬ ┴ │ ─ of each kind.
    static const char32_t Kinds[4][7] = {{0x253C, 0x251C, 0x2524, 0x252C, 0x2534, 0x2502, 0x2500},
                                         {0x256C, 0x2560, 0x2563, 0x2566, 0x2569, 0x2551, 0x2550},
                                         {0x254B, 0x2523, 0x252B, 0x2533, 0x253B, 0x2503, 0x2501},
                                         {'+', '+', '+', '+', '+', '|', '-'}};
    const char32_t* kind = Kinds[int(lines)];
    switch (joins) {
    case Up | Down | Left | Right: return kind[0];
    case Up | Down | Right: return kind[1];
    case Up | Down | Left: return kind[2];
    case Left | Right | Down: return kind[3];
    case Left | Right | Up: return kind[4];
    default: return joins & (Up | Down) ? kind[5] : kind[6];
    }
}

// With titles in the border lines, a line between two panes belongs to the one whose title it holds, as tmux has
// it: where a pane's title line is drawn (from its third column to its last but two) it has that pane's colour;
// elsewhere the border is green on the active pane's title line and in the columns beside the pane, from the row
// above it down to the row below it.
bool OnActiveBorder(const std::vector<PlacedPane>& panes, TitleLine titles, int row, int column) {
    auto titleRow = [titles](const PlacedPane& pane) {
        return titles == TitleLine::Top ? pane.top - 1 : pane.top + pane.screen.height;
    };
    for (const PlacedPane& pane : panes) {
        if (row == titleRow(pane) && column >= pane.left + 2 && column < pane.left + pane.screen.width - 2)
            return pane.active;
    }
    for (const PlacedPane& pane : panes) {
        if (!pane.active) continue;
        int right = pane.left + pane.screen.width, bottom = pane.top + pane.screen.height;
        if (row == titleRow(pane) && column >= pane.left - 1 && column <= right) return true;
        if ((column == pane.left - 1 || column == right) && row >= pane.top - 1 && row <= bottom) return true;
    }
    return false;
}

// Two panes without titles share the border between them as tmux has it: the first pane (left or top) has the
// half up to the middle of its own length, the other the rest.
bool OnActiveHalf(const std::vector<PlacedPane>& panes, int row, int column) {
    bool sideBySide = panes[0].top == panes[1].top;
    const PlacedPane& first =
        (sideBySide ? panes[0].left < panes[1].left : panes[0].top < panes[1].top) ? panes[0] : panes[1];
    const PlacedPane& active = panes[0].active ? panes[0] : panes[1];
    int along = sideBySide ? row : column, middle = (sideBySide ? active.screen.height : active.screen.width) / 2;
    return active.active && (&active == &first ? along <= middle : along > middle);
}

}  // namespace

PaneScreen ComposeWindow(int width, int height, const std::vector<PlacedPane>& panes, BorderLook look) {
    const TitleLine titles = look.titles;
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
            bool halves = titles == TitleLine::None && look.halves && panes.size() == 2;
            bool nearActive = titles != TitleLine::None ? OnActiveBorder(panes, titles, row, column)
                              : halves                  ? OnActiveHalf(panes, row, column)
                                                        : false;
            for (int dr = -1; dr <= 1 && titles == TitleLine::None && !halves; ++dr)
                for (int dc = -1; dc <= 1; ++dc) nearActive = nearActive || isActive(row + dr, column + dc);
            PaneCell& cell = window.rows[size_t(row)][size_t(column)];
            char32_t line = BorderLine(joins, look.lines);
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
