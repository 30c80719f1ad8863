// A pane's captured text as PC cells: columns kept for wide characters and accents, colours from SGR sequences,
// and the crop that keeps the pane's cursor on the PC's screen.
#include <gtest/gtest.h>
#include "programs/quorva-term/pane_screen.h"
#include "programs/quorva-term/window_screen.h"

namespace {

// Gives one byte of code page 437 for each cell, so the length of the result is the pane's width
// and a shifted column shows up in the comparison.
std::string Characters(const PaneScreen& s, int row) {
    std::string text;
    for (const PaneCell& c : s.rows[size_t(row)]) text += char(c.character);
    return text;
}

// Parses into a pane of 12 columns and one row, so the column asked for must be below 12.
uint8_t AttributeAt(const std::string& captured, int column) {
    return ParsePaneText(captured, 12, 1).rows[0][size_t(column)].attribute;
}

}  // namespace

TEST(QuorvaTermPaneScreen, TextKeepsItsColumns) {
    // The wide character has no PC equivalent and becomes "?" with a blank in its second column,
    // which keeps c in column 4. The link's escape sequence runs up to ESC and a backslash, and
    // its address must not appear as text. Three lines are given for four rows.
    PaneScreen s = ParsePaneText(
        "ab\xE6\xBC\xA2"
        "c\n\xC3\xBC"
        "u\xCC\x88x\n\x1B]8;;url\x1B\\link\x07z",
        6, 4);
    ASSERT_EQ(s.rows.size(), 4u);
    EXPECT_EQ(Characters(s, 0), "ab? c ") << "a wide character takes two columns";
    EXPECT_EQ(Characters(s, 1), "\x81\x81x   ") << "accents precomposed or combining";
    EXPECT_EQ(Characters(s, 2), "linkz ") << "other escape sequences and controls are skipped";
    EXPECT_EQ(Characters(s, 3), "      ") << "missing rows are blank";
    // Too wide and too tall at once: the first line loses efgh, and the lines "2" and "3" have no
    // row left.
    PaneScreen cut = ParsePaneText("abcdefgh\n1\n2\n3", 4, 2);
    EXPECT_EQ(Characters(cut, 0), "abcd");
    EXPECT_EQ(cut.rows.size(), 2u) << "text beyond the pane is dropped";
}

// The low four bits are the foreground and the next three the background, in the PC's order of
// colours, where red is 4 and blue 1, the reverse of SGR. So 34;43 gives 0x61: background 6,
// foreground 1. A background has no brightness bit here, hence 95;100 ends as 0x0D with black
// behind it.
TEST(QuorvaTermPaneScreen, GraphicRenditionBecomesPcAttributes) {
    struct Case {
        const char* captured;
        int column;
        uint8_t attribute;
        const char* what;
    } cases[] = {
        {"x", 0, 0x07, "default colours: light grey on black"},
        {"\x1B[31mx", 0, 0x04, "red"},
        {"\x1B[34;43mx", 0, 0x61, "blue on yellow (brown)"},
        {"\x1B[1;32mx", 0, 0x0A, "bold green is bright green"},
        {"\x1B[1mx", 0, 0x0F, "bold default is white"},
        {"\x1B[7mx", 0, 0x70, "reverse video"},
        {"\x1B[36;44;7mx", 0, 0x31, "reverse swaps colours"},
        {"\x1B[95;100mx", 0, 0x0D, "bright colours; the background loses brightness"},
        {"\x1B[38;5;196mx", 0, 0x04, "256 colours: pure red is nearest to the PC's red"},
        {"\x1B[38;5;9mx", 0, 0x0C, "256 colours: the basic bright red"},
        {"\x1B[38;5;4mx", 0, 0x01, "256 colours: the basic blue"},
        {"\x1B[48;5;244mx", 0, 0x77, "256 colours: grey background"},
        {"\x1B[38;2;0;0;170mx", 0, 0x01, "RGB colour"},
        {"\x1B[38:2::255:255:85mx", 0, 0x0E, "RGB colour in colon form"},
        {"\x1B[31;8mx", 0, 0x00, "hidden text takes the background's colour"},
        {"\x1B[31mx\x1B[0my", 1, 0x07, "reset"},
        {"\x1B[31;42mx\x1B[39my", 1, 0x27, "default foreground only"},
        {"\x1B[1;7mx\x1B[22;27my", 1, 0x07, "bold and reverse switched off"},
        {"\x1B[4;3;9mx", 0, 0x07, "underline, italics, strike-through are not shown"},
    };
    for (const Case& c : cases) EXPECT_EQ(AttributeAt(c.captured, c.column), c.attribute) << c.what;
    PaneScreen twoRows = ParsePaneText("\x1B[33mx\ny", 2, 2);
    EXPECT_EQ(twoRows.rows[1][0].attribute, 0x06) << "colours carry over to the next line";
    // Yellow was in force when the first line ended, but the rest of that row must not be filled
    // with it.
    EXPECT_EQ(twoRows.rows[0][1].attribute, 0x07) << "cells never written stay default";
}

