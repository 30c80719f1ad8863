// The options' effect on where the swapped memory starts and on the swap directory, and where parsing stops.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "startup/command_line.h"

namespace {

// A program at PSP 1000h whose kernel ends 3872 bytes in, with its heap in a data segment at 12A0h.
const MemoryLandmarks Landmarks{MakeFar(0x1000, 0), MakeFar(0x1010, 0x0E20), MakeFar(0x12A0, 0x1800),
                                MakeFar(0x12A0, 0x7E00)};

CommandChoice Interpret(const char* parameters) {
    // The length is passed in one byte, so a test's parameters may be at most 255 characters long.
    return InterpretParameters(Landmarks, parameters, uint8_t(strlen(parameters)));
}

std::string Path(const CommandChoice& choice) { return std::string(choice.SwapPath.chars, choice.SwapPath.length); }

// The last valid option decides, and one that cannot be read leaves the earlier choice alone. /M
// counts kilobytes from the program's start: 5 KB are 140h paragraphs, which gives segment 1140h.
// At most two characters are read as the number, so "12X" is 12 but "1X" is no number. The result
// is held between the resident boundary and the heap top: 3 KB is 3072 bytes, below the boundary
// at 3872, so the boundary is used.
TEST(CommandLine, OptionsChooseTheStartOfTheSwappedMemory) {
    struct Case {
        const char* parameters;
        FarPointer expected;
    } cases[] = {
        {"", Landmarks.ResidentBoundary},
        {"   ", Landmarks.ResidentBoundary},
        {"/1", Landmarks.ResidentBoundary},
        {"/2", Landmarks.HeapBase},
        {"/3", Landmarks.HeapTop},
        {"/2 /3", Landmarks.HeapTop},
        {"/3\t/1", Landmarks.ResidentBoundary},
        {"/3 /X", Landmarks.HeapTop},
        {"/M0", Landmarks.ResidentBoundary},
        {"/M3", Landmarks.ResidentBoundary},  // less than the part below the boundary
        {"/M5", MakeFar(0x1140, 0)},
        {"/m12", MakeFar(0x1300, 0)},
        {"/M100", MakeFar(0x1280, 0)},  // only "10" is read
        {"/M-5", Landmarks.ResidentBoundary},
        {"/M99", MakeFar(0x1A80, 0)},  // more than the program: all of it
        {"/3 /M", Landmarks.HeapTop},
        {"/3 /MX", Landmarks.HeapTop},
        {"/3 /M1X", Landmarks.HeapTop},
        {"/M5 /1", Landmarks.ResidentBoundary},
        {"/M05", MakeFar(0x1140, 0)},
        {"/M+5", MakeFar(0x1140, 0)},
        {"/M12X", MakeFar(0x1300, 0)},  // the characters after the two digits are not looked at
        {"/3 /M5X", Landmarks.HeapTop},
        {"/3 /M-", Landmarks.HeapTop},
        {"/3 /M+", Landmarks.HeapTop},
        {"/3 /MD:\\", Landmarks.HeapTop},
        {"/2 /DC:\\TMP", Landmarks.HeapBase},  // a swap directory leaves the start alone
        {"/M5 /X /Y", MakeFar(0x1140, 0)},
    };
    for (const Case& c : cases) {
        CommandChoice choice = Interpret(c.parameters);
        EXPECT_EQ(choice.Action, CommandAction::Install) << c.parameters;
        // Segment and offset are compared one by one, so the form of the pointer counts too: a
        // landmark is returned exactly as it was given, while an /M size inside the program gives
        // a segment with offset 0.
        EXPECT_EQ(choice.SwapStart.Segment, c.expected.Segment) << c.parameters;
        EXPECT_EQ(choice.SwapStart.Offset, c.expected.Offset) << c.parameters;
    }
}

TEST(CommandLine, KeepingTheWholeProgramSwapsNothing) {
    FarPointer start = SwapStartFor(Landmarks, 99);
    // The two pointers differ in form but not in place: 1A80:0000 and 12A0:7E00 are both linear
    // address 1A800h, so only the linear addresses can be compared.
    EXPECT_EQ(LinearAddress(start), LinearAddress(Landmarks.HeapTop));
}

// A backslash is added only to a path longer than three characters that does not end in one.
// "C:\", "D:" and "ABC" therefore stay as they are, while "ABCD" gets one. Paths come out in
// capitals, and the last /D replaces an earlier one.
TEST(CommandLine, SwapDirectoryGetsItsBackslash) {
    struct Case {
        const char* parameters;
        const char* expected;
    } cases[] = {
        {"/DC:\\TMP", "C:\\TMP\\"},
        {"/DC:\\TMP\\", "C:\\TMP\\"},
        {"/dc:\\tmp", "C:\\TMP\\"},
        {"/DC:\\", "C:\\"},
        {"/DD:", "D:"},
        {"/DTMP", "TMP"},
        {"/D", ""},
        {"/DA:\\X /DB:\\YY", "B:\\YY\\"},
        {"/DC:\\T", "C:\\T\\"},
        {"/DABC", "ABC"},
        {"/DABCD", "ABCD\\"},
        {"/DC:\\TMP /M5 /3", "C:\\TMP\\"},
        {"/MD:\\TMP", ""},
        {"/3 /D", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Path(Interpret(c.parameters)), c.expected) << c.parameters;
}

// /L counts only when it stands alone as a parameter, in either case, and its order among the
// other options does not matter.
TEST(CommandLine, SlashLKeepsTheResidentPartLowAndChangesNothingElse) {
    struct Case {
        const char* parameters;
        bool keepLow;
        FarPointer swapStart;
    } cases[] = {
        {"", false, Landmarks.ResidentBoundary},    {"/L", true, Landmarks.ResidentBoundary},
        {"/l", true, Landmarks.ResidentBoundary},   {"/3 /L", true, Landmarks.HeapTop},
        {"/L /2", true, Landmarks.HeapBase},        {"/LX", false, Landmarks.ResidentBoundary},
        {"/DL", false, Landmarks.ResidentBoundary},  // a swap folder named L
        {"/DC:\\L /M5", false, MakeFar(0x1140, 0)},
    };
    for (const Case& c : cases) {
        CommandChoice choice = Interpret(c.parameters);
        EXPECT_EQ(choice.KeepLow, c.keepLow) << c.parameters;
        EXPECT_EQ(LinearAddress(choice.SwapStart), LinearAddress(c.swapStart)) << c.parameters;
        EXPECT_EQ(choice.Action, CommandAction::Install) << c.parameters;
    }
}

TEST(CommandLine, LongSwapDirectoryIsCutTo79Characters) {
    // This makes 95 characters; after the cut and without "/D", three of the 78 left are "C:\" and
    // 75 are letters.
    std::string parameter = "/DC:\\" + std::string(90, 'A');
    CommandChoice choice = Interpret(parameter.c_str());
    // The parameter is cut to 80 characters first, so 78 remain after "/D"; the backslash makes 79.
    EXPECT_EQ(Path(choice), "C:\\" + std::string(75, 'A') + "\\");
}

TEST(CommandLine, UsageAndRemovalEndTheParsing) {
    struct Case {
        const char* parameters;
        CommandAction expected;
    } cases[] = {
        {"/?", CommandAction::ShowUsage},      {"/h", CommandAction::ShowUsage}, {"/3 /?", CommandAction::ShowUsage},
        {"/u", CommandAction::Remove},         {"/U /?", CommandAction::Remove}, {"/? /U", CommandAction::ShowUsage},
        {"/UX", CommandAction::Install},       {"/??", CommandAction::Install},  {"/H /U", CommandAction::ShowUsage},
        {"/DX /M5 /U", CommandAction::Remove}, {"/HX", CommandAction::Install},  {"?", CommandAction::Install},
    };
    for (const Case& c : cases) EXPECT_EQ(Interpret(c.parameters).Action, c.expected) << c.parameters;
}

}  // namespace
