// Acting on the command line (usage text, removal request) and reporting whether the program can go resident.
#include "kernel/kernel_entries.h"
#include "kernel/resident_params.h"
#include "runtime/console.h"
#include "runtime/program.h"
#include "runtime/psp.h"
#include "startup/command_line.h"
#include "startup/signature.h"
#include "kernel/resident_search.h"

namespace {

// Fetches the command tail from the program segment prefix, has it interpreted and copies the
// result into the globals that main later puts into the resident parameters. Usage and removal are
// acted on here and call ExitProgram with code 0, whether or not the removal worked.
// ReportInstallResult comes later, with the result of PrepareResidency: two values lead to a
// message and code 1, and every other one prints the hotkey hint.
const char* const UsageLines[] = {
    "/? /H  Displays this help messages",
    "/1   Leave only small portion resident",
    "/2   Swap heap to disk",
    "/3   Don't swap anything to disk",
    "/Mxx Keep xx kb in memory",
    "/D   Alternatief path for swap files",
    "/U   Remove TAMSEL from memory",
};

}  // namespace

void ParseCommandLine() {
    char tail[CommandTailCapacity];
    FarPointer at = PspField(ProgramPsp(), offsetof(Psp, CommandTail));
    uint8_t length = FarReadByte(at);
    // The copy below must not run past tail, whatever the length byte says.
    if (length > sizeof tail) length = sizeof tail;
    // The text starts one byte after its length byte.
    CopyFromFar(tail, MakeFar(at.Segment, uint16_t(at.Offset + 1)), length);
    CommandChoice choice = InterpretParameters(ProgramLandmarks(), tail, length);
    SwapStart = choice.SwapStart;
    SwapPath = choice.SwapPath;
    KeepLow = choice.KeepLow;
    if (choice.Action == CommandAction::ShowUsage) {
        WriteLine("");
        for (const char* line : UsageLines) WriteLine(line);
        ExitProgram(0);
    }
    if (choice.Action == CommandAction::Remove) {
        if (KernelEntries.RemoteRequest(ProgramSignature(), RemoveRequest) != 0)
            WriteLine("Quorva v3.01: Couldn't remove from memory");
        else WriteLine("Quorva v3.01: Succesfully removed from memory");
        ExitProgram(0);
    }
}

void ReportInstallResult(uint8_t result) {
    if (result == NotEnoughDiskSpace) {
        WriteLine("Not enough disk space");
        ExitProgram(1);
    }
    if (result == AlreadyResident) {
        WriteLine("Quorva v3.01 is allready installed");
        ExitProgram(1);
    }
    WriteLine("To activated the Lexivor : LeftShift-F1");
}
