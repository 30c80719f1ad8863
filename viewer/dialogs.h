// The viewer's About box (F1) and the notice of the Options item "Hot key".
#pragma once

// The keys, the viewer's name, credits and the open guide's five credit lines, until Enter or Esc.
void ShowAbout();
// Tells that the hotkey cannot be changed, until Enter or Esc.
void ShowHotkeyNotice();