TEST(QuorvaTermPaneScreen, ScreenSizeAndCropFollowTheCursor) {
    // The first argument is the pane's rows, the second the terminal's. The result is the largest
    // of 25, 43 and 50 that fits both, and 25 when none does: 45 and 60 give 43, 24 and 25 give
    // 25.
    EXPECT_EQ(PcRowsFor(24, 25), 25);
    EXPECT_EQ(PcRowsFor(30, 60), 25);
    EXPECT_EQ(PcRowsFor(45, 60), 43);
    EXPECT_EQ(PcRowsFor(60, 60), 50);
    EXPECT_EQ(PcRowsFor(60, 45), 43) << "the terminal bounds the rows too";
    struct Case {
        int cursor, paneSize, shownSize, start;
        const char* what;
    } cases[] = {
        {10, 60, 80, 0, "a narrower pane is padded"},
        {79, 100, 80, 0, "the cursor inside the first 80 columns"},
        {85, 100, 80, 20, "near the end the crop stops at the pane's end"},
        {90, 200, 80, 50, "else the cursor is in the middle"},
        {27, 30, 25, 5, "rows alike"},
        {24, 30, 25, 0, "the last row that needs no crop"},
    };
    // The start is 0 while the cursor fits without a crop, else the cursor less half the shown
    // size, held to paneSize - shownSize. Cursor 90 of 200 gives 90 - 40 = 50; cursor 85 of 100
    // would give 45 but stops at 20. Positions count from 0, so row 24 is the last of 25.
    for (const Case& c : cases) EXPECT_EQ(CropStart(c.cursor, c.paneSize, c.shownSize), c.start) << c.what;
}

TEST(QuorvaTermPaneScreen, TerminalCellsKeepWhatTheTerminalShows) {
    // Eight columns exactly: a, b, c, d, two for the wide character, then e with its mark, and f.
    // A cell holds both forms, "shown" for the terminal and character with attribute for the PC,
    // so colours the PC cannot show are not lost here.
    PaneScreen s = ParsePaneText(
        "\x1B[38;5;202;4;3ma\x1B[24mb\x1B[0;38;2;1;2;3;48;5;17mc\x1B[0md\xE6\xBC\xA2"
        "e\xCC\x88\x1B[1;7mf",
        8, 1);
    const std::vector<PaneCell>& r = s.rows[0];
    EXPECT_EQ(r[0].shown.foreground, (TerminalColour{TerminalColour::Palette, 202}));
    EXPECT_EQ(r[0].shown.styles, StyleUnderline | StyleItalic);
    EXPECT_EQ(r[1].shown.styles, StyleItalic) << "24 ends the underline only";
    EXPECT_EQ(r[2].shown.foreground, (TerminalColour{TerminalColour::Rgb, 0x010203}));
    EXPECT_EQ(r[2].shown.background, (TerminalColour{TerminalColour::Palette, 17}));
    EXPECT_EQ(r[2].shown.styles, 0);
    TerminalCell plain;
    plain.glyph = "d";
    EXPECT_EQ(r[3].shown, plain) << "default colours stay the terminal's defaults";
    EXPECT_EQ(r[4].shown.glyph, "\xE6\xBC\xA2") << "a wide character whole";
    // An empty glyph, unlike a space, lets the glyphs of a row be joined without adding a column
    // after the wide character.
    EXPECT_EQ(r[5].shown.glyph, "") << "and its second column";
    EXPECT_EQ(r[6].shown.glyph, "e\xCC\x88") << "a letter with its combining mark";
    EXPECT_EQ(r[6].character, 0x89);
    EXPECT_EQ(r[7].shown.styles, StyleBold | StyleReverse);
    // Bold default is 0x0F; swapped, the white goes behind and loses its brightness bit, giving
    // background 7 and foreground 0.
    EXPECT_EQ(r[7].attribute, 0x70) << "bold white reversed: light grey behind black on the PC";
}

