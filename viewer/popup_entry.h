// The popup entry: brackets the viewer with saving and restoring the interrupted program's screen and cursor.
#pragma once

void PopupEntry();
