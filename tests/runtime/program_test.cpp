// The program's path and PSP, the vectors the run time keeps, and the exit with its handler.
#include <gtest/gtest.h>
#include <string>
#include "platform/host/simulated_pc.h"
#include "platform/runtime_platform.h"
#include "runtime/console.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "video/video.h"

namespace {
using namespace SimulatedPc;

// Reads an interrupt vector from the table at segment 0. Each entry takes 4 bytes, offset first
// and segment second: for 23h the offset is at 8Ch and the segment at 8Eh.
FarPointer Vector(uint8_t number) {
    return MakeFar(PeekWord(0, uint16_t(number * 4 + 2)), PeekWord(0, uint16_t(number * 4)));
}

// CTest runs each test in a process of its own: here the run time was never started, so an exit has no saved
// vectors to put back.
TEST(ProgramTest, AnExitBeforeTheStartLeavesTheVectorsAlone) {
    Reset(Config{});
    // A recognisable offset shows whether the exit wrote to this vector.
    PokeWord(0, 0x23 * 4, 0x4321);
    EXPECT_THROW(ExitProgram(1), ProgramEnded);
    EXPECT_EQ(PeekWord(0, 0x23 * 4), 0x4321);
    // Vector 0 must still point into the BIOS stubs; copying back a table that was never filled
    // would have changed it.
    EXPECT_EQ(PeekWord(0, 0x00 * 4 + 2), BiosStubSegment);
}

TEST(ProgramTest, PathComesFromTheEnvironmentBlock) {
    const std::string paths[] = {"C:\\QUORVA.EXE", "C:\\TOOLS\\GUIDES\\QUORVA.EXE", "Q.EXE"};
    for (const std::string& path : paths) {
        Config config;
        config.programPath = path;
        Reset(config);
        InitRuntime();
        EXPECT_EQ(ProgramPath(), path);
        EXPECT_EQ(ProgramPsp(), PspSegment);
    }
}

TEST(ProgramTest, PathIsCutTo79Characters) {
    Config config;
    // 3 + 90 + 6 = 99 characters, so the cut falls among the D's and the file name is lost.
    config.programPath = "C:\\" + std::string(90, 'D') + "\\Q.EXE";
    Reset(config);
    InitRuntime();
    EXPECT_EQ(ProgramPath(), config.programPath.substr(0, 79));
}

TEST(ProgramTest, NoEnvironmentGivesAnEmptyPath) {
    Reset(Config{});
    // The word at 2Ch of the PSP holds the segment of the environment block; 0 means that there is
    // none.
    PokeWord(PspSegment, 0x2C, 0);
    InitRuntime();
    EXPECT_STREQ(ProgramPath(), "");
}

TEST(ProgramTest, StartSavesTheVectorsAndInstallsTheRunTimesHandlers) {
    Reset(Config{});
    FarPointer before[RuntimeVectorCount];
    // Must be read before InitRuntime, which replaces some of these vectors.
    for (uint8_t i = 0; i < RuntimeVectorCount; ++i) before[i] = Vector(RuntimeVectorList[i]);
    InitRuntime();
    int replaced = 0;
    for (uint8_t i = 0; i < RuntimeVectorCount; ++i) {
        uint8_t number = RuntimeVectorList[i];
        EXPECT_EQ(LinearAddress(RuntimeVectors[i]), LinearAddress(before[i])) << int(number);
        // A null handler means that the vector is saved but stays as it was. Only 4 of the listed
        // vectors get a handler of the run time.
        FarPointer handler = PlatformRuntimeHandler(number);
        bool own = handler.Segment != 0 || handler.Offset != 0;
        replaced += own;
        EXPECT_EQ(LinearAddress(Vector(number)), LinearAddress(own ? handler : before[i])) << int(number);
    }
    EXPECT_EQ(replaced, 4);
    // The start also prepares the heap, which is then one free block of the full size.
    EXPECT_EQ(LargestFreeBlock(), HeapSize);
}

TEST(ProgramTest, ExitRestoresVectorsCursorShapeAndModeAndEndsWithTheCode) {
    Config config;
    config.cursorShape = 0x0B0C;
    Reset(config);
    InitRuntime();
    InitVideo();
    InitConsole();
    // This line and the next two change the cursor shape, the recorded start mode and the window,
    // so that the exit has something to undo in each.
    SetCursorShape(0x2000);
    VideoState.StartupMode = 7;  // the program switched from mode 7 to mode 3
    SetConsoleWindow(10, 10, 20, 20);
    try {
        ExitProgram(3);
        // Reached only if ExitProgram returns; on the simulated machine it ends by throwing
        // ProgramEnded.
        FAIL() << "ExitProgram returned";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.code, 3);
        EXPECT_FALSE(end.resident);
    }
    EXPECT_EQ(CursorShape(), 0x0B0C);
    EXPECT_EQ(CurrentMode(), 7);
    EXPECT_EQ(GetConsoleWindow().Min, 0);
    EXPECT_EQ(GetConsoleWindow().Max, 0x184F);
    for (uint8_t i = 0; i < RuntimeVectorCount; ++i) {
        EXPECT_EQ(LinearAddress(Vector(RuntimeVectorList[i])), LinearAddress(RuntimeVectors[i]));
    }
    // Checks against the machine's own initial value, 1000h + 23h * 4 = 108Ch for the offset, so a
    // wrong entry in RuntimeVectors cannot hide behind the loop above.
    EXPECT_EQ(LinearAddress(Vector(0x23)), LinearAddress(MakeFar(BiosStubSegment, 0x1000 + 0x23 * 4)));
}

TEST(ProgramTest, ExitInTheStartModeKeepsTheScreen) {
    Reset(Config{});
    InitRuntime();
    InitVideo();
    InitConsole();
    WriteString("still here");
    EXPECT_THROW(ExitProgram(0), ProgramEnded);
    // Setting a video mode would clear the screen, so the exit may do that only when the mode
    // differs from the one at the start.
    EXPECT_EQ(ScreenRow(1).substr(0, 10), "still here");
}

}  // namespace