TEST(QuorvaTermWindowScreen, PanesAtTheirPlacesAndTheBordersBetweenThem) {
    // Three panes: A (3x3) on the left, B (2x1) right at the top, C (2x1) below it; borders between.
    std::vector<PlacedPane> panes(3);
    // Only the screen is set, so this pane relies on the defaults of PlacedPane for its place at
    // column 0, row 0.
    panes[0].screen = ParsePaneText("aaa\naaa\naaa", 3, 3);
    // The values are the left column, the top row, whether the pane is active, its screen and its
    // title, with places counted from 0 in the window.
    panes[1] = {4, 0, true, ParsePaneText("bb", 2, 1), ""};
    panes[2] = {4, 2, false, ParsePaneText("cc", 2, 1), ""};
    // The panes leave column 3 and, right of it, row 1 uncovered, and those cells become the
    // borders. Where they meet, lines go up, down and right, which chooses the joining character.
    PaneScreen w = ComposeWindow(6, 3, panes);
    std::vector<std::string> rows;
    for (const std::vector<PaneCell>& row : w.rows) {
        std::string text;
        for (const PaneCell& c : row) text += c.shown.glyph;
        rows.push_back(text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"aaa\u2502bb", "aaa\u251C\u2500\u2500", "aaa\u2502cc"}));
    EXPECT_EQ(w.rows[1][4].character, 0xC4) << "the PC's line characters";
    EXPECT_EQ(w.rows[0][3].shown.foreground, (TerminalColour{TerminalColour::Palette, 2}))
        << "green beside the active pane";
    EXPECT_EQ(w.rows[2][3].shown.foreground, TerminalColour()) << "beside the others only in the default colour";
    struct Case {
        BorderLines lines;
        const char* middle;  // the middle row
    } cases[] = {
        {BorderLines::Double, "aaa\u2560\u2550\u2550"},
        {BorderLines::Heavy, "aaa\u2523\u2501\u2501"},
        {BorderLines::Simple, "aaa+--"},
    };
    // The middle row is enough to tell the line sets apart, as it holds both the junction and the
    // horizontal line.
    for (const Case& k : cases) {
        PaneScreen drawn = ComposeWindow(6, 3, panes, {TitleLine::None, k.lines});
        std::string middle;
        for (const PaneCell& cell : drawn.rows[1]) middle += cell.shown.glyph;
        EXPECT_EQ(middle, k.middle) << "the lines of pane-border-lines";
    }
}

