// The Uninstall dialog: Esc and "No" keep everything, a refusal shows the Error box and the viewer goes on, an
// approval closes the guide, puts the user's screen back and ends the popup through the kernel.
#include "kernel/kernel_entries.h"
#include "tests/viewer/viewer_fixture.h"

namespace {

// Drives the Uninstall dialog by scripted keys, with two kernel entries replaced by fakes.
// FakeCanRemove counts its calls and gives the answer a test has chosen; FakePopDownNow saves the
// screen and throws, since the real call would not return to the viewer. A test sets
// CanRemoveAnswer, runs a popup and then reads the counters and the screen. The fakes are plain
// functions, so they share their data with the tests through globals and UninstallBench::Self.
const char* const Guide = R"(title Uninstall
short index
line alpha line -> none
)";

// ViewerBench::Popup catches KeyScriptEnded alone, so this type passes through it and reaches the
// test's EXPECT_THROW.
struct PoppedDown {};

uint16_t CanRemoveAnswer;
int CanRemoveCalls;
std::vector<uint8_t> ScreenAtPopDown;

uint16_t FakeCanRemove() {
    ++CanRemoveCalls;
    return CanRemoveAnswer;
}

// Declared ahead because SetUp takes its address, while its body needs the complete
// UninstallBench.
void FakePopDownNow();

class UninstallBench : public ViewerBench {
protected:
    void SetUp() override {
        WriteGuide(Guide);
        Boot();
        KernelEntries.CanRemove = &FakeCanRemove;
        KernelEntries.PopDownNow = &FakePopDownNow;
        CanRemoveCalls = 0;
        ScreenAtPopDown.clear();
        Self = this;
    }
    // Puts the kernel entries back to their default values, so that no pointer to a fake outlasts
    // the test.
    void TearDown() override { KernelEntries = KernelEntryPoints{}; }

public:
    // ScreenBytes is protected in the bench; this public wrapper lets the free function
    // FakePopDownNow read the screen.
    std::vector<uint8_t> Screen() const { return ScreenBytes(); }
    static UninstallBench* Self;
};
UninstallBench* UninstallBench::Self;

void FakePopDownNow() {
    // The screen must be saved before the throw, as it shows what the user would see at the moment
    // the popup ends.
    ScreenAtPopDown = UninstallBench::Self->Screen();
    throw PoppedDown{};
}

// Starts from the bar with the focus on Expand and ends with the question on the screen, waiting
// for an answer.
const Keys OpenUninstall = {Right, Right, End, Up, Enter};

// The first list is taken by value, so the shared OpenUninstall stays unchanged.
Keys With(Keys keys, const Keys& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

TEST_F(UninstallBench, BoxesShowTheirTitleLinesAndButtonsInOrder) {
    struct Case {
        uint16_t canRemove;
        Keys keys;
        std::vector<std::string> texts;  // the title, then the lines, each found on a row below the one before
        std::vector<std::string> buttons;
    } cases[] = {
        {0, OpenUninstall, {" Uninstall ", "Do you wish to remove TAMSEL", "from memory ?"}, {"Yes", "No"}},
        {0x0020,
         With(OpenUninstall, {Enter}),
         {" Error ", "Cann't remove TAMSEL from memory.", "Other program loaded after TAMSEL."},
         {"Ok"}},
    };
    for (const Case& c : cases) {
        Boot();
        CanRemoveAnswer = c.canRemove;
        EXPECT_FALSE(Popup(c.keys));
        uint8_t previous = 0;
        for (const std::string& text : c.texts) {
            uint8_t row = RowShowing(text);
            EXPECT_GT(row, previous) << text;
            previous = row;
        }
        for (const std::string& button : c.buttons)
            EXPECT_GT(RowShowing(button), previous + 1) << button << ": below the empty last line";
    }
}

TEST_F(UninstallBench, EscOrNoKeepsTheProgram) {
    for (const Keys& answer : {Keys{Esc}, Keys{Right, Enter}}) {
        Boot();
        EXPECT_FALSE(Popup(With(OpenUninstall, answer)));
        // Boot does not reset the counter, so 0 after each pass means that neither Esc nor "No"
        // asked the kernel.
        EXPECT_EQ(CanRemoveCalls, 0);
        EXPECT_EQ(RowShowing("Do you wish to remove TAMSEL"), 0) << "the box is gone";
        EXPECT_NE(RowShowing("alpha line"), 0) << "the viewer goes on";
    }
}

TEST_F(UninstallBench, RefusalShowsTheErrorBoxAndTheViewerGoesOn) {
    CanRemoveAnswer = 0x0024;  // the keyboard vector changed
    // Enter on the question takes "Yes". The script then runs out with the Error box still up, so
    // its lines can be read from the screen.
    EXPECT_FALSE(Popup(With(OpenUninstall, {Enter})));
    EXPECT_EQ(CanRemoveCalls, 1);
    EXPECT_NE(RowShowing("Cann't remove TAMSEL from memory."), 0);
    EXPECT_NE(RowShowing("Other program loaded after TAMSEL."), 0);
    EXPECT_FALSE(Popup({Enter}));
    EXPECT_EQ(RowShowing("Cann't remove TAMSEL"), 0);
    EXPECT_NE(RowShowing("alpha line"), 0);
}

TEST_F(UninstallBench, OnlyTheLowByteOfTheAnswerCounts) {
    // The word is not zero but its low byte is, so it counts as approval and the popup ends.
    CanRemoveAnswer = 0x0100;
    EXPECT_THROW(Popup(With(OpenUninstall, {Enter})), PoppedDown);
    EXPECT_EQ(CanRemoveCalls, 1);
    EXPECT_EQ(RowShowing("Cann't remove"), 0);
}

TEST_F(UninstallBench, ApprovalRestoresTheUserScreenAndEndsThePopup) {
    CanRemoveAnswer = 0;
    // Taken before the popup, this is the user screen drawn by Boot, characters and attributes
    // alike.
    std::vector<uint8_t> before = ScreenBytes();
    EXPECT_THROW(Popup(With(OpenUninstall, {Enter})), PoppedDown);
    EXPECT_EQ(ScreenAtPopDown, before) << "the interrupted program's screen is back before the popup ends";
}

}  // namespace
