// The lookup of the word under the cursor and the "Search..." dialog: wrap order, case, raw texts, centring, tone.
#include "tests/viewer/viewer_fixture.h"
#include "video/video.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"
#include "viewer/user_screen.h"

namespace {

// Builds short guides from source, boots a simulated PC with them and checks how a word is found
// among an entry's lines. The word reaches CursorWord in two ways: a popup takes it from the
// interrupted program's screen, or keys type it into the dialog. Popup runs the viewer until its
// key script is used up, so the tests read the selection, the scroll position and the screen of a
// viewer that is still up. Later keys go in through Press, while a dialog opened that way reads
// its own keys from the queue. Failed searches are recognised by the 1000 Hz entry in the speaker
// log.
std::string ShortEntrySource(const std::vector<std::string>& lines) {
    std::string source = "title Search\nshort top\n";
    for (const std::string& line : lines) source += "line " + line + " -> none\n";
    return source;
}

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("entry line " + std::to_string(i));
    return lines;
}

bool ToneSounded() {
    for (const SimulatedPc::SpeakerEvent& e : SimulatedPc::SpeakerLog()) {
        if (e.hertz == 1000) return true;
    }
    return false;
}

// Ticks between the 1000 Hz tone and the silence after it (0 when there is no such pair).
uint32_t ToneTicks() {
    // The loop bound is written i + 1 < size because size() - 1 would wrap around on an empty log.
    // The silence has to be the very next event after the tone, or the pair is not counted.
    const std::vector<SimulatedPc::SpeakerEvent>& log = SimulatedPc::SpeakerLog();
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i].hertz == 1000 && log[i + 1].hertz == 0) return log[i + 1].tick - log[i].tick;
    }
    return 0;
}

// Adds the two ways of supplying a word to the viewer bench: writing it on the user's screen
// before the popup, or typing it into the dialog.
class SearchBench : public ViewerBench {
protected:
    // Puts `word` at the start of the interrupted program's cursor row, the cursor on its first letter.
    void BootWithWordAtCursor(const std::string& word, SimulatedPc::Config config = {}) {
        // Boot has to come first: it sets up the video segment used below, then draws the user
        // screen and blanks the cursor row, which would wipe out a word written earlier. The
        // blanks that remain also end the word.
        Boot(config);
        uint16_t segment = uint16_t(VideoState.Screen.Segment);
        for (size_t i = 0; i < word.size(); ++i)
            SimulatedPc::PokeByte(segment, uint16_t((config.cursorRow * 80 + i) * 2), uint8_t(word[i]));
    }
    // Keys that open the dialog from the bar with the focus on Expand, type `word` and search.
    Keys Search(const std::string& word) {
        // Right moves the focus from Expand to Search and Enter opens the dialog. The callers boot
        // with a blank cursor row, so the typed letters make up the whole word.
        Keys keys = {Right, Enter};
        for (char c : word) keys.push_back(SimulatedPc::KeyFor(c));
        keys.push_back(Enter);
        return keys;
    }
    Keys Downs(int count) { return Keys(size_t(count), Down); }
};

}  // namespace

TEST_F(SearchBench, StartsBelowTheHighlightWrapsAndTriesTheHighlightedLineLast) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int highlighted;
        const char* word;
        int found;
    };
    std::vector<std::string> twoAndFive = Numbered(10), onlyFive = Numbered(10), inside = Numbered(10);
    twoAndFive[1] += " needle";
    twoAndFive[4] += " needle";
    onlyFive[4] += " needle";
    inside[6] = "^Bneedle^B in bold";
    inside[2] = "x^Uunderlined";
    std::vector<std::string> mixed = Numbered(10);
    mixed[7] = "xABCy";
    const Case cases[] = {
        {"wraps to the first match above", twoAndFive, 5, "needle", 2},
        {"the highlighted line last", onlyFive, 5, "needle", 5},
        {"below first", twoAndFive, 1, "needle", 2},
        {"case of a-z ignored", mixed, 1, "abc", 8},
        {"the raw text with its codes", inside, 1, "BNEEDLE", 7},
        {"a code letter after a caret", inside, 1, "^u", 3},
        {"no match keeps the highlight", onlyFive, 3, "absent", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteGuide(ShortEntrySource(c.lines));
        Boot();
        Keys keys = Downs(c.highlighted - 1);
        Keys search = Search(c.word);
        keys.insert(keys.end(), search.begin(), search.end());
        EXPECT_FALSE(Popup(keys));
        EXPECT_EQ(ViewerState.selectedLine, c.found);
        EXPECT_EQ(std::string(CursorWord.chars, CursorWord.length), c.word);
        EXPECT_EQ(ToneSounded(), std::string(c.word) == "absent");
        if (std::string(c.word) == "absent") {
            // 200 ms are about 3.6 ticks of 55 ms.
            EXPECT_GE(ToneTicks(), 3u);
            EXPECT_LE(ToneTicks(), 5u);
        }
        EXPECT_EQ(ViewerState.currentMenu, ExpandMenu);
        // The highlight is drawn where the match is.
        EXPECT_EQ(Attr(2, uint8_t(c.found - ViewerState.topLine + 4)), ViewerColours.selectedAttr);
    }
}

