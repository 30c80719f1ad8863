// The Options item "Uninstall".
#pragma once

// Asks whether to remove the program from memory; on Yes, when the kernel approves, ends the popup and removes it
// (does not return then); otherwise shows why not.
void ConfirmUninstall();
