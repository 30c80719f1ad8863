// The About box and the hotkey notice: dialog boxes that are built, run until Enter or Esc, and removed.
#include "viewer/dialogs.h"
#include "guide/guide_file.h"
#include "screen/dialog_box.h"
#include "screen/strings.h"
#include "viewer/literal_text.h"
#include "viewer/viewer_state.h"

namespace {

// Each dialog initialises a box on the stack, adds its title and lines, and hands it to
// RunAndRemove, which adds the button, runs the box and takes it down. A new dialog must follow
// the same order, with all its lines added before that call. The key that ended the box is not
// passed on to the caller.
enum : uint8_t { AboutWidth = 72, CreditShown = 70, CreditIndent = 4 };

void RunAndRemove(DialogBox& box) {
    box.AddButton(LITERAL_TEXT("Ok"));
    box.Run();
    box.Done();
}

}  // namespace

void ShowAbout() {
    DialogBox box;
    box.Init();
    box.SetTitle(LITERAL_TEXT(" About Tamsel's Lexivor "));
    box.AddLine(Replicate(' ', AboutWidth));
    box.AddLine(LITERAL_TEXT("      <esc>  Back one level        <->  Show Previous long entry"));
    box.AddLine(LITERAL_TEXT("      F9     Full/Half screen      <+>  Show Next long entry"));
    box.AddLine(LITERAL_TEXT("^F10    Exit the guide"));
    box.AddLine(LITERAL_TEXT(""));
    box.AddLine(LITERAL_TEXT("^The Lexivor incorporated in TAMSEL"));
    box.AddLine(LITERAL_TEXT("^Quorva guide viewer, built by the Quorva team"));
    box.AddLine(LITERAL_TEXT(""));
    // Credits are numbered from 1. A line is added for each even when no guide is open, so the
    // number of lines stays the same.
    for (uint8_t i = 1; i <= GuideCreditCount; ++i) {
        Text line = Replicate(' ', CreditIndent);
        // GuideCredit is consulted only when a guide is open; otherwise the line remains the four
        // blanks.
        if (!ViewerState.noDatabase) {
            TextRef credit = GuideCredit(i);
            // The credit is cut at 70 characters, so with the indent a line holds at most 74.
            for (uint8_t c = 0; c < credit.Length() && c < CreditShown; ++c) line.chars[line.length++] = credit[c];
        }
        box.AddLine(line);
    }
    box.AddLine(LITERAL_TEXT(""));
    RunAndRemove(box);
}

void ShowHotkeyNotice() {
    DialogBox box;
    box.Init();
    box.SetTitle(LITERAL_TEXT(" Change Hotkey "));
    box.AddLine(LITERAL_TEXT("Sorry, this option isn't available yet."));
    box.AddLine(LITERAL_TEXT("This is soon to come."));
    box.AddLine(LITERAL_TEXT(""));
    RunAndRemove(box);
}
