// Start-up of the viewer's DOS test programs, as QUORVA.EXE does it up to the settings.
#pragma once

// The run time, video, console, screen window and guide reader, then the viewer's default settings.
void StartViewerProbe();
