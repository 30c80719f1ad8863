// Reading a tmux window through tmux's own commands: its panes' places, cursors and visible text with colours.
#pragma once
#include <string>
#include "programs/quorva-term/window_screen.h"

struct CapturedWindow {
    int width = 0, height = 0;     // the window's size
    PaneScreen screen;             // what the window shows: every pane (its scrolled view in copy mode) and the borders
    PlacedPane pane;               // the pane asked for, at its place
    int cursorX = 0, cursorY = 0;  // that pane's cursor (the copy-mode cursor in copy mode), 0-based in the pane
};

// Whether this process runs inside a tmux session (TMUX is set), so that tmux commands reach its server.
bool InsideTmux();
// Reads the window of pane `pane` (any tmux target, e.g. %3) of the server this process runs under. On failure
// `error` says why (no such pane, tmux not found ...) and the result is false.
bool CaptureWindow(const std::string& pane, CapturedWindow& captured, std::string& error);
