// What a tmux window shows: its panes at their places and the borders between them, and the part of it that a
// popup of the simulated PC's screen covers.
#pragma once
#include <string>
#include <vector>
#include "programs/quorva-term/pane_screen.h"

struct PlacedPane {
    int left = 0, top = 0;  // the pane's place in the window
    bool active = false;
    PaneScreen screen;
    std::string title;  // its pane-border-format as tmux expands it
};

// Where tmux shows each pane's title (pane-border-status): nowhere, in the border line above it or below it.
enum class TitleLine { None, Top, Bottom };
// The lines tmux draws the borders in (pane-border-lines): single, double, heavy, or ASCII (simple).
enum class BorderLines { Single, Double, Heavy, Simple };

struct BorderLook {
    TitleLine titles = TitleLine::None;
    BorderLines lines = BorderLines::Single;
    // pane-border-indicators colour (or both): with two panes and no titles, each colours half the border.
    bool halves = true;
};

// The window's `width` x `height` cells: each pane's cells at its place; the cells between panes are the borders,
// drawn in the lines tmux draws them in, green beside the active pane (only its half of the border between two
// panes), with each pane's title in the border line above or below it from its third column on.
PaneScreen ComposeWindow(int width, int height, const std::vector<PlacedPane>& panes, BorderLook look = {});

struct Region {
    int left = 0, top = 0;
};

// Where the popup of `columns` x `rows` lies in a window of `windowWidth` x `windowHeight`: over the pane's place,
// moved along each axis to keep the cursor (`cursorX`, `cursorY` in the pane) on it as CropStart does, and never
// past the window's right or bottom edge (nor above or left of it).
Region PopupRegion(int windowWidth, int windowHeight, const PlacedPane& pane, int cursorX, int cursorY, int columns,
                   int rows);

// The `columns` x `rows` cells of `window` from `region` on; cells outside the window are blank.
std::vector<std::vector<PaneCell>> CutRegion(const PaneScreen& window, Region region, int columns, int rows);
