// One popup of the viewer and the dispatch of every key.
#pragma once

// Places the window, opens the configured guide, looks CursorWord up, draws, and reads keys until endPopup.
void RunViewer();
// Runs the operation of the key in ViewerState.key/extendedKey, then draws what it marked.
void DispatchKey();
