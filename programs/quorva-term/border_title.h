// A pane's title in the border line beside it, as tmux draws it with pane-border-status on: the pane's
// pane-border-format expanded, with its #[...] styles over the border's own.
#pragma once
#include <string>
#include "programs/quorva-term/pane_screen.h"

// Draws `title` (pane-border-format as tmux expands it, #[...] styles kept) over the border line in `row` of
// `window`, into the `width` columns from `left` on. Its text starts in the border's style (#[default] goes back to
// it), #[align=centre] and #[align=right] place the text after them as tmux does, and what does not fit is cut.
void DrawBorderTitle(PaneScreen& window, int row, int left, int width, const std::string& title);
