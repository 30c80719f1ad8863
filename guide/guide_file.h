// Recognising, opening and closing a guide: header, title, credit lines and the menu directory.
#pragma once
#include <stdint.h>

#include "guide/reader.h"

// Once at program start: the decode table, no title, no credits, no menus.
void InitGuideReader();
// The title and menu count of the guide file at `path`; an empty title when the file is not an acceptable guide
// (missing, unreadable, shorter than the header, no "NG"). Guides are opened for reading only, so a read-only one
// is as good as any. Uses the shared buffer: the next read of the open guide refills its window.
void ReadGuideTitle(TextRef path, GuideText& title, uint8_t& menuCount);
// Opens the guide at `path` (at most 79 characters used); true when its credits and menus are known. On false the
// title is empty and the rest of the state is as it was.
bool OpenGuide(TextRef path);
void CloseGuide();
int32_t GuideHeaderSize();
// Credit line i (1-5); empty for other i and for an absent line.
TextRef GuideCredit(uint8_t i);
// Record position of guide menu i (from 1); -1 when i is 0 or past menuCount.
int32_t GuideMenuPosition(uint8_t i);