TEST_F(SearchBench, AMatchIsCentred) {
    struct Case {
        int lines, match, topLine;
    } cases[] = {{100, 50, 41}, {100, 5, 1}, {100, 100, 91}, {30, 25, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "match on line " << c.match << " of " << c.lines);
        std::vector<std::string> lines = Numbered(c.lines);
        lines[c.match - 1] = "the target";
        WriteGuide(ShortEntrySource(lines));
        Boot();
        EXPECT_FALSE(Popup(Search("target")));
        EXPECT_EQ(ViewerState.selectedLine, c.match);
        EXPECT_EQ(ViewerState.topLine, c.topLine);
        EXPECT_EQ(RowShowing("the target"), c.match - c.topLine + 4);
    }
}

TEST_F(SearchBench, TheWordUnderTheCursorIsLookedUpSilentlyAtEveryPopup) {
    std::vector<std::string> lines = Numbered(40);
    // The guide has the word in capitals and the screen has it in small letters, so the automatic
    // lookup must ignore case as the dialog does.
    lines[29] = "COPY    copies files";
    WriteGuide(ShortEntrySource(lines));
    BootWithWordAtCursor("copy");
    EXPECT_FALSE(Popup({}));
    EXPECT_EQ(ViewerState.selectedLine, 30);
    EXPECT_EQ(ViewerState.topLine, 21);
    EXPECT_EQ(RowShowing("COPY    copies"), 30 - 21 + 4);
    EXPECT_EQ(Attr(2, 30 - 21 + 4), ViewerColours.selectedAttr);

    BootWithWordAtCursor("absent");
    EXPECT_FALSE(Popup({}));
    EXPECT_EQ(ViewerState.selectedLine, 1);
    EXPECT_FALSE(ToneSounded());
}

TEST_F(SearchBench, NoLookupInALongEntry) {
    // Both lines contain the word, so a lookup would have something to find. A long entry has no
    // highlighted line, which selectedLine shows as 0.
    WriteGuide("title Long\nlong text\nline copy is here\nline copy again\n");
    BootWithWordAtCursor("copy");
    EXPECT_FALSE(Popup({}));
    EXPECT_FALSE(ViewerState.shortShown);
    EXPECT_EQ(ViewerState.selectedLine, 0);
    EXPECT_EQ(ViewerState.topLine, 1);
}

