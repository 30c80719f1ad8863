// Reading a tmux pane through tmux's own commands: its size, cursor and visible text with colours.
#pragma once
#include <string>
#include "programs/quorva-term/pane_screen.h"

struct CapturedPane {
    PaneScreen screen;
    int cursorX = 0, cursorY = 0;  // 0-based, in the pane
};

// Whether this process runs inside a tmux session (TMUX is set), so that tmux commands reach its server.
bool InsideTmux();
// Reads pane `pane` (any tmux target, e.g. %3) of the server this process runs under. On failure `error` says why
// (no such pane, tmux not found ...) and the result is false.
bool CapturePane(const std::string& pane, CapturedPane& captured, std::string& error);
