// Moving within the shown entry, following lines and references, and going back one level.
#include "viewer/navigation.h"
#include "guide/entries.h"
#include "viewer/menu_table.h"
#include "viewer/viewer_window.h"

namespace {

// Position of the shown entry's record, so that going back never "returns" to the entry already shown.
int32_t shownPosition = -1;

int32_t AtLeastOne(int32_t value) { return value < 1 ? 1 : value; }

int32_t ShownLineCount() { return ViewerState.shortShown ? ShortEntry.lineCount : LongEntry.lineCount; }

// Makes the parent of the shown entry the shown entry, with its line highlighted.
void ShowParent(int32_t parentPosition, int16_t parentLine) {
    ViewerStateRecord& v = ViewerState;
    if (!ShowEntry(parentPosition, true)) return;
    if (!v.shortShown) return;
    if (parentLine != -1) v.selectedLine = parentLine + 1;
    CentreSelection(ShortEntry.lineCount);
}

// Esc in a long entry without a parent: back to the guide's first menu item, or out of the viewer when that
// item leads to this very entry (or there is none), since the user could not leave otherwise.
void LeaveParentlessLong() {
    ViewerStateRecord& v = ViewerState;
    int32_t first = v.barMenuCount > OptionsMenu ? MenuTable.Target(FirstGuideMenu, 1) : -1;
    if (first == -1 || first == shownPosition || !ShowEntry(first, true)) {
        ReleaseLongEntry(LongEntry);
        shownPosition = -1;
        v.endPopup = true;
    }
}

}  // namespace

void CentreSelection(int32_t lineCount) {
    ViewerStateRecord& v = ViewerState;
    if (lineCount < v.selectedLine) return;
    v.topLine = AtLeastOne(v.selectedLine - PageSpan() / 2 + 1);
}

bool ShowEntry(int32_t position, bool release) {
    ViewerStateRecord& v = ViewerState;
    if (EntryKindAt(position) == -1) return false;
    if (release) {
        if (v.shortShown) ReleaseShortEntry(ShortEntry);
        else ReleaseLongEntry(LongEntry);
    }
    uint16_t parentMenu, parentItem;
    if (EntryKindAt(position) == 0) {
        // The menu bar's titles are written over the bar row: a long entry's see-also bar must go first.
        if (!v.shortShown) v.clearBarRow = true;
        v.redrawBar = true;
        v.shortShown = true;
        v.selectedLine = 1;
        v.topLine = 1;
        ReadShortEntry(position, ShortEntry);
        parentMenu = ShortEntry.parentMenu;
        parentItem = ShortEntry.parentItem;
    } else {
        // No menu bar over a long entry: Enter there follows its references, as with "Expand".
        v.currentMenu = ExpandMenu;
        v.currentItem = 1;
        v.currentSeeAlso = 1;
        v.firstSeeAlso = 1;
        v.shortShown = false;
        v.selectedLine = 0;
        v.topLine = 1;
        ReadLongEntry(position, LongEntry);
        v.clearBarRow = true;
        parentMenu = LongEntry.parentMenu;
        parentItem = LongEntry.parentItem;
    }
    v.markMenu = uint8_t(parentMenu + FirstGuideMenu);
    v.markItem = uint8_t(parentItem + 1);
    shownPosition = position;
    return true;
}

void ShowEmptyList() {
    ViewerStateRecord& v = ViewerState;
    ShortEntry.lineCount = 0;
    ShortEntry.parentPosition = -1;
    ShortEntry.parentLine = -1;
    v.redrawBar = true;
    v.shortShown = true;
    v.selectedLine = 1;
    v.topLine = 1;
    v.markMenu = 0;
    v.markItem = 0;
    shownPosition = -1;
}

void ReleaseCurrentEntry() {
    if (ViewerState.noDatabase) return;
    if (ViewerState.shortShown) ReleaseShortEntry(ShortEntry);
    else ReleaseLongEntry(LongEntry);
    shownPosition = -1;
}

