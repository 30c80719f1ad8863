// The Options item "Uninstall": asks, checks with the resident kernel that removal is possible, then ends the popup.
#include "viewer/uninstall_dialog.h"
#include "guide/guide_file.h"
#include "kernel/kernel_entries.h"
#include "screen/dialog_box.h"
#include "viewer/literal_text.h"
#include "viewer/user_screen.h"

namespace {

enum : char { EnterKey = 13 };

}  // namespace

// One box object serves both the question and the error message, with Init and Done around each
// use. Declining or a refusal returns with the guide still open.
void ConfirmUninstall() {
    DialogBox box;
    box.Init();
    box.SetTitle(LITERAL_TEXT(" Uninstall "));
    box.AddLine(LITERAL_TEXT("Do you wish to remove TAMSEL"));
    box.AddLine(LITERAL_TEXT("from memory ?"));
    box.AddLine(LITERAL_TEXT(""));
    box.AddButton(LITERAL_TEXT("Yes"));
    box.AddButton(LITERAL_TEXT("No"));
    char key = box.Run();
    uint8_t button = box.Result();
    box.Done();
    // Button 1 is "Yes", the first one added. The pointer test must come before the call below.
    if (key != EnterKey || button != 1 || !KernelEntries.CanRemove) return;

    // Zero in the low byte means removal is possible, so 0x0100 passes and 0x0001 shows the error.
    if ((KernelEntries.CanRemove() & 0xFF) != 0) {
        box.Init();
        box.SetTitle(LITERAL_TEXT(" Error "));
        box.AddLine(LITERAL_TEXT("Cann't remove TAMSEL from memory."));
        box.AddLine(LITERAL_TEXT("Other program loaded after TAMSEL."));
        box.AddLine(LITERAL_TEXT(""));
        box.AddButton(LITERAL_TEXT("Ok"));
        box.Run();
        box.Done();
        return;
    }
    // Guide and screen are dealt with before the kernel is told to end the popup.
    CloseGuide();
    RestoreUserScreen();
    KernelEntries.PopDownNow();
}
