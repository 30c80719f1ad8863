// Drawing entry lines: display codes, runs of spaces, cutting at the frame, the window frame itself.
#include "tests/viewer/viewer_fixture.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

namespace {

struct Span {
    std::string text;            // characters shown from column 2 on
    // Since 0 means normal here, a case cannot expect a real attribute 0.
    std::vector<uint8_t> attrs;  // attribute of each of those cells; 0 stands for the normal colour
};

struct LineCase {
    const char* source;  // the line as written in the guide source
    Span shown;
};

}  // namespace

TEST_F(ViewerBench, DisplayCodesSetColoursAndCharacters) {
    const uint8_t B = 0x1E, U = 0x1D, R = 0x30;  // bold, underline, reverse of the colour scheme
    // ^C41 gives the character with hex code 41, an A; ^^ gives one caret; the unknown ^x
    // disappears. Attribute digits count in upper case only: ^A1ex gives 10, the e adding nothing.
    // In ^A1E^Ax5z the x is no digit, so the E of the earlier 1E moves up and the 5 follows it,
    // giving E5; with nothing set before, ^Ax5z gives 05.
    const LineCase cases[] = {
        {"plain text", {"plain text", std::vector<uint8_t>(10, 0)}},
        {"^Bbold^B after", {"bold after", {B, B, B, B, 0, 0, 0, 0, 0, 0}}},
        {"^B^Bagain normal", {"again", {0, 0, 0, 0, 0}}},
        {"^bsmall", {"small", {B, B, B, B, B}}},
        {"\\xFF\\x05rest", {"     rest", std::vector<uint8_t>(9, 0)}},
        {"^A4Fhi^Nyo", {"hiyo", {0x4F, 0x4F, 0, 0}}},
        {"^a4Fhi^nyo", {"hiyo", {0x4F, 0x4F, 0, 0}}},
        {"^A1ex", {"x", {0x10}}},
        {"^A1E^Ax5z", {"z", {0xE5}}},
        {"^Ax5z", {"z", {0x05}}},
        {"^C41^^^x!", {"A^!", {0, 0, 0}}},
        {"^Uu^Rr^Rn", {"urn", {U, R, 0}}},
        {"^R^Uu^U.", {"u.", {U, U}}},
        {"ab^", {"ab ", {0, 0, 0}}},
        {"^A4Fend", {"end  ", {0x4F, 0x4F, 0x4F, 0, 0}}},
    };
    std::string source = "title Codes\nlong codes\n";
    for (const LineCase& c : cases) source += std::string("line ") + c.source + "\n";
    WriteGuide(source);
    Boot();
    EXPECT_FALSE(Popup({}));
    const uint8_t normal = ViewerColours.normalAttr;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const LineCase& c = cases[i];
        // Row 4 is the first text row, under frame, bar and separator. The 15 cases take rows 4 to
        // 18; more than 21 would run past row 24, the last text row.
        uint8_t row = uint8_t(4 + i);
        // Only the cells named in the case are compared, so one that cares about what follows its
        // text must write the blanks out, as ^A4Fend does.
        EXPECT_EQ(Cells(2, row, uint8_t(c.shown.text.size())), c.shown.text) << c.source;
        for (size_t k = 0; k < c.shown.attrs.size(); ++k) {
            uint8_t expected = c.shown.attrs[k] == 0 ? normal : c.shown.attrs[k];
            EXPECT_EQ(Attr(uint8_t(2 + k), row), expected) << c.source << " cell " << k;
        }
        EXPECT_EQ(Cells(79, row, 2), " \xBA") << c.source;
        EXPECT_EQ(Attr(79, row), normal) << c.source;
    }
}

TEST_F(ViewerBench, LongLinesAndSpaceRunsStopAtTheFrame) {
    std::string eighty;
    for (int i = 0; i < 80; ++i) eighty += char('a' + i % 26);
    // The second line asks for a run of 7F, 127 blanks, which reaches the frame and so hides cd.
    // The third ends in the run code without a count.
    WriteGuide("title Wide\nlong wide\nline " + eighty + "\nline ab\\xFF\\x7Fcd\nline x\\xFF\n");
    Boot();
    EXPECT_FALSE(Popup({}));
    EXPECT_EQ(Cells(1, 4, 80), "\xBA" + eighty.substr(0, 78) + "\xBA");
    // The literal is split because a hex escape takes in every hex digit after it, and a and b are
    // such digits.
    EXPECT_EQ(Cells(1, 5, 80),
              "\xBA"
              "ab" +
                  std::string(76, ' ') + "\xBA");
    EXPECT_EQ(Cells(1, 6, 3), "\xBAx ");
}

TEST_F(ViewerBench, WindowHasDoubleFrameSeparatorAndEmptyRowsBelowTheEntry) {
    WriteGuide("title Frame\nshort s\nline one -> none\nline two -> none\n");
    Boot();
    EXPECT_FALSE(Popup({}));
    EXPECT_EQ(Row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(Row(3), "\xC7" + std::string(78, '\xC4') + "\xB6");
    EXPECT_EQ(Row(25), "\xC8" + std::string(78, '\xCD') + "\xBC");
    EXPECT_EQ(Cells(2, 4, 4), "one ");
    EXPECT_EQ(Attr(2, 4), ViewerColours.selectedAttr);
    EXPECT_EQ(Attr(79, 4), ViewerColours.selectedAttr);
    EXPECT_EQ(Attr(2, 5), ViewerColours.normalAttr);
    for (uint8_t row = 6; row <= 24; ++row) {
        EXPECT_EQ(Row(row), "\xBA" + std::string(78, ' ') + "\xBA") << int(row);
        EXPECT_EQ(Attr(40, row), ViewerColours.normalAttr);
    }
}
