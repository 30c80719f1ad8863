// Menu records: N - 1 item targets, 8 x N unused bytes, the title, then the N - 1 item texts.
#include "guide/guide_menu.h"

#include "guide/kept_text.h"

void ReadMenu(int32_t position, GuideMenuRecord& menu) {
    SeekTo(PositionPlus(position, 4));
    uint16_t stored = ReadWord();
    // A stored count of 0 has to be caught here, since 0 - 1 would wrap to 65535 and pass as a
    // full menu.
    uint16_t count = stored == 0 ? 0 : uint16_t(stored - 1);
    menu.itemCount = count < MenuItemLimit ? count : uint16_t(MenuItemLimit);
    SeekTo(PositionPlus(position, 26));
    for (uint16_t j = 0; j < menu.itemCount; ++j) menu.itemTargets[j] = ReadLong();
    // Uses the stored count, not the capped one, because the skipped area grows with it: 26 + 4(N
    // - 1) + 8N = 22 + 12N, so N = 3 puts the title at 58.
    SeekTo(PositionPlus(position, 22 + 12 * uint32_t(stored)));
    menu.title.length = ReadTextInto(menu.title.chars, GuideTextLimit);
    for (uint16_t j = 0; j < menu.itemCount; ++j) {
        char chars[GuideTextLimit];
        menu.itemTexts[j] = KeepText(chars, ReadTextInto(chars, GuideTextLimit));
    }
}

int32_t MenuItemTarget(const GuideMenuRecord& menu, uint16_t j) {
    return j >= 1 && j <= menu.itemCount ? menu.itemTargets[j - 1] : -1;
}

TextRef MenuItemText(const GuideMenuRecord& menu, uint16_t j) {
    return KeptText(j >= 1 && j <= menu.itemCount ? menu.itemTexts[j - 1] : NoKeptText);
}

// ReleaseText zeroes each handle, so a repeated call finds nothing to free.
void ReleaseMenu(GuideMenuRecord& menu) {
    for (uint16_t j = 0; j < menu.itemCount; ++j) ReleaseText(menu.itemTexts[j]);
}
