// The comparison scene on the simulated PC: what it must show, so that a screen equal to it on DOS means the same.
#include <gtest/gtest.h>
#include "tests/screen/scene.h"
#include "tests/screen/screen_fixture.h"

using namespace screen_test;

namespace {

void QueueKeys(const uint16_t* keys, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) SimulatedPc::QueueKey(keys[i]);
}

}  // namespace

TEST_F(ScreenTest, SceneShowsWindowEditedLinePopupAndDialog) {
    DrawScene(QueueKeys);
    EXPECT_EQ(SimulatedPc::QueuedKeys(), 0u);
    EXPECT_EQ(Chars(2, 3, 14), "\xC9\xCD[ Scene ]\xCD");
    // Cut at the window's right edge, column 61.
    EXPECT_EQ(
        Chars(3, 5, 62),
        std::string("A line written at (2,1) that runs past the right edge of the window.").substr(0, 57) + "\xBA");
    // Edited: "start" replaced by typing, then insert, overwrite, Home and Del.
    EXPECT_EQ(Chars(9, 10, 29), "ellXZ" + std::string(15, ' '));
    EXPECT_EQ(Attrs(9, 10, 29), std::string(20, '\x70'));
    EXPECT_EQ(Attrs(7, 4, 15), std::string(10, '\x4E') + "\x1E\x1E");
    EXPECT_EQ(Chars(7, 16, 25), "chars only");
    EXPECT_EQ(Chars(13, 4, 14), "\xDA\xC4[ Popup ]");
    EXPECT_EQ(Chars(15, 6, 22), "inside the popup ");
    EXPECT_EQ(Chars(10, 23, 36), "\xC9\xCD[ Question ]");
    // The dialog's No button is selected after the Right arrow.
    std::string buttons = SimulatedPc::ScreenRow(14);
    size_t no = buttons.find(" No ");
    ASSERT_NE(no, std::string::npos) << buttons;
    EXPECT_EQ(Attrs(14, uint8_t(no + 1), uint8_t(no + 4)), std::string(4, '\x0F'));
    EXPECT_EQ(Chars(24, 2, 9), std::string(8, '\xDB'));
    EXPECT_EQ(Chars(25, 1, 80), std::string(80, '\xB1'));
    uint8_t dump[SceneDumpBytes];
    DumpScene(dump);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dump), 4000), Cells());
}
