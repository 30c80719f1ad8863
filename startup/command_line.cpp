// Interpreting the options (/?, /H, /1, /2, /3, /Mxx, /D, /U) and reporting whether the program can go resident.
#include "startup/command_line.h"
#include "kernel/kernel_entries.h"
#include "kernel/resident_params.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "startup/resident_search.h"

TextOf<SwapPathLength> SwapPath;
FarPointer SwapStart;

namespace {

const char* const UsageLines[] = {
    "/? /H  Displays this help messages",
    "/1   Leave only small portion resident",
    "/2   Swap heap to disk",
    "/3   Don't swap anything to disk",
    "/Mxx Keep xx kb in memory",
    "/D   Alternatief path for swap files",
    "/U   Remove TAMSEL from memory",
};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool Equals(const TextOf<80>& text, const char* asciiz) {
    uint8_t i = 0;
    for (; asciiz[i]; ++i)
        if (i >= text.length || text.chars[i] != asciiz[i]) return false;
    return i == text.length;
}

// A signed decimal number: optional sign, then at least one digit and nothing else.
bool ConvertNumber(const char* chars, uint8_t count, int16_t& value) {
    uint8_t i = 0;
    bool negative = false;
    if (i < count && (chars[i] == '+' || chars[i] == '-')) negative = chars[i++] == '-';
    if (i == count) return false;
    int32_t number = 0;
    for (; i < count; ++i) {
        if (chars[i] < '0' || chars[i] > '9') return false;
        number = number * 10 + (chars[i] - '0');
    }
    value = int16_t(negative ? -number : number);
    return true;
}

FarPointer NearPointer(void* pointer) {
    uint16_t ds;
    asm volatile("movw %%ds, %0" : "=r"(ds));
    return MakeFar(ds, uint16_t(uintptr_t(pointer)));
}

}  // namespace

MemoryLandmarks ProgramLandmarks() {
    return MemoryLandmarks{MakeFar(ProgramPsp(), 0), KernelEntries.ResidentBoundary, NearPointer(HeapBase()),
                           NearPointer(HeapTop())};
}

FarPointer SwapStartFor(const MemoryLandmarks& landmarks, int16_t kilobytes) {
    int32_t keep = int32_t(kilobytes) * 1024;
    int32_t total = ByteDistance(landmarks.ProgramBase, landmarks.HeapTop);
    int32_t swappable = ByteDistance(landmarks.ResidentBoundary, landmarks.HeapTop);
    if (total - swappable >= keep) return landmarks.ResidentBoundary;
    if (keep >= total) keep = total;
    return MakeFar(uint16_t(landmarks.ProgramBase.Segment + keep / 16), uint16_t(keep % 16));
}

CommandChoice InterpretParameters(const MemoryLandmarks& landmarks, const char* parameters, uint8_t length) {
    CommandChoice choice;
    choice.Action = CommandAction::Install;
    choice.SwapStart = SwapStartFor(landmarks, 0);
    choice.SwapPath.length = 0;
    uint8_t i = 0;
    for (;;) {
        while (i < length && (parameters[i] == ' ' || parameters[i] == '\t')) ++i;
        if (i == length) return choice;
        TextOf<80> parameter;
        parameter.length = 0;
        for (; i < length && parameters[i] != ' ' && parameters[i] != '\t'; ++i)
            if (parameter.length < 80) parameter.chars[parameter.length++] = Upper(parameters[i]);
        if (Equals(parameter, "/?") || Equals(parameter, "/H")) {
            choice.Action = CommandAction::ShowUsage;
            return choice;
        }
        if (Equals(parameter, "/U")) {
            choice.Action = CommandAction::Remove;
            return choice;
        }
        if (Equals(parameter, "/1")) choice.SwapStart = landmarks.ResidentBoundary;
        if (Equals(parameter, "/2")) choice.SwapStart = landmarks.HeapBase;
        if (Equals(parameter, "/3")) choice.SwapStart = landmarks.HeapTop;
        if (parameter.length >= 2 && parameter.chars[0] == '/' && parameter.chars[1] == 'M') {
            uint8_t digits = parameter.length - 2 > 2 ? 2 : uint8_t(parameter.length - 2);
            int16_t kilobytes;
            if (ConvertNumber(parameter.chars + 2, digits, kilobytes))
                choice.SwapStart = SwapStartFor(landmarks, kilobytes);
        }
        if (parameter.length >= 2 && parameter.chars[0] == '/' && parameter.chars[1] == 'D') {
            AssignText(choice.SwapPath, parameter.chars + 2, parameter.length - 2u);
            TextOf<SwapPathLength>& path = choice.SwapPath;
            if (path.length > 3 && path.chars[path.length - 1] != '\\' && path.length < SwapPathLength)
                path.chars[path.length++] = '\\';
        }
    }
}

void ParseCommandLine() {
    enum : uint16_t { CommandTailOffset = 0x80 };
    char tail[127];
    FarPointer at = MakeFar(ProgramPsp(), CommandTailOffset);
    uint8_t length = FarReadByte(at);
    if (length > sizeof tail) length = sizeof tail;
    CopyFromFar(tail, MakeFar(at.Segment, CommandTailOffset + 1), length);
    CommandChoice choice = InterpretParameters(ProgramLandmarks(), tail, length);
    SwapStart = choice.SwapStart;
    SwapPath = choice.SwapPath;
    if (choice.Action == CommandAction::ShowUsage) {
        WriteLine("");
        for (const char* line : UsageLines) WriteLine(line);
        ExitProgram(0);
    }
    if (choice.Action == CommandAction::Remove) {
        TextOf<10> signature;
        AssignText(signature, "QUORVA3.01", 10);
        if (KernelEntries.RemoteRequest(signature, RemoveRequest) != 0)
            WriteLine("Quorva v3.01: Couldn't remove from memory");
        else
            WriteLine("Quorva v3.01: Succesfully removed from memory");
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
