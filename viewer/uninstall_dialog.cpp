// The Options item "Uninstall": asks, checks with the resident kernel that removal is possible, then ends the popup.
#include "guide/guide_file.h"
#include "kernel/kernel_entries.h"
#include "screen/dialog_box.h"
#include "startup/popup_entry.h"
#include "viewer/dialogs.h"

namespace {

enum : char { EnterKey = 13 };

void AddLine(DialogBox& box, const char* asciiz) {
    TextOf<80> line;
    uint8_t length = 0;
    while (asciiz[length]) ++length;
    AssignText(line, asciiz, length);
    box.AddLine(line);
}

void AddButton(DialogBox& box, const char* asciiz) {
    TextOf<10> label;
    uint8_t length = 0;
    while (asciiz[length]) ++length;
    AssignText(label, asciiz, length);
    box.AddButton(label);
}

void SetTitle(DialogBox& box, const char* asciiz) {
    TextOf<80> title;
    uint8_t length = 0;
    while (asciiz[length]) ++length;
    AssignText(title, asciiz, length);
    box.SetTitle(title);
}

}  // namespace

void ConfirmUninstall() {
    DialogBox box;
    box.Init();
    SetTitle(box, " Uninstall ");
    AddLine(box, "Do you wish to remove TAMSEL");
    AddLine(box, "from memory ?");
    AddLine(box, "");
    AddButton(box, "Yes");
    AddButton(box, "No");
    char key = box.Run();
    uint8_t button = box.Result();
    box.Done();
    if (key != EnterKey || button != 1 || !KernelEntries.CanRemove) return;

    if ((KernelEntries.CanRemove() & 0xFF) != 0) {
        box.Init();
        SetTitle(box, " Error ");
        AddLine(box, "Cann't remove TAMSEL from memory.");
        AddLine(box, "Other program loaded after TAMSEL.");
        AddLine(box, "");
        AddButton(box, "Ok");
        box.Run();
        box.Done();
        return;
    }
    CloseGuide();
    RestoreUserScreen();
    KernelEntries.PopDownNow();
}