// The window is 14 columns wide, so a title has 14 - 4 = 10 columns, starting at column 2. A
// centred "c" has 9 columns to spare and goes 4 in, to column 6; a right-aligned "r" ends at
// column 11. In the long title the wide character counts as two: 4 + 2 + 1 + 3 fills the ten at
// "far".
TEST(QuorvaTermWindowScreen, PaneTitlesInTheBorderLinesAsTmuxDrawsThem) {
    const TerminalColour Green{TerminalColour::Palette, 2}, Red{TerminalColour::Palette, 1};
    struct Case {
        const char* title;
        TitleLine line;
        const char* row;  // the title's line, each cell's glyph
        // A column, not an index into the joined text, where one glyph can be several bytes.
        int styled;       // a cell of the title whose style is checked
        TerminalColour foreground;
        uint8_t styles;
        const char* what;
    } cases[] = {
        {"#[reverse]1#[default] \"vm\"", TitleLine::Top, "\u2500\u25001 \"vm\"\u2500\u2500\u2500\u2500\u2500\u2500", 2,
         Green, StyleReverse, "tmux's own: the active pane's number reversed over the green border"},
        {"#[reverse]1#[default] \"vm\"", TitleLine::Top, "\u2500\u25001 \"vm\"\u2500\u2500\u2500\u2500\u2500\u2500", 3,
         Green, 0, "#[default] goes back to the border's style"},
        {"#[fg=red,bold]##x #[nobold]y", TitleLine::Bottom,
         "\u2500\u2500#x y\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500", 2, Red, StyleBold,
         "below the pane; ## is a #, and a colour and bold"},
        {"#[fg=red,bold]##x #[nobold]y", TitleLine::Bottom,
         "\u2500\u2500#x y\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500", 5, Red, 0, "nobold"},
        {"l#[align=right]r#[align=centre]c", TitleLine::Top,
         "\u2500\u2500l\u2500\u2500\u2500c\u2500\u2500\u2500\u2500r\u2500\u2500", 2, Green, 0,
         "aligned left, centred and right in the pane's width less four"},
        {"\u00fcber\u6f22 far too long a title", TitleLine::Top, "\u2500\u2500\u00fcber\u6f22 far\u2500\u2500", 2,
         Green, 0, "UTF-8 and a wide character; cut at the pane's width less four"},
    };
    for (const Case& c : cases) {
        std::vector<PlacedPane> panes(1);
        // The pane has two of the window's three rows and leaves the first free for a title above
        // it, or the last for one below.
        panes[0] = {0, c.line == TitleLine::Top ? 1 : 0, true, ParsePaneText("", 14, 2), c.title};
        PaneScreen w = ComposeWindow(14, 3, panes, {c.line, BorderLines::Single});
        const std::vector<PaneCell>& row = w.rows[c.line == TitleLine::Top ? 0 : 2];
        std::string glyphs;
        for (const PaneCell& cell : row) glyphs += cell.shown.glyph;
        EXPECT_EQ(glyphs, c.row) << c.what;
        EXPECT_EQ(row[size_t(c.styled)].shown.foreground, c.foreground) << c.what;
        EXPECT_EQ(row[size_t(c.styled)].shown.styles, c.styles) << c.what;
    }
}

