// The configuration file QUORVA.CFG next to the program file: the settings record read at start-up and written by
// "Save options".
#pragma once
#include <stdint.h>
#include "platform/text.h"

enum : uint8_t { ConfigPathLength = 67 };

// "QUORVA.CFG" in the program file's directory, cut to 67 characters.
TextOf<ConfigPathLength> ConfigFilePath();
// Reads the record over the defaults; a short file sets what it holds. A missing or unopenable file leaves them, with
// the first guide beside the program (or in ..\DOC\QUORVA\ from its folder) as the guide.
void LoadSettings();
// Writes the record to the configuration file behind a " Setup " notice; failures are silent.
void SaveSettings();
