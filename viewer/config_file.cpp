// The configuration file QUORVA.CFG next to the program file: its path, reading it at start-up (and the guide to show
// when there is none), "Save options".
#include "viewer/config_file.h"
#include "guide/guide_file.h"
#include "runtime/files.h"
#include "runtime/program.h"
#include "screen/dialog_box.h"
#include "screen/strings.h"
#include "viewer/literal_text.h"
#include "viewer/settings.h"

namespace {

// The settings record is read from and written to the file as raw bytes, SettingsRecordSize of
// them, so its memory layout is also the file format. Both directions take their path from
// ConfigFilePath. Loading bounds the text lengths afterwards, because the bytes read replace them
// unchecked.
enum : uint8_t { SetupPathShown = 38, SetupPathField = 40 };

const char ConfigFileName[] = "QUORVA.CFG";
const char GuidePattern[] = "*.NG";
// Where an installation that keeps its programs in a folder of their own (BIN) puts the manual, seen from there.
const char InstalledManualFolder[] = "DOC\\QUORVA\\";

// Characters beyond Capacity are dropped without notice, so a long path is cut instead of
// overrunning the text.
template <uint8_t Capacity>
void Append(TextOf<Capacity>& text, const char* chars, unsigned count) {
    for (unsigned i = 0; i < count && text.length < Capacity; ++i) text.chars[text.length++] = chars[i];
}

// Texts of the record are used as paths: a file whose length bytes claim more than the fields hold is cut to them.
void BoundStringFields() {
    if (ViewerSettings.guideDirectory.length > GuideDirectoryLength)
        ViewerSettings.guideDirectory.length = GuideDirectoryLength;
    if (ViewerSettings.guideFileName.length > GuideFileNameLength)
        ViewerSettings.guideFileName.length = GuideFileNameLength;
}

// The directory part of the program's path as DOS gives it (empty where it gives none), ending in a backslash when
// it is longer than a drive and its root.
TextOf<GuideDirectoryLength> ProgramDirectory() {
    const char* program = ProgramPath();
    unsigned directoryLength = 0;
    for (unsigned i = 0; program != nullptr && program[i] != 0; ++i) {
        if (program[i] == '\\' || program[i] == ':') directoryLength = i + 1;
    }
    TextOf<GuideDirectoryLength> directory = {};
    Append(directory, program, directoryLength);
    if (directory.length > 3 && directory.chars[directory.length - 1] != '\\') Append(directory, "\\", 1);
    return directory;
}

// Makes the first file of `directory` that is a guide the settings' guide; false when it holds none.
bool ChooseFirstGuideIn(const TextOf<GuideDirectoryLength>& directory) {
    Text path;
    AssignText(path, directory.chars, directory.length);
    char* name = path.chars + path.length;
    for (unsigned i = 0; i < sizeof GuidePattern; ++i) name[i] = GuidePattern[i];
    SearchRecord found;
    bool chosen = false;
    for (bool more = FindFirst(path.chars, 0, found); more && !chosen; more = FindNext(found)) {
        uint8_t nameLength = 0;
        while (nameLength < GuideFileNameLength && found.Name[nameLength] != 0) {
            name[nameLength] = found.Name[nameLength];
            ++nameLength;
        }
        path.length = uint8_t(directory.length + nameLength);
        GuideText title;
        uint8_t menuCount;
        ReadGuideTitle(path, title, menuCount);
        if (title.length == 0) continue;
        // The record may be saved as it stands: no stale bytes behind the texts.
        ViewerSettings.guideFileName = {};
        ViewerSettings.guideDirectory = directory;
        AssignText(ViewerSettings.guideFileName, name, nameLength);
        chosen = true;
    }
    IoResult();
    return chosen;
}

// Without settings the first popup shows the first guide beside the program, else the first of the manual folder
// of an installation (..\DOC\QUORVA\ from the program's folder).
void ChooseGuideBesideProgram() {
    TextOf<GuideDirectoryLength> directory = ProgramDirectory();
    if (ChooseFirstGuideIn(directory) || directory.length <= 3) return;
    uint8_t parent = uint8_t(directory.length - 1);
    while (parent > 0 && directory.chars[parent - 1] != '\\') --parent;
    if (parent == 0) return;
    while (directory.length > parent) directory.chars[--directory.length] = 0;
    Append(directory, InstalledManualFolder, sizeof InstalledManualFolder - 1);
    ChooseFirstGuideIn(directory);
}

}  // namespace

TextOf<ConfigPathLength> ConfigFilePath() {
    TextOf<GuideDirectoryLength> directory = ProgramDirectory();
    TextOf<ConfigPathLength> path;
    AssignText(path, directory.chars, directory.length);
    Append(path, ConfigFileName, sizeof ConfigFileName - 1);
    return path;
}

void LoadSettings() {
    char path[ConfigPathLength + 1];
    TextToAsciiz(ConfigFilePath(), path);
    DosFile file;
    OpenFile(file, path, ReadWriteAccess);
    if (IoResult() != 0) {
        ChooseGuideBesideProgram();
        return;
    }
    ReadFile(file, &ViewerSettings, SettingsRecordSize);
    CloseFile(file);
    IoResult();
    BoundStringFields();
}

void SaveSettings() {
    TextOf<ConfigPathLength> configPath = ConfigFilePath();
    TextOf<SetupPathShown> shown;
    // This copy is for the notice alone; the file is created from the full configPath.
    AssignText(shown, configPath.chars, configPath.length);

    DialogBox notice;
    notice.Init();
    notice.SetTitle(LITERAL_TEXT(" Setup "));
    notice.AddLine(LITERAL_TEXT("^Saving current setup to :"));
    notice.AddLine(PadRight(Centre(shown, SetupPathField), SetupPathField));
    notice.Show();

    char path[ConfigPathLength + 1];
    TextToAsciiz(configPath, path);
    DosFile file;
    CreateFile(file, path, 0);
    // Writing and closing happen only after a successful create; the notice is removed in either
    // case.
    if (IoResult() == 0) {
        WriteFile(file, &ViewerSettings, SettingsRecordSize);
        CloseFile(file);
    }
    IoResult();
    notice.Done();
}
