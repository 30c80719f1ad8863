// The viewer's settings (the record that is also the whole of QUORVA.CFG), its two attribute schemes and the window
// rectangle they give.
#pragma once
#include <stdint.h>
#include "platform/text.h"

enum : uint8_t { GuideDirectoryLength = 79, GuideFileNameLength = 12 };
enum : uint16_t { SettingsRecordSize = 96 };

// Byte for byte the 96-byte record of the configuration file.
struct ViewerSettingsRecord {
    uint8_t colour;                               // 0 monochrome scheme, else colour scheme
    uint8_t autoLookup;                           // 0 off, else on
    uint8_t fullScreen;                           // 0 half-screen window, else full screen
    TextOf<GuideDirectoryLength> guideDirectory;  // ends in a backslash once a guide has been chosen
    TextOf<GuideFileNameLength> guideFileName;
};
static_assert(sizeof(ViewerSettingsRecord) == SettingsRecordSize, "the settings record is the configuration file");
extern ViewerSettingsRecord ViewerSettings;

// The attributes the viewer draws with; set only by ApplyColourScheme.
struct ViewerColoursRecord {
    uint8_t normalAttr;
    uint8_t selectedAttr;
    uint8_t menuAttr;
    uint8_t boldAttr;
    uint8_t underlineAttr;
    uint8_t reverseAttr;
};
extern ViewerColoursRecord ViewerColours;

// The viewer window in 1-based screen coordinates; always columns 1-80, a half-screen window is 12 rows high.
struct ViewerWindowRecord {
    uint8_t left;
    uint8_t top;
    uint8_t right;
    uint8_t bottom;
};
extern ViewerWindowRecord ViewerWindow;

// The values before the configuration file is read: no guide, Auto lookup on, half screen, colour when the video
// mode is a colour text mode.
void SetDefaultSettings();
// The viewer's state at program start, then the attribute scheme of `colour`.
void ResetViewerState();
void ApplyColourScheme(uint8_t colour);
// Sets fullScreen and places the window: the whole screen, or twelve rows away from the interrupted program's cursor.
void ApplyWindowSize(uint8_t fullScreen);
