// QUORVA.EXE's main program: initialises the modules, writes the banner and answers the help options.
#include "platform/machine.h"
#include "runtime/console.h"
#include "runtime/program.h"
#include "screen/video.h"
#include "screen/window.h"

namespace {
const char Banner[] = "Quorva v3.01  Memory-resident guide viewer, by the Quorva team";

const char* const UsageLines[] = {
    "/? /H  Displays this help messages",
    "/1   Leave only small portion resident",
    "/2   Swap heap to disk",
    "/3   Don't swap anything to disk",
    "/Mxx Keep xx kb in memory",
    "/D   Alternatief path for swap files",
    "/U   Remove TAMSEL from memory",
};

enum : uint8_t { ParameterLength = 80, CommandTailLength = 0x80, CommandTail = 0x81 };

// One parameter of the command tail in the PSP, in upper case and cut to ParameterLength characters.
struct Parameter {
    uint8_t length;
    char chars[ParameterLength];
    bool Is(const char* option) const {
        uint8_t i = 0;
        for (; option[i] != 0; ++i) {
            if (i >= length || chars[i] != option[i]) return false;
        }
        return i == length;
    }
};

// Reads the parameter that starts at or after `at` in the command tail; false when there is none left.
bool NextParameter(uint8_t& at, Parameter& parameter) {
    const uint16_t psp = ProgramPsp();
    const uint8_t tailLength = FarReadByte(MakeFar(psp, CommandTailLength));
    auto charAt = [psp](uint8_t i) { return char(FarReadByte(MakeFar(psp, uint16_t(CommandTail + i)))); };
    while (at < tailLength && uint8_t(charAt(at)) <= ' ') ++at;
    if (at >= tailLength) return false;
    parameter.length = 0;
    for (; at < tailLength && uint8_t(charAt(at)) > ' '; ++at) {
        char c = charAt(at);
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (parameter.length < ParameterLength) parameter.chars[parameter.length++] = c;
    }
    return true;
}

void WriteUsage() {
    WriteLine("");
    for (const char* line : UsageLines) WriteLine(line);
}

void ParseCommandLine() {
    Parameter parameter;
    for (uint8_t at = 0; NextParameter(at, parameter);) {
        if (parameter.Is("/?") || parameter.Is("/H")) {
            WriteUsage();
            ExitProgram(0);
        }
    }
}
}  // namespace

int main() {
    InitRuntime();
    InitVideo();
    InitConsole();
    ScreenWindow.Init();
    WriteLine(Banner);
    ParseCommandLine();
    ExitProgram(0);
}
