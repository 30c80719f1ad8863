// Switching a setting from the Options menu (and F9): colours, window size, Auto lookup.
#pragma once

// The other attribute scheme; the whole window is drawn again.
void ToggleColour();
// Full screen when the window is shorter than the screen, else half screen; the whole window is drawn again over
// the interrupted program's screen.
void ToggleFullScreen();
void ToggleAutoLookup();
