// Where quorva-term's guides live: the guides folder (drive C: of the simulated PC, with QUORVA.CFG), and a guide
// given by path outside it (then its folder is drive D:).
#pragma once
#include <string>

// $QUORVA_GUIDES, else ${XDG_DATA_HOME:-~/.local/share}/quorva; made when missing. "" with `error` set when there
// is no such folder and none can be made.
std::string GuidesFolder(std::string& error);

// The DOS name of a host file name: in code page 437 (from UTF-8) and in capitals; "" when it is no 8.3 name or
// holds a character that code page 437 does not have.
std::string DosName(const std::string& hostName);

struct GuidePlace {
    std::string dosPath;  // e.g. "C:\\QUORVA.NG" or "D:\\OTHER.NG"
    std::string driveD;   // host folder of drive D: ("" when the guide is on C:)
    std::string hostPath;
};

// Finds the guide `given` (a path; a bare name missing here is looked for in the guides folder too, unless that is
// "": none). False with `error` set when it is missing (a bare name: naming the folders looked in), unreadable or
// has no DOS name.
bool PlaceGuide(const std::string& given, const std::string& guidesFolder, GuidePlace& place, std::string& error);

// The host folder that was drive D: when the settings were last saved into `guidesFolder` ("" when none or not
// known): a guide chosen there is named D:\... in QUORVA.CFG and opens again only with the same drive D:.
std::string SavedDriveD(const std::string& guidesFolder);
// Notes `driveD` ("" : none) as drive D: of the settings just saved into `guidesFolder`; nothing when that folder
// cannot be written.
void NoteDriveD(const std::string& guidesFolder, const std::string& driveD);

// The DOS name of the first guide (*.NG, by name) in `folder`; "" when it holds none.
std::string FirstGuide(const std::string& folder);

// The manual installed with the program `program` (its executable's path): ../share/quorva/QUORVA.NG from the
// program's folder; "" when there is no such file.
std::string InstalledManual(const std::string& program);
