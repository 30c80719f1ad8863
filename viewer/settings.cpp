// The settings record, the two attribute schemes and the window placement.
#include "viewer/settings.h"
#include "video/video.h"
#include "viewer/user_screen.h"
#include "viewer/viewer_state.h"

ViewerSettingsRecord ViewerSettings;
ViewerColoursRecord ViewerColours;
ViewerWindowRecord ViewerWindow;

namespace {

enum : uint8_t { ScreenColumns = 80, HalfScreenRows = 12 };

const ViewerColoursRecord MonochromeScheme = {0x07, 0x70, 0x0F, 0x0F, 0x02, 0x70};
const ViewerColoursRecord ColourScheme = {0x1B, 0x30, 0x1E, 0x1E, 0x1D, 0x30};

}  // namespace

void SetDefaultSettings() {
    ViewerSettings.colour = IsColourMode() ? 1 : 0;
    ViewerSettings.autoLookup = 1;
    ViewerSettings.fullScreen = 0;
    ViewerSettings.guideDirectory.length = 0;
    ViewerSettings.guideFileName.length = 0;
}

// Stores the choice along with the attributes, so the setting, its check mark and the colours on
// screen agree; any nonzero value selects the colour scheme.
void ApplyColourScheme(uint8_t colour) {
    ViewerSettings.colour = colour;
    ViewerColours = colour != 0 ? ColourScheme : MonochromeScheme;
}

// The menu focus and the menu count are left to ResetMenuBar. The settings must already be in
// place, since the scheme is taken from them.
void ResetViewerState() {
    ViewerStateRecord& v = ViewerState;
    v.redrawBar = false;
    v.redrawPullDown = false;
    v.pullDownOpen = false;
    v.shortShown = true;
    v.selectedLine = 1;
    v.topLine = 1;
    v.markMenu = 0;
    v.markItem = 0;
    ApplyColourScheme(ViewerSettings.colour);
}

// Depends on VideoState.Rows and UserCursorY, so SaveUserScreen has to run first in a popup.
void ApplyWindowSize(uint8_t fullScreen) {
    ViewerSettings.fullScreen = fullScreen;
    ViewerWindow.left = 1;
    ViewerWindow.right = ScreenColumns;
    uint8_t rows = VideoState.Rows;
    if (fullScreen != 0) {
        ViewerWindow.top = 1;
        ViewerWindow.bottom = rows;
    } else if (UserCursorY > HalfScreenRows) {
        // The cursor's row stays visible below the window.
        ViewerWindow.top = 1;
        ViewerWindow.bottom = HalfScreenRows;
    } else {
        ViewerWindow.bottom = rows;
        // On 25 rows this gives 25 - 11 = 14, a window of rows 14 to 25, clear of a cursor in rows
        // 1 to 12.
        ViewerWindow.top = uint8_t(rows - (HalfScreenRows - 1));
    }
}
