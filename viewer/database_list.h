// Choosing another guide from the .NG files of the guide directory.
#pragma once

// Lists the guide files with their titles in a " Database " box; Enter opens the chosen one in place of the shown
// guide and keeps the choice in the settings, Esc leaves everything as it was.
void ChooseDatabase();
