// The popup's run on the simulated PC: the same start-up order as QUORVA.EXE, then PopupEntry.
#include "programs/quorva-term/popup_run.h"
#include <sys/stat.h>
#include "guide/guide_file.h"
#include "platform/host/simulated_pc.h"
#include "programs/quorva-term/terminal.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "video/video.h"
#include "screen/window.h"
#include "viewer/popup_entry.h"
#include "viewer/settings.h"
#include "viewer/user_screen.h"
#include "viewer/config_file.h"

namespace {

// The interrupted program's screen in video memory, each cell marked as the backdrop the terminal shows as it was.
void ShowScreen(const std::vector<std::vector<PaneCell>>& screen) {
    uint16_t segment = uint16_t(VideoState.Screen.Segment);
    // Rows and columns beyond the PC's screen are left out, so a larger capture cannot write past
    // the visible page.
    for (size_t row = 0; row < screen.size() && row < VideoState.Rows; ++row) {
        for (size_t column = 0; column < screen[row].size() && column < PcColumns; ++column) {
            // Each cell takes two bytes, character then attribute: row 1, column 2 lies at (80 +
            // 2) * 2 = 164.
            uint16_t offset = uint16_t((row * PcColumns + column) * 2);
            SimulatedPc::PokeByte(segment, offset, screen[row][column].character);
            // CellAt in terminal.cpp looks for this same character and marked attribute to decide
            // whether a cell still shows the backdrop, so both places must combine the mark alike.
            SimulatedPc::PokeByte(segment, uint16_t(offset + 1), screen[row][column].attribute | BackdropMark);
        }
    }
    SetBackdrop(screen);
}

bool OpensAsGuide(const std::string& dosPath) {
    Text path;
    AssignText(path, dosPath.c_str(), unsigned(dosPath.size()));
    bool opens = OpenGuide(path);
    // The guide is opened only as a test, so a successful open is undone at once.
    if (opens) CloseGuide();
    return opens;
}

void SelectGuide(const std::string& dosPath) {
    // The directory keeps its final backslash, which is why ConfiguredGuide can join the two parts
    // directly. Without any backslash rfind gives npos, the addition wraps to 0, and the whole
    // path becomes the file name.
    size_t split = dosPath.rfind('\\') + 1;
    AssignText(ViewerSettings.guideDirectory, dosPath.c_str(), unsigned(split));
    AssignText(ViewerSettings.guideFileName, dosPath.c_str() + split, unsigned(dosPath.size() - split));
}

std::string ConfiguredGuide() {
    const ViewerSettingsRecord& s = ViewerSettings;
    if (s.guideFileName.length == 0) return "";
    return std::string(s.guideDirectory.chars, s.guideDirectory.length) +
           std::string(s.guideFileName.chars, s.guideFileName.length);
}

// The guide given, else the one chosen in the viewer while it is still there, else the first on C:.
PopupResult ChooseGuide(const PopupScene& scene) {
    if (!scene.guide.dosPath.empty()) {
        // A guide that was asked for but does not open ends the choice here; no other guide is put
        // in its place.
        if (!OpensAsGuide(scene.guide.dosPath)) return PopupResult::NotAGuide;
        SelectGuide(scene.guide.dosPath);
        return PopupResult::Ready;
    }
    std::string configured = ConfiguredGuide();
    if (!configured.empty() && !SimulatedPc::HostPath(configured).empty()) return PopupResult::Ready;
    std::string first = FirstGuide(scene.guidesFolder);
    if (first.empty()) return PopupResult::NoGuide;
    // The guides folder is drive C: of the simulated PC, hence the prefix.
    SelectGuide("C:\\" + first);
    return PopupResult::Ready;
}

// What tells that a file was written: "Save options" creates the configuration file anew or truncates and rewrites
// it, which changes its change time.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    timespec changed{};
    bool operator!=(const FileStamp& o) const {
        return exists != o.exists || inode != o.inode || changed.tv_sec != o.changed.tv_sec ||
               changed.tv_nsec != o.changed.tv_nsec;
    }
};

FileStamp ConfigStamp() {
    const TextOf<ConfigPathLength> dosPath = ConfigFilePath();
    std::string hostPath = SimulatedPc::HostPath(std::string(dosPath.chars, dosPath.length));
    FileStamp stamp;
    struct stat s;
    // A missing file leaves the stamp at its defaults, so two stamps of a missing file are equal
    // and one taken after its creation differs.
    if (hostPath.empty() || stat(hostPath.c_str(), &s) != 0) return stamp;
    stamp.exists = true;
    stamp.inode = s.st_ino;
    stamp.changed = s.st_ctim;
    return stamp;
}

}  // namespace

PopupResult PreparePopup(const PopupScene& scene) {
    SimulatedPc::Config config;
    config.rows = scene.rows;
    config.driveC = scene.guidesFolder;
    config.driveD = scene.guide.driveD;
    config.dosNameOf = DosName;
    config.programPath = "C:\\QUORVA.EXE";
    config.cursorRow = scene.cursorRow;
    config.cursorColumn = scene.cursorColumn;
    // The PC is reset with its configuration before the runtime parts start on it. ShowScreen has
    // to wait for InitVideo, because it reads the segment and row count from VideoState.
    SimulatedPc::Reset(config);
    InitRuntime();
    InitHeap();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
    InitGuideReader();
    ShowScreen(scene.screen);

    // Defaults go in before the saved settings are loaded, and the guide is chosen last, since
    // ChooseGuide reads the configured one from ViewerSettings.
    SetDefaultSettings();
    CursorWord.length = 0;
    LoadSettings();
    ResetViewerState();
    return ChooseGuide(scene);
}

PopupResult ShowPopup(const PopupScene& scene) {
    if (!StartTerminal()) return PopupResult::UnknownTerminal;
    // Taken before the viewer runs, to be compared with a second stamp once it has ended.
    FileStamp before = ConfigStamp();
    SimulatedPc::SetKeySource(TerminalKey);
    PopupResult result = PopupResult::Ended;
    // TerminalKey leaves the viewer on Ctrl+C by throwing. Both exceptions are caught here so that
    // StopTerminal still runs; after Ctrl+C the result stays Ended.
    try {
        PopupEntry();
    } catch (const SimulatedPc::KeyScriptEnded&) {
        result = PopupResult::NoMoreKeys;
    } catch (const LeftWithCtrlC&) {
    }
    StopTerminal();
    if (ConfigStamp() != before) NoteDriveD(scene.guidesFolder, scene.guide.driveD);
    return result;
}
