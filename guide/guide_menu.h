// A guide menu record as read: title, item targets and item texts.
#pragma once
#include <stdint.h>

#include "guide/reader.h"

enum : uint8_t { MenuItemLimit = 10 };

// A caller-owned scratch object holding one menu at a time; item j at index j - 1.
struct GuideMenuRecord {
    uint16_t itemCount;
    GuideText title;
    int32_t itemTargets[MenuItemLimit];
    uint16_t itemTexts[MenuItemLimit];  // kept texts (guide/kept_text.h); 0 absent
};

// Fills `menu` from the menu record at `position`; its previous item texts must have been released.
void ReadMenu(int32_t position, GuideMenuRecord& menu);
// Item j's target entry (-1 when j is 0 or past itemCount) and text (empty then).
int32_t MenuItemTarget(const GuideMenuRecord& menu, uint16_t j);
TextRef MenuItemText(const GuideMenuRecord& menu, uint16_t j);
void ReleaseMenu(GuideMenuRecord& menu);
