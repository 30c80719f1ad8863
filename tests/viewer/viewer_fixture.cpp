// Test bench for the viewer: a simulated PC with a guide built from source, a drawn user screen and scripted keys.
#include "tests/viewer/viewer_fixture.h"
#include "guide/guide_file.h"
#include "guide/compiler/guide_source.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "video/video.h"
#include "screen/window.h"
#include "viewer/popup_entry.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"
#include "viewer/user_screen.h"
#include "viewer/key_loop.h"

void ViewerBench::WriteGuide(const std::string& source, const std::string& name) {
    BuiltGuide guide = BuildGuide(source);
    ASSERT_TRUE(guide.ok) << guide.error;
    drive_.Write(name, std::string(guide.bytes.begin(), guide.bytes.end()));
}

void ViewerBench::Boot(SimulatedPc::Config config) {
    config.driveC = drive_.Path();
    SimulatedPc::Reset(config);
    InitRuntime();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
    InitGuideReader();
    // A user screen whose cells differ from their neighbours in character and attribute, so a cell left wrong shows.
    uint8_t rows = SimulatedPc::ScreenRows(), columns = SimulatedPc::ScreenColumns();
    uint16_t segment = uint16_t(VideoState.Screen.Segment);
    for (uint8_t r = 0; r < rows; ++r) {
        for (uint8_t c = 0; c < columns; ++c) {
            uint16_t offset = uint16_t((r * columns + c) * 2);
            SimulatedPc::PokeByte(segment, offset, uint8_t('!' + (r * 7 + c) % 90));
            SimulatedPc::PokeByte(segment, uint16_t(offset + 1), uint8_t(1 + (r + c) % 14));
        }
    }
    // The cursor's row is blank, so the word taken for the lookup is empty unless a test writes one there.
    for (uint8_t c = 0; c < columns; ++c) {
        SimulatedPc::PokeByte(segment, uint16_t((config.cursorRow * columns + c) * 2), ' ');
    }
    userScreen_ = SimulatedPc::ScreenText();
    SetDefaultSettings();
    ViewerSettings.fullScreen = 1;
    AssignText(ViewerSettings.guideDirectory, "C:\\", 3);
    AssignText(ViewerSettings.guideFileName, "TEST.NG", 7);
    ResetViewerState();
    CursorWord.length = 0;
}

bool ViewerBench::Popup(const std::vector<uint16_t>& keys) {
    for (uint16_t key : keys) SimulatedPc::QueueKey(key);
    try {
        PopupEntry();
    } catch (const SimulatedPc::KeyScriptEnded&) {
        return false;
    }
    return true;
}

void ViewerBench::Press(uint16_t key) {
    ViewerState.extendedKey = (key & 0xFF) == 0;
    ViewerState.key = ViewerState.extendedKey ? uint8_t(key >> 8) : uint8_t(key);
    DispatchKey();
}

uint8_t ViewerBench::RowShowing(const std::string& text) const {
    for (uint8_t r = 1; r <= SimulatedPc::ScreenRows(); ++r) {
        if (Row(r).find(text) != std::string::npos) return r;
    }
    return 0;
}

std::vector<uint8_t> ViewerBench::ScreenBytes() const {
    std::vector<uint8_t> bytes;
    for (uint8_t row = 1; row <= SimulatedPc::ScreenRows(); ++row) {
        std::string text = Row(row);
        for (uint8_t column = 1; column <= SimulatedPc::ScreenColumns(); ++column) {
            bytes.push_back(uint8_t(text[column - 1]));
            bytes.push_back(Attr(column, row));
        }
    }
    return bytes;
}
