// The Options item "Uninstall": asks, checks with the resident kernel that removal is possible, then ends the popup.
#include "guide/guide_file.h"
#include "kernel/kernel_entries.h"
#include "screen/dialog_box.h"
#include "viewer/popup_entry.h"
#include "viewer/dialogs.h"
#include "viewer/literal_text.h"

namespace {

enum : char { EnterKey = 13 };

}  // namespace

void ConfirmUninstall() {
    DialogBox box;
    box.Init();
    box.SetTitle(LiteralText(" Uninstall "));
    box.AddLine(LiteralText("Do you wish to remove TAMSEL"));
    box.AddLine(LiteralText("from memory ?"));
    box.AddLine(LiteralText(""));
    box.AddButton(LiteralText("Yes"));
    box.AddButton(LiteralText("No"));
    char key = box.Run();
    uint8_t button = box.Result();
    box.Done();
    if (key != EnterKey || button != 1 || !KernelEntries.CanRemove) return;

    if ((KernelEntries.CanRemove() & 0xFF) != 0) {
        box.Init();
        box.SetTitle(LiteralText(" Error "));
        box.AddLine(LiteralText("Cann't remove TAMSEL from memory."));
        box.AddLine(LiteralText("Other program loaded after TAMSEL."));
        box.AddLine(LiteralText(""));
        box.AddButton(LiteralText("Ok"));
        box.Run();
        box.Done();
        return;
    }
    CloseGuide();
    RestoreUserScreen();
    KernelEntries.PopDownNow();
}
