// Long entries of more lines than the reader holds at once: every movement key works as if the whole entry were held.
#include <algorithm>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace {

// Line i of the test entries: its number and a run of letters of varying length (empty now and then), so that the
// heap holds only part of the longer entries at a time.
std::string LineText(int i, int run) {
    if (i % 23 == 0) return "";
    return "L" + std::to_string(i) + " " + std::string(size_t(i * 7 % run), char('a' + i % 26));
}

class LongEntryBench : public ViewerBench {
protected:
    void Open(int lines, int run, uint8_t fullScreen) {
        lines_ = lines;
        run_ = run;
        std::string source = "title Long\nlong l\n";
        for (int i = 1; i <= lines; ++i) source += "line " + LineText(i, run) + "\n";
        WriteGuide(source + "see Itself -> l\n");
        Boot();
        ViewerSettings.fullScreen = fullScreen;
        EXPECT_FALSE(Popup({}));
        span_ = PageSpan();
        firstRow_ = uint8_t(ViewerWindow.top + 3);
    }

    // One key; then topLine must be `top` and the text rows must show lines top ... top + S as the source has them.
    void Step(uint16_t key, int32_t top) {
        Press(key);
        ASSERT_EQ(ViewerState.topLine, top) << lines_ << " lines, key " << key;
        for (int row = 0; row <= span_; ++row) {
            int line = top + row;
            std::string want = line <= lines_ ? LineText(line, run_) : "";
            want.resize(78, ' ');
            ASSERT_EQ(Cells(2, uint8_t(firstRow_ + row), 78), want) << lines_ << " lines, line " << line;
        }
        ASSERT_EQ(Cells(3, uint8_t(firstRow_ - 2), 19), "See also:  Itself  ");
    }

    int lines_ = 0, run_ = 0, span_ = 0;
    uint8_t firstRow_ = 0;  // screen row of the first text row
};

}  // namespace

TEST_F(LongEntryBench, EveryLineIsReachedWithEveryMovementKey) {
    // (lines, letter run, full screen): each needs more heap than there is; the 5,000 lines take about 200,000
    // bytes. The half-screen window pages by 7 lines instead of 20.
    struct Case {
        int lines, run;
        uint8_t fullScreen;
    };
    for (auto [lines, run, fullScreen] : {Case{513, 70, 1}, Case{1000, 70, 0}, Case{5000, 70, 1}}) {
        Open(lines, run, fullScreen);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(span_, fullScreen ? 20 : 7);
        const int32_t last = lines - span_;  // topLine with the last line in the last text row
        for (int32_t top = 2; top <= last; ++top) Step(Down, top);
        Step(Down, last);
        for (int32_t top = last - 1; top >= 1; --top) Step(Up, top);
        Step(Up, 1);
        for (int32_t top = 1; top < last;) Step(PgDn, top = std::min(top + span_, last));
        Step(PgDn, last);
        for (int32_t top = last; top > 1;) Step(PgUp, top = std::max(top - span_, 1));
        Step(End, last);
        Step(Home, 1);
        Step(End, last);
        Step(PgUp, last - span_);
        Step(Up, last - span_ - 1);
        Step(Home, 1);
        Step(PgDn, 1 + span_);
        Step(End, last);
        Step(Enter, 1);  // the reference leads to the entry itself, from its top again
    }
}
