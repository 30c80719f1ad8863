// The lines for ~/.tmux.conf that pop quorva-term up over the current pane, and the quoting they need.
#pragma once
#include <string>

// Key bindings (Shift+F1 and keypad 5) that open a borderless `display-popup -E` of 80 columns by 25, 43 or 50 rows
// over the current pane's place in its window, where `--over` takes its cells from, running `program --over PANE`
// on `guide` (absolute path; "" for the guide chosen in the viewer). The popup closes when quorva-term ends, which
// shows its own errors until a key. A client smaller than 80x25 gets a message instead, shown until a key.
std::string TmuxKeyLines(const std::string& program, const std::string& guide);

// `text` as one word for sh: in single quotes, each ' written as '\''.
std::string ShellQuoted(const std::string& text);
// `text` as the inside of a double-quoted tmux string: \, " and $ escaped with a backslash.
std::string TmuxEscaped(const std::string& text);
// `text` as a tmux format that expands to itself: each # doubled.
std::string FormatLiteral(const std::string& text);
