// The lookup of CursorWord in the shown short entry and the guide's other lists, and the "Search..." dialog that
// edits the word.
#include "viewer/search.h"
#include "guide/entries.h"
#include "runtime/console.h"
#include "screen/line_editor.h"
#include "screen/popup_box.h"
#include "screen/strings.h"
#include "screen/window.h"
#include "viewer/menu_table.h"
#include "viewer/navigation.h"
#include "viewer/settings.h"
#include "viewer/user_screen.h"
#include "viewer/viewer_state.h"

namespace {

enum : uint8_t { EnterKey = 13, BoxColumn = 11, BoxInnerColumns = 33, FieldWidth = 31, FirstAllowed = 32 };
enum : uint16_t { WarningHertz = 1000, WarningMilliseconds = 200 };

// The length test must come first, or the unsigned subtraction would wrap. A 3-character word in a
// 5-character text is tried at starts 0, 1 and 2.
bool Contains(TextRef text, TextRef word) {
    if (word.Length() > text.Length()) return false;
    unsigned last = unsigned(text.Length()) - word.Length();
    for (unsigned start = 0; start <= last; ++start) {
        unsigned i = 0;
        while (i < word.Length() && text[uint8_t(start + i)] == word[uint8_t(i)]) ++i;
        if (i == word.Length()) return true;
    }
    return false;
}

// Only the line is put in upper case here; the word must arrive that way, as FindLookupWord passes
// it.
bool LineHolds(int32_t line, TextRef word) {
    return Contains(UpperCase(ShortLineText(ShortEntry, uint16_t(line))), word);
}

// The line where the search lands: below the highlighted one first, then from the top, the highlighted one last.
int32_t MatchingLine(TextRef word) {
    int32_t count = ShortEntry.lineCount;
    int32_t selected = ViewerState.selectedLine;
    for (int32_t i = selected + 1; i <= count; ++i) {
        if (LineHolds(i, word)) return i;
    }
    for (int32_t i = 1; i <= selected && i <= count; ++i) {
        if (LineHolds(i, word)) return i;
    }
    return 0;
}

void Warn() {
    Sound(WarningHertz);
    Delay(WarningMilliseconds);
    NoSound();
}

// Looks the word up in the shown short entry; true when it moved the highlight to a match.
bool FindInShownList(TextRef word) {
    int32_t line = MatchingLine(word);
    if (line == 0) return false;
    ViewerState.selectedLine = line;
    CentreSelection(ShortEntry.lineCount);
    ViewerState.redrawEntry = true;
    return true;
}

// The lists the guide's menu items lead to, in menu order, each shown in turn until one holds the word; none does:
// the list shown first comes back. Lists are read one at a time, into the one short entry.
bool FindInMenuLists(TextRef word) {
    int32_t first = ShownEntryPosition();
    if (first == -1) return false;  // the first entry could not be read: nothing to come back to
    for (uint8_t m = FirstGuideMenu; m <= ViewerState.barMenuCount; ++m) {
        for (uint8_t j = 1; j <= MaxMenuItems; ++j) {
            int32_t target = MenuTable.Target(m, j);
            if (target == first || EntryKindAt(target) != ShortEntryKind) continue;
            if (ShowEntry(target, true) && FindInShownList(word)) return true;
        }
    }
    if (ShownEntryPosition() != first) ShowEntry(first, true);
    return false;
}

Text LookupWord() { return UpperCase(CursorWord); }

}  // namespace

void FindLookupWord(bool warn) {
    if (ViewerState.noDatabase || !ViewerState.shortShown) return;
    Text word = LookupWord();
    if (word.length == 0) return;
    if (!FindInShownList(word) && warn) Warn();
}

void LookUpCursorWord() {
    if (ViewerState.noDatabase || !ViewerState.shortShown) return;
    Text word = LookupWord();
    if (word.length == 0) return;
    if (!FindInShownList(word)) FindInMenuLists(word);
}

void SearchDialog() {
    uint8_t row = uint8_t(ViewerWindow.top + 2);
    PopupBox box;
    box.Init();
    box.SetBoxAttr(ViewerColours.normalAttr);
    box.SetSize(1, BoxInnerColumns, SingleFrame);
    box.Show(BoxColumn, row);
    // The box's top corners join the separator line it lies on.
    TextOf<1> joint = {1, {char(0xC2)}};
    ScreenWindow.Absolute = true;
    ScreenWindow.WriteChars(BoxColumn, row, joint);
    ScreenWindow.WriteChars(uint8_t(BoxColumn + BoxInnerColumns + 1), row, joint);
    ScreenWindow.Absolute = false;
    ScreenWindow.GotoXY(2, 1);

    // The edit works on a copy, so leaving with a key other than Enter keeps CursorWord as it was.
    TextOf<CursorWordLength> word = CursorWord;
    CharacterSet allowed;
    allowed.Clear();
    allowed.AddRange(FirstAllowed, 255);
    char exitKey = 0;
    EditLine(word, CursorWordLength, FieldWidth, allowed, exitKey, ViewerColours.selectedAttr);
    if (exitKey == EnterKey) CursorWord = word;
    // The box comes down before the search, because a match redraws the entry in the area it
    // covered.
    box.Done();
    if (exitKey == EnterKey) FindLookupWord(true);
}
