// Direct writers and cell copies: placement, running past the row end, partial writes, the retrace path.
#include <gtest/gtest.h>
#include <vector>
#include "tests/screen/screen_fixture.h"

using SimulatedPc::Adapter;
using namespace screen_test;

namespace {

// The same checks on a VGA (block moves) and on a CGA (one access per retrace).
class Writers : public ::testing::TestWithParam<Adapter> {
protected:
    void SetUp() override {
        SimulatedPc::Config config;
        config.adapter = GetParam();
        StartMachine(config);
        // The adapter must really select the path under test; otherwise both runs would check the
        // same one.
        ASSERT_EQ(VideoState.SnowCheck, GetParam() == Adapter::Cga);
    }
};

}  // namespace

TEST_P(Writers, PutStringRunsPastTheRowEndIntoTheNextRows) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += char('0' + i % 10);
    PutString(VideoState.Screen, 80, 75, 3, 0x1F, T(text));
    // From column 75 there is room for 6 characters in row 3; row 4 takes 80 and row 5 the last
    // 14.
    EXPECT_EQ(Chars(3, 75, 80), text.substr(0, 6));
    EXPECT_EQ(Attrs(3, 75, 80), std::string(6, '\x1F'));
    EXPECT_EQ(Chars(4, 1, 80), text.substr(6, 80));
    EXPECT_EQ(Chars(5, 1, 14), text.substr(86, 14));
    // Column 15 still has attribute 07h, so the string stopped after its 100th cell.
    EXPECT_EQ(Attrs(5, 1, 15), std::string(14, '\x1F') + '\x07');
    EXPECT_EQ(Chars(3, 74, 74), " ");
    EXPECT_EQ(Chars(5, 15, 15), " ");
    // Whichever path a writer takes, it must return with interrupts enabled.
    EXPECT_TRUE(SimulatedPc::InterruptsEnabled());
}

TEST_P(Writers, PutCharsKeepsAttributesAndPutAttrKeepsCharacters) {
    PutString(VideoState.Screen, 80, 1, 2, 0x4E, T("abcdef"));
    PutChars(VideoState.Screen, 80, 2, 2, T("XYZ"));
    EXPECT_EQ(Chars(2, 1, 6), "aXYZef");
    EXPECT_EQ(Attrs(2, 1, 6), std::string(6, '\x4E'));
    // Changes 3 cells from column 3 on, so columns 3 to 5 turn 70h and column 6 keeps 4Eh.
    PutAttr(VideoState.Screen, 80, 3, 2, 0x70, 3);
    EXPECT_EQ(Chars(2, 1, 6), "aXYZef");
    EXPECT_EQ(Attrs(2, 1, 6), "\x4E\x4E\x70\x70\x70\x4E");
    std::string before = Cells();
    // A count of 0 and empty strings must not write a single cell.
    PutAttr(VideoState.Screen, 80, 3, 2, 0x11, 0);
    PutString(VideoState.Screen, 80, 3, 2, 0x11, T(""));
    PutChars(VideoState.Screen, 80, 3, 2, T(""));
    EXPECT_EQ(Cells(), before);
}

TEST_P(Writers, RowWidthOfTheCallerPlacesTheCell) {
    // A caller's own row width, not the screen's, decides where a row starts.
    PutString(VideoState.Screen, 40, 1, 2, 0x07, T("w"));
    // With 40 cells a row, row 2 begins at cell 40. On the 80-column screen that is column 41 of
    // row 1.
    EXPECT_EQ(Chars(1, 41, 41), "w");
    // The last cell of the screen: (24 * 80 + 79) * 2 = 3998.
    EXPECT_EQ(CellAddress(MakeFar(0xB800, 0), 80, 80, 25).Offset, 3998);
}

TEST_P(Writers, CellCopiesMoveWholeCellsBothWays) {
    FillPattern();
    std::vector<uint16_t> cells(90);
    // 90 cells from column 71 cover the last 10 of row 1 and all 80 of row 2, so cells[10] is the
    // first cell of row 2.
    CopyFromScreen(CellAddress(VideoState.Screen, 80, 71, 1), cells.data(), 90);
    // A cell has its attribute in the high byte. The cast to uint8_t keeps a character above 7Fh
    // from being extended with ones into the attribute.
    EXPECT_EQ(cells[0], uint16_t(SimulatedPc::ScreenAttribute(71, 1) << 8 | uint8_t(Chars(1, 71, 71)[0])));
    EXPECT_EQ(cells[10], uint16_t(SimulatedPc::ScreenAttribute(1, 2) << 8 | uint8_t(Chars(2, 1, 1)[0])));
    std::string rows1to2 = Chars(1, 71, 80) + Chars(2, 1, 80);
    // The same 90 cells now start in column 1, so they split as 80 in row 10 and 10 in row 11.
    CopyToScreen(cells.data(), CellAddress(VideoState.Screen, 80, 1, 10), 90);
    EXPECT_EQ(Chars(10, 1, 80) + Chars(11, 1, 10), rows1to2);
    EXPECT_EQ(Attrs(10, 1, 10), Attrs(1, 71, 80));
    EXPECT_EQ(Attrs(11, 1, 10), Attrs(2, 1, 10));
    EXPECT_TRUE(SimulatedPc::InterruptsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Adapters, Writers, ::testing::Values(Adapter::VgaColour, Adapter::Cga));

// Runs each operation on both adapters. The CGA must show no access outside a retrace; the VGA run
// is the counter-check, proving that the operation touches video memory and that the counter
// notices it.
TEST(RetraceWait, EveryVideoAccessOnACgaIsMadeInsideARetrace) {
    struct Operation {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*run)();
    } operations[] = {
        {"PutString", [] { PutString(VideoState.Screen, 80, 70, 1, 0x1F, T(std::string(100, 's'))); }},
        {"PutChars", [] { PutChars(VideoState.Screen, 80, 1, 3, T("characters")); }},
        {"PutAttr", [] { PutAttr(VideoState.Screen, 80, 1, 4, 0x70, 120); }},
        {"CopyFromScreen",
         [] {
             uint16_t cells[200];
             CopyFromScreen(VideoState.Screen, cells, 200);
         }},
        {"CopyToScreen",
         [] {
             uint16_t cells[200] = {0x4141};
             CopyToScreen(cells, VideoState.Screen, 200);
         }},
        {"ReadRow", [] { ScreenWindow.ReadRow(5); }},
        {"DrawBox", [] { ScreenWindow.DrawBox(2, 2, 60, 20, 0x1E, DoubleFrame, true); }},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        for (Adapter adapter : {Adapter::Cga, Adapter::VgaColour}) {
            SimulatedPc::Config config;
            config.adapter = adapter;
            StartMachine(config);
            // Only the difference counts, so accesses made while the machine was set up do not
            // matter.
            uint32_t before = SimulatedPc::SnowyAccesses();
            op.run();
            uint32_t snowy = SimulatedPc::SnowyAccesses() - before;
            // Without the retrace wait (any adapter but a CGA) the same accesses count as snowy.
            if (adapter == Adapter::Cga) EXPECT_EQ(snowy, 0u);
            else EXPECT_GT(snowy, 0u);
            // Waiting for the retrace must not leave interrupts disabled, and neither may the path
            // without the wait.
            EXPECT_TRUE(SimulatedPc::InterruptsEnabled());
        }
    }
}
