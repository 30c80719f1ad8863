// The one viewer state of the program.
#include "viewer/viewer_state.h"

ViewerStateRecord ViewerState;
