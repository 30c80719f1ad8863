// One popup on the simulated PC in the terminal: the interrupted program's screen and cursor put on the PC, the
// settings read from the guides folder, the guide chosen, and PopupEntry run with the terminal's keys.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include "programs/quorva-term/guides_folder.h"
#include "programs/quorva-term/pane_screen.h"

enum : uint8_t { PcColumns = 80 };

struct PopupScene {
    uint8_t rows = 25;                          // 25, 43 or 50
    std::vector<std::vector<PaneCell>> screen;  // up to `rows` rows of up to 80 cells; the rest stays blank
    uint8_t cursorColumn = 0, cursorRow = 0;    // 0-based
    std::string guidesFolder;                   // drive C:, with QUORVA.CFG
    GuidePlace guide;  // dosPath "": the guide chosen in the viewer while it exists, else the first one on C:
};

enum class PopupResult {
    Ready,            // set up: the viewer can pop up
    Ended,            // Esc or F10 ended the viewer
    NoMoreKeys,       // the terminal gave no more keys
    NotAGuide,        // the given guide does not open as a guide
    NoGuide,          // none given, none chosen and none in the guides folder
    UnknownTerminal,  // the terminal's type ($TERM) is not known
};

// Sets the simulated PC up with the scene, reads the settings and chooses the guide; Ready when all went well.
PopupResult PreparePopup(const PopupScene& scene);
// Pops the viewer up in the terminal until it ends. When the settings were saved meanwhile, drive D: of `scene` is
// noted with them, so that a guide chosen there opens again in a later run.
PopupResult ShowPopup(const PopupScene& scene);