TEST_F(SearchBench, TheDialogHangsUnderSearchAndEditsTheWord) {
    // The box's top line lies on the separator row, two rows below the window's top, wherever the window stands.
    struct Case {
        const char* name;
        uint8_t fullScreen;
        int windowUps;
        uint8_t top;
    } cases[] = {{"full screen", 1, 0, 1}, {"half screen at the bottom", 0, 0, 14}, {"half screen moved up", 0, 3, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteGuide(ShortEntrySource(Numbered(10)));
        BootWithWordAtCursor("line");
        ViewerSettings.fullScreen = c.fullScreen;
        EXPECT_FALSE(Popup({}));
        SimulatedPc::SetKeyboardFlags(0x10);  // Scroll Lock: Up moves the half-screen window
        for (int i = 0; i < c.windowUps; ++i) Press(Up);
        SimulatedPc::SetKeyboardFlags(0);
        ASSERT_EQ(ViewerWindow.top, c.top);
        Press(Right);
        // The script ends while the word is being edited: the box is up.
        EXPECT_THROW(Press(Enter), SimulatedPc::KeyScriptEnded);
        uint8_t t = c.top;
        EXPECT_EQ(Cells(11, uint8_t(t + 2), 35), "\xC2" + std::string(33, '\xC4') + "\xC2");
        EXPECT_EQ(Cells(11, uint8_t(t + 3), 1), "\xB3");
        EXPECT_EQ(Cells(45, uint8_t(t + 3), 1), "\xB3");
        EXPECT_EQ(Cells(11, uint8_t(t + 4), 35), "\xC0" + std::string(33, '\xC4') + "\xD9");
        EXPECT_EQ(Cells(13, uint8_t(t + 3), 4), "line");
        EXPECT_EQ(Attr(13, uint8_t(t + 3)), ViewerColours.selectedAttr);
        EXPECT_EQ(Attr(12, uint8_t(t + 3)), ViewerColours.normalAttr);
        EXPECT_EQ(SimulatedPc::CursorRow(), t + 2);  // 0-based: the box's row
    }
}

TEST_F(SearchBench, EscKeepsTheWordAndSearchesNothing) {
    std::vector<std::string> lines = Numbered(10);
    lines[5] = "line with zzz";
    WriteGuide(ShortEntrySource(lines));
    BootWithWordAtCursor("line");
    std::vector<uint8_t> before;
    EXPECT_FALSE(Popup({}));
    ASSERT_EQ(ViewerState.selectedLine, 2);  // the lookup of "line" moved below line 1
    // The picture is taken with the viewer up and before Right is pressed, so the later comparison
    // covers whatever the focus change and the box drew.
    before = ScreenBytes();
    // These keys must be queued before Enter is pressed below, because the dialog reads them while
    // that call is running. End puts the typed text after the existing word, making "line zzz".
    SimulatedPc::QueueKey(SimulatedPc::KeyEnd);
    SimulatedPc::QueueText(" zzz");
    SimulatedPc::QueueKey(Esc);
    Press(Right);
    Press(Enter);
    EXPECT_EQ(std::string(CursorWord.chars, CursorWord.length), "line");
    EXPECT_EQ(ViewerState.selectedLine, 2);
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_FALSE(ToneSounded());
}

TEST_F(SearchBench, AnEmptiedWordDoesNothingAndMakesNoSound) {
    WriteGuide(ShortEntrySource(Numbered(10)));
    BootWithWordAtCursor("entry");
    EXPECT_FALSE(Popup({}));
    ASSERT_EQ(ViewerState.selectedLine, 2);
    // Five Backspaces and five Dels empty the five-letter word wherever the edit cursor starts.
    // The keys left over have nothing to delete.
    for (int i = 0; i < 5; ++i) SimulatedPc::QueueKey(SimulatedPc::KeyBackspace);
    for (int i = 0; i < 5; ++i) SimulatedPc::QueueKey(SimulatedPc::KeyDel);
    SimulatedPc::QueueKey(Enter);
    Press(Right);
    Press(Enter);
    EXPECT_EQ(CursorWord.length, 0);
    EXPECT_EQ(ViewerState.selectedLine, 2);
    EXPECT_FALSE(ToneSounded());
}

TEST_F(SearchBench, TheLookupGoesOnThroughTheListsOfTheGuidesMenusInMenuOrder) {
    const std::string source =
        "title Reference\n"
        "menu Commands\nitem All commands -> commands\nitem Copying -> copying\n"
        "menu Functions\nitem Text -> copy_text\nitem Strings -> strings\nitem Memory -> memory\n"
        "short commands\nline COPY      copies files -> none\nline DEL       deletes files -> none\n"
        "long copy_text\nline strcpy is named in this long entry only, which the lookup passes by\n"
        "short copying\nline XCOPY     copies trees -> none\nline both      twice -> none\n"
        "short strings\nline strlen    length of a string -> none\nline strcat    appends -> none\n"
        "line strcpy    copies a string -> none\nline both      twice -> none\n"
        "short memory\nline memcpy    copies memory -> none\nline strcpy    not the first list that holds it"
        " -> none\n";
    struct Case {
        const char* word;
        const char* shown;  // first line of the list shown
        int selected;
        uint8_t markMenu, markItem;
    } cases[] = {
        {"strcpy", "strlen", 3, FirstGuideMenu + 1, 2},  // a second menu's list, not the long entry before it
        {"memcpy", "memcpy", 1, FirstGuideMenu + 1, 3},  // the wrap within a list: line 1 last
        {"xcopy", "XCOPY", 1, FirstGuideMenu, 2},        // the first menu's second list
        {"both", "XCOPY", 2, FirstGuideMenu, 2},         // the first list in menu order that holds it
        {"del", "COPY", 2, FirstGuideMenu, 1},           // found in the first entry as before
        {"absent", "COPY", 1, FirstGuideMenu, 1},        // held by no list: the first entry, as before
    };
    WriteGuide(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        BootWithWordAtCursor(c.word);
        EXPECT_FALSE(Popup({}));
        EXPECT_TRUE(ViewerState.shortShown);
        EXPECT_EQ(ViewerState.selectedLine, c.selected);
        EXPECT_EQ(ViewerState.topLine, 1);
        EXPECT_EQ(RowShowing(c.shown), 4);
        EXPECT_EQ(Attr(2, uint8_t(c.selected + 3)), ViewerColours.selectedAttr);
        EXPECT_EQ(Attr(2, uint8_t(c.selected == 1 ? 5 : 4)), ViewerColours.normalAttr);
        EXPECT_EQ(int(ViewerState.markMenu), int(c.markMenu));
        EXPECT_EQ(int(ViewerState.markItem), int(c.markItem));
        EXPECT_FALSE(ToneSounded());
    }
}

TEST_F(SearchBench, TheSearchDialogSearchesTheShownListOnly) {
    WriteGuide(
        "title Reference\nmenu One\nitem First -> first\nmenu Two\nitem Second -> second\n"
        "short first\nline alpha -> none\nline beta -> none\n"
        "short second\nline gamma -> none\n");
    BootWithWordAtCursor("alpha");
    EXPECT_FALSE(Popup(Search("gamma")));
    EXPECT_EQ(RowShowing("alpha"), 4);
    EXPECT_EQ(ViewerState.selectedLine, 1);
    EXPECT_TRUE(ToneSounded());
}