TEST(QuorvaTermWindowScreen, WithTitlesABorderLineHasTheColourOfThePaneWhoseTitleItHolds) {
    // A above, its title line below it (row 1); B and C below that, C active, their border in column 4.
    std::vector<PlacedPane> panes(3);
    // Row 0 is A, row 1 its title line, rows 2 and 3 are B and C, and row 4 holds their title
    // lines. B covers columns 0 to 3 and C columns 5 to 8.
    panes[0] = {0, 0, false, ParsePaneText("aaaaaaaaa", 9, 1), "A"};
    panes[1] = {0, 2, false, ParsePaneText("bbbb\nbbbb", 4, 2), ""};
    panes[2] = {5, 2, true, ParsePaneText("cccc\ncccc", 4, 2), ""};
    PaneScreen w = ComposeWindow(9, 5, panes, {TitleLine::Bottom, BorderLines::Single});
    const TerminalColour Green{TerminalColour::Palette, 2};
    EXPECT_EQ(w.rows[1][2].shown.glyph, "A") << "A's title from its third column";
    EXPECT_EQ(w.rows[1][4].shown.glyph, "\u252C") << "the line down to B and C starts under A's title line";
    EXPECT_EQ(w.rows[1][4].shown.foreground, TerminalColour()) << "in A's colour: A's title line is drawn there";
    EXPECT_EQ(w.rows[2][4].shown.foreground, Green) << "beside C, the active pane";
    EXPECT_EQ(w.rows[4][4].shown.foreground, Green) << "C's own title line";
    EXPECT_EQ(w.rows[4][0].shown.foreground, TerminalColour()) << "B's title line";
    // L on the left, T and R (active) on its right: the line beside R goes up to T's title line, which holds no
    // title in that column.
    std::vector<PlacedPane> side(3);
    // L fills rows 0 to 3 of the left side, so no title line of its own meets column 4 at row 1.
    // T's line starts at column 5 and its title would start at column 7.
    side[0] = {0, 0, false, ParsePaneText("llll\nllll\nllll\nllll", 4, 4), ""};
    side[1] = {5, 0, false, ParsePaneText("tttt", 4, 1), ""};
    side[2] = {5, 2, true, ParsePaneText("rrrr\nrrrr", 4, 2), ""};
    PaneScreen s = ComposeWindow(9, 5, side, {TitleLine::Bottom, BorderLines::Single});
    EXPECT_EQ(s.rows[1][4].shown.glyph, "\u251C");
    EXPECT_EQ(s.rows[1][4].shown.foreground, Green) << "beside R from the row above it";
    EXPECT_EQ(s.rows[0][4].shown.foreground, TerminalColour()) << "beside L and T only";
}

// Each axis starts at the pane's edge plus the crop for its cursor and is then held inside the
// window. In the third case the pane is narrower than 80, so the popup would start at 41, but 100
// - 80 lets it go no further than 20. In the last, 30 + 50 gives column 80 and 10 + 15 gives row
// 25, just at the limits.
TEST(QuorvaTermWindowScreen, ThePopupLiesOverThePanesPlaceWithinTheWindow) {
    struct Case {
        int windowWidth, windowHeight, left, top, width, height, cursorX, cursorY, regionLeft, regionTop;
        const char* what;
    } cases[] = {
        {80, 25, 0, 0, 80, 25, 10, 3, 0, 0, "a pane as large as the popup"},
        {100, 30, 0, 0, 100, 30, 86, 27, 20, 5, "a larger pane: cropped around the cursor"},
        {100, 30, 41, 0, 59, 30, 10, 2, 20, 0, "a right-hand pane: as far right as the window lets it"},
        {80, 30, 0, 18, 80, 12, 5, 8, 0, 5, "a 12-row pane at the bottom: the popup ends at the window's edge"},
        {160, 50, 80, 0, 80, 25, 5, 5, 80, 0, "a pane the popup fits on: over it"},
        {160, 50, 30, 10, 130, 40, 120, 35, 80, 25, "a large pane beside another: cropped, kept in the window"},
    };
    for (const Case& c : cases) {
        PlacedPane pane{c.left, c.top, true, ParsePaneText("", c.width, c.height), ""};
        Region r = PopupRegion(c.windowWidth, c.windowHeight, pane, c.cursorX, c.cursorY, 80, 25);
        EXPECT_EQ(r.left, c.regionLeft) << c.what;
        EXPECT_EQ(r.top, c.regionTop) << c.what;
        // The cursor is counted from the pane's corner, so the pane's place is added and the
        // popup's taken off: 41 + 10 - 20 = 31 in the third case. Moving the popup to stay in the
        // window must not push the cursor off it.
        int cursorColumn = c.left + c.cursorX - r.left, cursorRow = c.top + c.cursorY - r.top;
        EXPECT_TRUE(cursorColumn >= 0 && cursorColumn < 80 && cursorRow >= 0 && cursorRow < 25)
            << c.what << ": the cursor on the popup";
    }
}
