// QUORVA.CFG: its path next to the program, loading over the defaults, "Save options", and files it cannot use.
#include "tests/viewer/viewer_fixture.h"
#include <fstream>
#include <iterator>
#include "runtime/files.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"
#include "viewer/config_file.h"

namespace {

// Checks the settings file from both ends: records written byte by byte on the simulated drive are
// loaded by a start-up, and records saved through the Options menu are read back from the host's
// side. Start sets ViewerSettings and ViewerState, then Popup opens the viewer so that the window,
// the colours and the guide on screen can be compared with them. SaveThroughTheMenu needs an open
// popup with the focus on Expand. Each Start boots the simulated PC again, while files on the
// drive stay for the rest of the test.
const char* const OneEntry = "title Config\nshort top\nline the only line -> none\n";

// Goes by the stored length, so zero bytes inside a text are kept and bytes past its end are left
// out.
std::string TextString(TextRef text) { return std::string(text.Chars(), text.Length()); }

class ConfigBench : public ViewerBench {
protected:
    std::string CfgPath() const { return drive_.Path() + "/QUORVA.CFG"; }
    void WriteCfg(const std::vector<uint8_t>& bytes) {
        std::ofstream out(CfgPath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> ReadCfg() const {
        std::ifstream in(CfgPath(), std::ios::binary);
        // A missing file reads as empty, so check the size before taking ranges from the result.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Start-up as the program does it: defaults, then the file over them.
    void Start(SimulatedPc::Config config = {}) {
        Boot(config);
        // The defaults must come before the load: a file that is short, missing or unusable leaves
        // settings untouched, and these are the values they keep. They also need the booted
        // machine, as the colour default depends on its video mode.
        SetDefaultSettings();
        LoadSettings();
        ResetViewerState();
    }
    // From Expand, two steps right reach Options. The ASSERT leaves only this helper when it
    // fails: Enter is then not pressed, but the calling test goes on.
    void SaveThroughTheMenu() {
        Press(Right);
        Press(Right);
        Press(Up);  // wraps to the last item, "Save options"
        ASSERT_EQ(ViewerState.currentItem, 7);
        Press(Enter);
    }
};

// Lays out the 96 bytes: three flags, a length byte at 3 with up to 79 characters from 4, and a
// length byte at 83 with up to 12 characters from 84. Nothing is cut here, so longer arguments
// would run over the next field or past the end of the vector.
std::vector<uint8_t> Record(uint8_t colour, uint8_t autoLookup, uint8_t fullScreen, const std::string& directory,
                            const std::string& file) {
    std::vector<uint8_t> bytes(96, 0);
    bytes[0] = colour;
    bytes[1] = autoLookup;
    bytes[2] = fullScreen;
    bytes[3] = uint8_t(directory.size());
    std::copy(directory.begin(), directory.end(), bytes.begin() + 4);
    bytes[83] = uint8_t(file.size());
    std::copy(file.begin(), file.end(), bytes.begin() + 84);
    return bytes;
}

}  // namespace

TEST_F(ConfigBench, PathIsNextToTheProgramCutAt67Characters) {
    // 3 + 53 + 1 = 57 characters, and the 10 of QUORVA.CFG make exactly 67. One more D gives 68,
    // so the expected path loses its final G.
    std::string dir57 = "C:\\" + std::string(53, 'D') + "\\";  // 57 characters with its backslash
    std::string dir58 = "C:\\" + std::string(54, 'D') + "\\";
    struct Case {
        std::string program, config;
    } cases[] = {
        {"C:\\QUORVA.EXE", "C:\\QUORVA.CFG"},
        {"C:\\TOOLS\\HELP\\QUORVA.EXE", "C:\\TOOLS\\HELP\\QUORVA.CFG"},
        {"C:QUORVA.EXE", "C:QUORVA.CFG"},
        {"QUORVA.EXE", "QUORVA.CFG"},
        {"", "QUORVA.CFG"},
        {dir57 + "QUORVA.EXE", dir57 + "QUORVA.CFG"},
        {dir58 + "QUORVA.EXE", (dir58 + "QUORVA.CFG").substr(0, 67)},
    };
    for (const Case& c : cases) {
        SimulatedPc::Config config;
        config.programPath = c.program;
        Boot(config);
        EXPECT_EQ(TextString(ConfigFilePath()), c.config) << c.program;
    }
}

TEST_F(ConfigBench, WithoutAFileTheDefaultsFollowTheVideoMode) {
    struct Case {
        SimulatedPc::Adapter adapter;
        uint8_t colour;
    } cases[] = {{SimulatedPc::Adapter::VgaColour, 1}, {SimulatedPc::Adapter::VgaMono, 0}};
    for (const Case& c : cases) {
        SimulatedPc::Config config;
        config.adapter = c.adapter;
        Start(config);
        EXPECT_EQ(ViewerSettings.colour, c.colour);
        EXPECT_EQ(ViewerSettings.autoLookup, 1);
        EXPECT_EQ(ViewerSettings.fullScreen, 0);
        EXPECT_EQ(ViewerSettings.guideDirectory.length, 0);
        EXPECT_EQ(ViewerSettings.guideFileName.length, 0);
        EXPECT_EQ(ViewerColours.normalAttr, c.colour ? 0x1B : 0x07);
        // The first popup: half screen at the bottom (cursor on row 1), no guide, only the viewer's menus.
        EXPECT_FALSE(Popup({}));
        EXPECT_TRUE(ViewerState.noDatabase);
        // The half-screen popup starts at row 14; with fullScreen set, the tests below expect row
        // 1.
        EXPECT_EQ(ViewerWindow.top, 14);
        EXPECT_EQ(ViewerState.barMenuCount, 3);
        EXPECT_EQ(Cells(3, 15, 30), " Expand  Search...  Options   ");
    }
}

TEST_F(ConfigBench, WithoutAFileTheGuideIsTheFirstBesideTheProgramOrInItsInstallationsManualFolder) {
    const std::string manual = "title Manual\nshort top\nline the manual's line -> none\n";
    // Each case in a folder of its own on drive C:, named where "@" stands.
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> guides, others;  // files with '/'; others are not guides (a trailing '/': a folder)
        std::string directory, file;
    } cases[] = {
        {"beside the program, a file that is no guide and a folder passed over",
         "C:\\@\\QUORVA.EXE",
         {"@/MANUAL.NG", "@/ZED.NG"},
         {"@/AAA.NG", "@/FOLDER.NG/"},
         "C:\\@\\",
         "MANUAL.NG"},
        {"an installation: programs in BIN, the manual in DOC",
         "C:\\@\\BIN\\QUORVA.EXE",
         {"@/DOC/QUORVA/MANUAL.NG", "@/MANUAL.NG"},
         {"@/BIN/NOTGUIDE.NG"},
         "C:\\@\\DOC\\QUORVA\\",
         "MANUAL.NG"},
        {"a guide beside the program before the installation's",
         "C:\\@\\BIN\\QUORVA.EXE",
         {"@/BIN/MINE.NG", "@/DOC/QUORVA/MANUAL.NG"},
         {},
         "C:\\@\\BIN\\",
         "MINE.NG"},
        {"none where it looks",
         "C:\\@\\BIN\\QUORVA.EXE",
         {"@/MANUAL.NG", "@/DOC/MANUAL.NG"},
         {"@/DOC/QUORVA/EMPTY.NG"},
         "",
         ""},
    };
    int number = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drive is shared by all cases of the test, so each gets its own folder, T1, T2 and so
        // on; otherwise guides left by one case could be found by the next.
        std::string folder = "T" + std::to_string(++number);
        auto place = [&folder](std::string path) {
            size_t at = path.find('@');
            // Only the first "@" is replaced, and a path without one comes back unchanged, as the
            // empty directory of the last case must.
            return at == std::string::npos ? path : path.replace(at, 1, folder);
        };
        for (const std::string& guide : c.guides) WriteGuide(manual, place(guide));
        for (const std::string& other : c.others) {
            if (other.back() == '/') drive_.MakeFolder(place(other.substr(0, other.size() - 1)));
            else drive_.Write(place(other), "not a guide at all");
        }
        SimulatedPc::Config config;
        config.programPath = place(c.program);
        Start(config);
        EXPECT_EQ(TextString(ViewerSettings.guideDirectory), place(c.directory));
        EXPECT_EQ(TextString(ViewerSettings.guideFileName), c.file);
        EXPECT_FALSE(Popup({}));
        // An empty expected name stands for no guide found: the viewer then has no database and
        // the manual's line is nowhere on screen.
        EXPECT_EQ(ViewerState.noDatabase, c.file.empty());
        EXPECT_EQ(RowShowing("the manual's line") != 0, !c.file.empty());
    }
}

TEST_F(ConfigBench, WithAFileItsGuideStandsEvenWhenItNamesNone) {
    WriteGuide(OneEntry, "MINE.NG");
    // The names are empty but the file is there, and that is enough to stop the search: MINE.NG,
    // in the same folder as the file, must not be picked up.
    WriteCfg(Record(1, 1, 0, "", ""));
    Start();
    EXPECT_EQ(ViewerSettings.guideDirectory.length, 0);
    EXPECT_EQ(ViewerSettings.guideFileName.length, 0);
    EXPECT_FALSE(Popup({}));
    EXPECT_TRUE(ViewerState.noDatabase);
}

TEST_F(ConfigBench, AFileOfThreeBytesSetsOnlyTheFlags) {
    WriteCfg({0, 0, 1});
    Start();
    EXPECT_EQ(ViewerSettings.colour, 0);
    EXPECT_EQ(ViewerSettings.autoLookup, 0);
    EXPECT_EQ(ViewerSettings.fullScreen, 1);
    EXPECT_EQ(ViewerSettings.guideDirectory.length, 0);
    EXPECT_EQ(ViewerSettings.guideFileName.length, 0);
    // The colours follow the flag from the file, not the video mode: without a file this machine
    // would start with colour 1.
    EXPECT_EQ(ViewerColours.normalAttr, 0x07);
    EXPECT_FALSE(Popup({}));
    EXPECT_EQ(ViewerWindow.top, 1);
    EXPECT_EQ(ViewerWindow.bottom, 25);
}

TEST_F(ConfigBench, AFileOfNinetySixBytesSetsEverySetting) {
    WriteGuide(OneEntry, "MINE.NG");
    std::vector<uint8_t> record = Record(0, 0, 1, "C:\\", "MINE.NG");
    record[4 + 3] = 'x';       // bytes past a text's length carry no meaning
    record.resize(100, 0xEE);  // a longer file gives only its first 96 bytes
    WriteCfg(record);
    Start();
    EXPECT_EQ(ViewerSettings.colour, 0);
    EXPECT_EQ(ViewerSettings.autoLookup, 0);
    EXPECT_EQ(ViewerSettings.fullScreen, 1);
    EXPECT_EQ(TextString(ViewerSettings.guideDirectory), "C:\\");
    EXPECT_EQ(TextString(ViewerSettings.guideFileName), "MINE.NG");
    EXPECT_FALSE(Popup({}));
    EXPECT_FALSE(ViewerState.noDatabase);
    EXPECT_NE(RowShowing("the only line"), 0);
}

TEST_F(ConfigBench, SavedOptionsAreNinetySixBytesAndComeBackAtTheNextStart) {
    WriteGuide(OneEntry, "MINE.NG");
    SimulatedPc::Config config;
    config.programPath = "C:\\QUORVA.EXE";
    Start(config);
    ViewerSettings.colour = 1;
    ViewerSettings.autoLookup = 0;
    ViewerSettings.fullScreen = 1;
    AssignText(ViewerSettings.guideDirectory, "C:\\", 3);
    AssignText(ViewerSettings.guideFileName, "MINE.NG", 7);
    EXPECT_FALSE(Popup({}));
    // Taken before the menu opens, so the comparison after saving also shows that the Options menu
    // is closed again.
    std::vector<uint8_t> before = ScreenBytes();
    SaveThroughTheMenu();
    // The Setup notice is gone again and the bar has the focus on Expand.
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(ViewerState.currentMenu, ExpandMenu);

    std::vector<uint8_t> saved = ReadCfg();
    ASSERT_EQ(saved.size(), 96u);
    std::vector<uint8_t> expected = Record(1, 0, 1, "C:\\", "MINE.NG");
    // The flags and both texts within their lengths; bytes past a length carry no meaning.
    auto span = [](const std::vector<uint8_t>& b, int from, int to) {
        return std::vector<uint8_t>(b.begin() + from, b.begin() + to);
    };
    // Bytes 0 to 6 are the three flags, the length 3 and the characters of "C:\". The second
    // range, 83 to 90, is the length 7 and the characters of MINE.NG.
    EXPECT_EQ(span(saved, 0, 7), span(expected, 0, 7));
    EXPECT_EQ(span(saved, 83, 91), span(expected, 83, 91));

    // The same program path is needed again, since the settings file is looked for beside the
    // program.
    Start(config);
    EXPECT_EQ(ViewerSettings.colour, 1);
    EXPECT_EQ(ViewerSettings.autoLookup, 0);
    EXPECT_EQ(ViewerSettings.fullScreen, 1);
    EXPECT_EQ(TextString(ViewerSettings.guideDirectory), "C:\\");
    EXPECT_EQ(TextString(ViewerSettings.guideFileName), "MINE.NG");
}

TEST_F(ConfigBench, SavingReplacesALongerFile) {
    WriteCfg(std::vector<uint8_t>(300, 1));
    Start();
    EXPECT_FALSE(Popup({}));
    SaveThroughTheMenu();
    // Writing 96 bytes over the start of the old file would leave it at 300, so the save has to
    // cut it.
    EXPECT_EQ(ReadCfg().size(), 96u);
}

TEST_F(ConfigBench, AReadOnlyFileIsNeitherReadNorWritten) {
    std::vector<uint8_t> record = Record(0, 0, 1, "C:\\", "MINE.NG");
    WriteCfg(record);
    // Start cannot be used here: the attribute has to be set after the boot and before the
    // settings are loaded.
    Boot();
    SetFileAttributes("C:\\QUORVA.CFG", ReadOnlyAttribute);
    SetDefaultSettings();
    LoadSettings();
    ResetViewerState();
    // The record says colour 0 and full screen 1; the opposite values show that the defaults
    // stood.
    EXPECT_EQ(ViewerSettings.colour, 1);
    EXPECT_EQ(ViewerSettings.fullScreen, 0);
    EXPECT_EQ(ViewerSettings.guideFileName.length, 0);

    EXPECT_FALSE(Popup({}));
    std::vector<uint8_t> before = ScreenBytes();
    SaveThroughTheMenu();
    EXPECT_EQ(ReadCfg(), record);
    // A failed save looks like a successful one to the user: no message stays on screen and the
    // focus returns to Expand.
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(ViewerState.currentMenu, ExpandMenu);
}

TEST_F(ConfigBench, SavingWhereNoFileCanBeMadeChangesNothing) {
    SimulatedPc::Config config;
    // The test never makes the folder MISSING, so the settings file can be neither read at the
    // start nor created by the save.
    config.programPath = "C:\\MISSING\\QUORVA.EXE";
    Start(config);
    EXPECT_FALSE(Popup({}));
    std::vector<uint8_t> before = ScreenBytes();
    SaveThroughTheMenu();
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_FALSE(std::ifstream(drive_.Path() + "/MISSING/QUORVA.CFG").good());
}

TEST_F(ConfigBench, LengthBytesBeyondTheFieldsAreCutToThem) {
    std::vector<uint8_t> record = Record(1, 1, 0, "", "");
    // 200 and 90 exceed the room for the texts, 79 and 12 characters. Uncut, the directory would
    // run on into the file name and the file name past the end of the record.
    record[3] = 200;
    record[83] = 90;
    WriteCfg(record);
    Start();
    EXPECT_EQ(ViewerSettings.guideDirectory.length, 79);
    EXPECT_EQ(ViewerSettings.guideFileName.length, 12);
    EXPECT_FALSE(Popup({}));
    EXPECT_TRUE(ViewerState.noDatabase);
}

TEST_F(ConfigBench, TheSetupNoticeShowsThePathWhileTheFileIsWritten) {
    struct Case {
        std::string program, shownPath;
    } cases[] = {
        {"C:\\QUORVA.EXE", "C:\\QUORVA.CFG"},
        {"C:\\" + std::string(40, 'P') + "\\QUORVA.EXE",
         ("C:\\" + std::string(40, 'P') + "\\QUORVA.CFG").substr(0, 38)},
    };
    // The first path is 13 characters long and shown whole; the second is 3 + 40 + 1 + 10 = 54 and
    // cut to 38, which leaves one blank on each side of the 40-character field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        SimulatedPc::Config config;
        config.programPath = c.program;
        Start(config);
        EXPECT_FALSE(Popup({}));
        std::vector<std::string> atCreate;
        SimulatedPc::SetInterruptHook([&atCreate](uint8_t number, Registers& r) {
            // Interrupt 21h with AH = 3Ch is the DOS call that creates a file. The notice is gone
            // once the save returns, so the screen has to be copied at this moment.
            if (number == 0x21 && r.ah == 0x3C) atCreate = SimulatedPc::ScreenText();
            return false;
        });
        SaveThroughTheMenu();
        // The hook holds a reference to atCreate, which ends with this pass of the loop, so it
        // must be taken out before then.
        SimulatedPc::SetInterruptHook(nullptr);
        // Still empty if the save never tried to create the file.
        ASSERT_FALSE(atCreate.empty());
        // The path centred in 40 characters, the odd blank on the right, under the centred heading.
        size_t blanks = 40 - c.shownPath.size();
        // For 13 characters there are 27 blanks, 13 on the left and 14 on the right.
        std::string field = std::string(blanks / 2, ' ') + c.shownPath + std::string(blanks - blanks / 2, ' ');
        int titleRow = -1, pathRow = -1;
        for (size_t r = 0; r < atCreate.size(); ++r) {
            if (atCreate[r].find(" Setup ") != std::string::npos) titleRow = int(r);
            if (atCreate[r].find(field) != std::string::npos) pathRow = int(r);
        }
        ASSERT_NE(titleRow, -1);
        ASSERT_NE(pathRow, -1);
        EXPECT_NE(atCreate[size_t(pathRow - 1)].find("Saving current setup to :"), std::string::npos);
        size_t left = atCreate[size_t(pathRow)].find(field);
        EXPECT_EQ(atCreate[size_t(pathRow)][left - 2], '\xBA') << "a blank margin, then the frame";
        // The field fills left to left + 39, then a blank margin at left + 40 and the frame at
        // left + 41.
        EXPECT_EQ(atCreate[size_t(pathRow)][left + 41], '\xBA');
    }
}
