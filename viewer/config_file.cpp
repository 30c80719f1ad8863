// The configuration file QUORVA.CFG next to the program file: its path, reading it at start-up, "Save options".
#include "viewer/config_file.h"
#include "runtime/files.h"
#include "runtime/program.h"
#include "screen/dialog_box.h"
#include "screen/strings.h"
#include "viewer/literal_text.h"
#include "viewer/settings.h"

namespace {

enum : uint8_t { SetupPathShown = 38, SetupPathField = 40 };

const char ConfigFileName[] = "QUORVA.CFG";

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

}  // namespace

TextOf<ConfigPathLength> ConfigFilePath() {
    const char* program = ProgramPath();
    unsigned directoryLength = 0;
    for (unsigned i = 0; program != nullptr && program[i] != 0; ++i) {
        if (program[i] == '\\' || program[i] == ':') directoryLength = i + 1;
    }
    TextOf<ConfigPathLength> path;
    path.length = 0;
    Append(path, program, directoryLength);
    if (path.length > 3 && path.chars[path.length - 1] != '\\') Append(path, "\\", 1);
    Append(path, ConfigFileName, sizeof ConfigFileName - 1);
    return path;
}

void LoadSettings() {
    char path[ConfigPathLength + 1];
    TextToAsciiz(ConfigFilePath(), path);
    DosFile file;
    OpenFile(file, path, ReadWriteAccess);
    if (IoResult() != 0) return;
    ReadFile(file, &ViewerSettings, SettingsRecordSize);
    CloseFile(file);
    IoResult();
    BoundStringFields();
}

void SaveSettings() {
    TextOf<ConfigPathLength> configPath = ConfigFilePath();
    TextOf<SetupPathShown> shown;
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
    if (IoResult() == 0) {
        WriteFile(file, &ViewerSettings, SettingsRecordSize);
        CloseFile(file);
    }
    IoResult();
    notice.Done();
}
