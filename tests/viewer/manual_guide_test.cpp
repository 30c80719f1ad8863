// The user's manual guide built from guides/quorva.src: its menus, its chain of key texts, lines that fit the window.
#include "tests/viewer/viewer_fixture.h"
#include <fstream>
#include <sstream>
#include "video/video.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

namespace {

// If the source can't be opened, this gives an empty string instead of failing. The line count in
// EveryLineFitsTheTextArea catches that case.
std::string ManualSource() {
    std::ifstream in(std::string(QUORVA_SOURCE_DIR) + "/guides/quorva.src");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The characters an entry line shows: without its target, its display codes and its escapes.
std::string Shown(std::string line, bool shortEntry) {
    // The last arrow separates the target, so an arrow inside the text itself stays. A line
    // without one is kept whole, because rfind then gives npos.
    if (shortEntry) line = line.substr(0, line.rfind(" -> "));
    std::string shown;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '^' && i + 1 < line.size()) {
            // Steps onto the code letter, which counts in either case. A and C also skip their two
            // digits: in "^A4Fhi" the index goes from 0 to 1, then to 3, and the loop goes on at
            // "h". Other letters take no room. The cast keeps bytes above 0x7F from reaching
            // toupper as negative values.
            char code = char(toupper(uint8_t(line[++i])));
            if (code == '^') shown += '^';
            else if (code == 'A' || code == 'C') i += 2;
        } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\\') {
            shown += line[++i];
        } else {
            shown += line[i];
        }
    }
    return shown;
}

class ManualBench : public ViewerBench {
protected:
    void BootManual(const std::string& word = "") {
        WriteGuide(ManualSource(), "QUORVA.NG");
        Boot();
        AssignText(ViewerSettings.guideFileName, "QUORVA.NG", 9);
        uint16_t segment = uint16_t(VideoState.Screen.Segment);
        // A screen cell is a character byte followed by an attribute byte, so letter i goes to
        // offset i * 2 and the colours stay as they are. The word lands in the top left corner,
        // where the popup looks it up.
        for (size_t i = 0; i < word.size(); ++i) SimulatedPc::PokeByte(segment, uint16_t(i * 2), uint8_t(word[i]));
    }
    std::string FirstTextRow() const { return Cells(2, 4, 78); }
};

}  // namespace

TEST_F(ManualBench, EveryLineFitsTheTextArea) {
    std::istringstream source(ManualSource());
    std::string line;
    bool shortEntry = false;
    int lines = 0;
    while (std::getline(source, line)) {
        // "line" is written alike in both kinds of entry, but only a short entry's line carries a
        // target to cut off. The kind of the last entry header therefore has to be remembered.
        if (line.rfind("short ", 0) == 0) shortEntry = true;
        if (line.rfind("long ", 0) == 0) shortEntry = false;
        if (line.rfind("line ", 0) != 0) continue;
        ++lines;
        EXPECT_LE(Shown(line.substr(5), shortEntry).size(), 78u) << line;
    }
    // Without this check a source that is empty or could not be read would pass, as the loop would
    // have nothing to compare.
    EXPECT_GT(lines, 100);
}

TEST_F(ManualBench, OpensOnItsKeysWithItsOwnMenusAndLooksTheWordUp) {
    BootManual("esc");
    EXPECT_FALSE(Popup({}));
    ASSERT_FALSE(ViewerState.noDatabase);
    std::string bar = " Expand  Search...  Options  Keys  Settings  Start ";
    EXPECT_EQ(Cells(3, 2, uint8_t(bar.size())), bar);
    EXPECT_EQ(RowShowing("Esc              back one level"), 4 + 4);
    EXPECT_EQ(ViewerState.selectedLine, 5);
}

TEST_F(ManualBench, TheKeyTextsFormAChainAndEscReturnsToTheirList) {
    BootManual();
    EXPECT_FALSE(Popup({Enter}));
    const char* const chain[] = {"Up and Down", "PgUp, PgDn, Home and End", "Enter", "Esc", "+ and -", "F1", "F10"};
    for (const char* title : chain) {
        EXPECT_EQ(FirstTextRow().substr(0, std::string(title).size()), title);
        // This is pressed after the last title too, where there is no next text, so F10 has to
        // stay on the screen.
        Press(SimulatedPc::KeyFor('+'));
    }
    EXPECT_EQ(FirstTextRow().substr(0, 3), "F10");  // the chain ends there
    Press(SimulatedPc::KeyFor('-'));
    Press(SimulatedPc::KeyFor('-'));
    EXPECT_EQ(FirstTextRow().substr(0, 7), "+ and -");
    EXPECT_NE(Row(2).find("See also:  Lines"), std::string::npos);
    Press(Esc);
    EXPECT_TRUE(ViewerState.shortShown);
    EXPECT_EQ(ViewerState.selectedLine, 6);
}
