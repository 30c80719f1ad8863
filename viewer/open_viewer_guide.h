// Opening the configured guide: the menu bar filled with its menus and its first entry shown.
#pragma once

// Resets the bar, opens guideDirectory + guideFileName, takes its menus and shows its first entry (an empty list when
// that cannot be read); sets noDatabase when the guide does not open.
void OpenViewerGuide();
