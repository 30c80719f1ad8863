// Database selection: the .NG files of the guide directory with their titles in a box, and opening the chosen one.
#include "viewer/database_list.h"
#include "guide/guide_file.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/heap.h"
#include "screen/popup_box.h"
#include "screen/strings.h"
#include "screen/window.h"
#include "viewer/literal_text.h"
#include "viewer/navigation.h"
#include "viewer/open_viewer_guide.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

namespace {

enum : uint8_t {
    ListTextLength = 52,
    MaxListEntries = 20,
    VisibleRows = 7,
    BoxRows = 8,
    BoxColumns = 53,
    BoxColumn = 14,
    BoxRow = 7,
    CheckMark = 0xFB,
    AnyEntryKind = 0x3F
};
enum : uint8_t {
    EnterKey = 13,
    EscKey = 27,
    HomeKey = 0x47,
    UpKey = 0x48,
    PgUpKey = 0x49,
    EndKey = 0x4F,
    DownKey = 0x50,
    PgDnKey = 0x51
};

struct GuideListEntry {
    TextOf<ListTextLength> text;  // two spaces (or the check mark and a space) and the guide's title
    TextOf<GuideFileNameLength> fileName;
};
// With a length byte in each text, the line takes 1 + 52 = 53 bytes and the file name the other
// 13.
static_assert(sizeof(GuideListEntry) == 66, "a list line takes 66 bytes of heap");

struct GuideList {
    GuideListEntry* entries[MaxListEntries];
    uint8_t count;
    uint8_t selected;    // from 1
    uint8_t firstShown;  // entry in the box's first row, from 1
};

template <uint8_t Capacity>
void Append(TextOf<Capacity>& text, TextRef more) {
    for (uint8_t i = 0; i < more.Length() && text.length < Capacity; ++i) text.chars[text.length++] = more[i];
}

// The comparison is exact, so names that differ in case do not match.
bool SameText(TextRef a, TextRef b) {
    if (a.Length() != b.Length()) return false;
    for (uint8_t i = 0; i < a.Length(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// One list line for the found file; false when the heap has no room for it.
bool AddFound(GuideList& list, const char* name) {
    // A false result ends the search but keeps the entries already collected, so a short heap
    // gives a shorter list.
    if (LargestFreeBlock() < sizeof(GuideListEntry)) return false;
    GuideListEntry* entry = static_cast<GuideListEntry*>(Allocate(sizeof(GuideListEntry)));
    if (entry == nullptr) return false;
    unsigned nameLength = 0;
    while (nameLength < GuideFileNameLength && name[nameLength] != 0) ++nameLength;
    AssignText(entry->fileName, name, nameLength);

    TextOf<GuideDirectoryLength + GuideFileNameLength> path;
    AssignText(path, ViewerSettings.guideDirectory);
    Append(path, entry->fileName);
    GuideText title;
    uint8_t menuCount;
    ReadGuideTitle(path, title, menuCount);
    AssignText(entry->text, "  ", 2);
    Append(entry->text, title);
    // The mark replaces the first of the two leading spaces, so titles stay aligned whether marked
    // or not.
    if (SameText(entry->fileName, ViewerSettings.guideFileName)) entry->text.chars[0] = char(CheckMark);
    // The entry is counted only when complete; no failing return lies between its allocation and
    // this line.
    list.entries[list.count++] = entry;
    return true;
}

void CollectGuides(GuideList& list) {
    list.count = 0;
    list.selected = 1;
    list.firstShown = 1;
    // Four extra characters hold *.NG, and the buffer below has a fifth for the closing zero. The
    // pattern follows the directory directly, so a non-empty directory needs its final backslash
    // or colon.
    TextOf<GuideDirectoryLength + 4> pattern;
    AssignText(pattern, ViewerSettings.guideDirectory);
    Append(pattern, LITERAL_TEXT("*.NG"));
    char asciiz[GuideDirectoryLength + 5];
    TextToAsciiz(pattern, asciiz);
    SearchRecord found;
    // The loop tests the count before AddFound, so a twenty-first file cannot be stored past the
    // array.
    bool more = FindFirst(asciiz, AnyEntryKind, found);
    while (more && list.count < MaxListEntries && AddFound(list, found.Name)) more = FindNext(found);
    IoResult();
}

void ReleaseGuides(GuideList& list) {
    for (uint8_t i = 0; i < list.count; ++i) Release(list.entries[i], sizeof(GuideListEntry));
    list.count = 0;
}

void DrawDatabaseList(const GuideList& list) {
    for (uint8_t r = 1; r <= VisibleRows; ++r) {
        unsigned e = unsigned(list.firstShown) + r - 1;
        Text row =
            e <= list.count ? PadRight(list.entries[e - 1]->text, ListTextLength) : Replicate(' ', ListTextLength);
        uint8_t attribute = e == list.selected ? ViewerColours.normalAttr : ViewerColours.selectedAttr;
        ScreenWindow.WriteStr(1, r, attribute, row);
    }
}

// Moves the selection for one key; true when the key ends the box (Enter or Esc in `key`).
bool MoveSelection(GuideList& list, char key, bool extended) {
    if (!extended) return key == EnterKey || key == EscKey;
    switch (uint8_t(key)) {
    case DownKey:
        if (list.selected < list.count) ++list.selected;
        if (list.firstShown + (VisibleRows - 1) < list.selected)
            list.firstShown = uint8_t(list.selected - (VisibleRows - 1));
        break;
    case UpKey:
        if (list.selected > 1) --list.selected;
        if (list.selected < list.firstShown) list.firstShown = list.selected;
        break;
    case HomeKey:
    case PgUpKey:
        list.selected = 1;
        list.firstShown = 1;
        break;
    case EndKey:
    case PgDnKey:
        list.selected = list.count;
        list.firstShown = list.count > VisibleRows - 1 ? uint8_t(list.count - (VisibleRows - 1)) : 1;
        break;
    default: break;
    }
    return false;
}

// An empty setting means the current directory: keep its full path, ending in a backslash.
void CompleteGuideDirectory() {
    TextOf<GuideDirectoryLength>& directory = ViewerSettings.guideDirectory;
    if (directory.length == 0) {
        char current[65];
        if (GetCurrentDirectory(0, current)) {
            // The current directory comes without drive and leading backslash, so these are put in
            // front; drive number 1 is A.
            char drive[3] = {char('A' + CurrentDrive() - 1), ':', '\\'};
            AssignText(directory, drive, 3);
            for (unsigned i = 0; current[i] != 0 && directory.length < GuideDirectoryLength; ++i)
                directory.chars[directory.length++] = current[i];
        }
    }
    if (directory.length != 0 && directory.length < GuideDirectoryLength &&
        directory.chars[directory.length - 1] != '\\')
        directory.chars[directory.length++] = '\\';
}

}  // namespace

void ChooseDatabase() {
    GuideList list;
    CollectGuides(list);
    if (list.count == 0) return;

    PopupBox box;
    box.Init();
    box.SetSize(BoxRows, BoxColumns, DoubleFrame);
    box.SetBoxAttr(ViewerColours.selectedAttr);
    box.SetTitle(LITERAL_TEXT(" Database "));
    box.Show(BoxColumn, BoxRow);
    char key;
    bool extended;
    do {
        DrawDatabaseList(list);
        key = ReadKey();
        extended = key == 0;
        if (extended) key = ReadKey();
    } while (!MoveSelection(list, key, extended));
    box.Done();

    TextOf<GuideFileNameLength> chosen = list.entries[list.selected - 1]->fileName;
    ReleaseGuides(list);
    if (key == EscKey) return;
    ReleaseCurrentEntry();
    // The record goes to the configuration file as it stands: no stale bytes behind the name.
    TextOf<GuideFileNameLength>& name = ViewerSettings.guideFileName;
    for (char& c : name.chars) c = 0;
    AssignText(name, chosen.chars, chosen.length);
    CompleteGuideDirectory();
    CloseGuide();
    OpenViewerGuide();
    ViewerState.redrawWindow = true;
}