int32_t ShownEntryPosition() { return shownPosition; }

// F10, as the About box offers it: leave the viewer from any level at once.
void ExitGuide() {
    ViewerState.closePullDown = true;
    ReleaseCurrentEntry();
    ViewerState.endPopup = true;
}

void GoBack() {
    ViewerStateRecord& v = ViewerState;
    if (v.noDatabase) {
        v.closePullDown = true;
        v.endPopup = true;
        return;
    }
    if (v.currentMenu >= OptionsMenu) {
        v.closePullDown = true;
        v.currentMenu = ExpandMenu;
        v.currentItem = 1;
        v.redrawBar = true;
    }
    if (v.shortShown) {
        if (ShortEntry.parentPosition == -1) {
            ReleaseShortEntry(ShortEntry);
            shownPosition = -1;
            v.endPopup = true;
            return;
        }
        ShowParent(ShortEntry.parentPosition, ShortEntry.parentLine);
    } else {
        if (LongEntry.parentPosition == -1) LeaveParentlessLong();
        else ShowParent(LongEntry.parentPosition, LongEntry.parentLine);
        if (v.endPopup) return;
        v.clearBarRow = true;
    }
    v.redrawEntry = true;
}

// Line and page movement. In a short entry the highlight moves and the text follows; in a long entry only the text
// (selectedLine stays 0 there, whatever a movement computes for it).
namespace {

void MoveTo(int32_t selected, int32_t top) {
    ViewerStateRecord& v = ViewerState;
    if (v.noDatabase) return;
    if (v.shortShown) v.selectedLine = selected;
    v.topLine = top;
    v.redrawEntry = true;
}

}  // namespace

void LineDown() {
    const ViewerStateRecord& v = ViewerState;
    int32_t s = PageSpan();
    if (ShownLineCount() <= (v.shortShown ? v.selectedLine : v.topLine + s)) return;
    MoveTo(v.selectedLine + 1, v.shortShown && v.topLine + s > v.selectedLine ? v.topLine : v.topLine + 1);
}

void LineUp() {
    const ViewerStateRecord& v = ViewerState;
    if ((v.shortShown ? v.selectedLine : v.topLine) <= 1) return;
    MoveTo(v.selectedLine - 1, v.shortShown && v.selectedLine > v.topLine ? v.topLine : v.topLine - 1);
}

void FirstLine() { MoveTo(1, 1); }

void LastPage() {
    int32_t n = ShownLineCount();
    MoveTo(AtLeastOne(n), AtLeastOne(n - PageSpan()));
}

void PageDown() {
    const ViewerStateRecord& v = ViewerState;
    int32_t n = ShownLineCount();
    int32_t s = PageSpan();
    int32_t selected = v.selectedLine + s;
    int32_t top = v.topLine + s;
    MoveTo(AtLeastOne(selected + s >= n ? n : selected), AtLeastOne(top + s >= n ? n - s : top));
}

void PageUp() {
    const ViewerStateRecord& v = ViewerState;
    int32_t s = PageSpan();
    MoveTo(AtLeastOne(v.selectedLine - s), AtLeastOne(v.topLine - s));
}

void FollowSelection() {
    ViewerStateRecord& v = ViewerState;
    if (v.noDatabase) return;
    if (v.shortShown) ShowEntry(ShortLineTarget(ShortEntry, uint16_t(v.selectedLine)), true);
    else ShowEntry(SeeAlsoTarget(LongEntry, v.currentSeeAlso), true);
    v.redrawEntry = true;
}

void ShowPreviousLong() {
    if (ViewerState.noDatabase || ViewerState.shortShown) return;
    int32_t previous = PreviousEntry(LongEntry);
    if (previous != -1) ShowEntry(previous, true);
    ViewerState.redrawEntry = true;
}

void ShowNextLong() {
    if (ViewerState.noDatabase || ViewerState.shortShown) return;
    int32_t next = NextEntry(LongEntry);
    if (next != -1) ShowEntry(next, true);
    ViewerState.redrawEntry = true;
}
