// Interpreting the options (/?, /H, /1, /2, /3, /Mxx, /D, /L, /U) and choosing the start of the swapped memory.
#include "startup/command_line.h"
#include "kernel/resident_params.h"

// Turns a parameter list into a CommandChoice, taking it word by word in upper case. The three
// globals are not set here; ParseCommandLine fills them from the choice. SwapStartFor turns a
// number of kilobytes into an address and relies on the landmarks being in ascending order. Among
// the options that set the swap start, the last one wins.
TextOf<SwapPathLength> SwapPath;
FarPointer SwapStart;
bool KeepLow;

namespace {

bool Equals(const TextOf<80>& text, const char* asciiz) {
    uint8_t i = 0;
    for (; asciiz[i]; ++i)
        if (i >= text.length || text.chars[i] != asciiz[i]) return false;
    // Without this test a longer word such as "/12" would pass as "/1".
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

}  // namespace

FarPointer SwapStartFor(const MemoryLandmarks& landmarks, int16_t kilobytes) {
    int32_t keep = int32_t(kilobytes) * 1024;
    int32_t total = ByteDistance(landmarks.ProgramBase, landmarks.HeapTop);
    int32_t swappable = ByteDistance(landmarks.ResidentBoundary, landmarks.HeapTop);
    // With 200 KB in total and 150 KB of it swappable, 50 KB stay in any case: a request for 40
    // gives the boundary itself, one for 60 an address 60 KB above the base.
    if (total - swappable >= keep) return landmarks.ResidentBoundary;
    if (keep >= total) keep = total;
    // 60 KB are 61440 bytes, which is 3840 paragraphs and offset 0. Only the segment of
    // ProgramBase is used, so its offset has to be 0, as ProgramLandmarks makes it.
    return MakeFar(uint16_t(landmarks.ProgramBase.Segment + keep / 16), uint16_t(keep % 16));
}

CommandChoice InterpretParameters(const MemoryLandmarks& landmarks, const char* parameters, uint8_t length) {
    CommandChoice choice;
    choice.Action = CommandAction::Install;
    choice.SwapStart = SwapStartFor(landmarks, 0);
    choice.SwapPath.length = 0;
    choice.KeepLow = false;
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
        if (Equals(parameter, "/L")) choice.KeepLow = true;
        if (parameter.length >= 2 && parameter.chars[0] == '/' && parameter.chars[1] == 'M') {
            // At most two characters count, so "/M128" asks for 12 KB. If they form no number,
            // SwapStart stays as it was.
            uint8_t digits = parameter.length - 2 > 2 ? 2 : uint8_t(parameter.length - 2);
            int16_t kilobytes;
            if (ConvertNumber(parameter.chars + 2, digits, kilobytes))
                choice.SwapStart = SwapStartFor(landmarks, kilobytes);
        }
        if (parameter.length >= 2 && parameter.chars[0] == '/' && parameter.chars[1] == 'D') {
            AssignText(choice.SwapPath, parameter.chars + 2, parameter.length - 2u);
            TextOf<SwapPathLength>& path = choice.SwapPath;
            // The file name is later appended directly to the path, hence the closing backslash:
            // "C:\TMP" gets one, while "C:\" with its three characters stays as it is.
            if (path.length > 3 && path.chars[path.length - 1] != '\\' && path.length < SwapPathLength)
                path.chars[path.length++] = '\\';
        }
    }
}
