// Getting ready to go resident on the simulated PC: the swap medium chosen (XMS, EMS, the swap file), the disk space
// rules for the swap file's drive, and what is left for the kernel in its block and in the PSP.
#include <gtest/gtest.h>
#include <string>
#include "kernel/kernel_block.h"
#include "kernel/resident_params.h"
#include "kernel/resident_search.h"
#include "platform/host/simulated_pc.h"
#include "runtime/program.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace SimulatedPc;

// The two handles differ so that the handle stored in the kernel shows which driver gave it. The
// device handle is what opening EMMXXXX0 returns, and the close call is recognised by it.
enum : uint16_t { XmsHandle = 0x1234, EmsHandle = 0x0042, EmsFrameSegment = 0xD000, EmsDeviceHandle = 9 };
// The offset comes first, as in a far pointer in memory, so this is C800:0010.
const FarPointer XmsDriver = {0x0010, 0xC800};

// What the machine offers besides DOS: an XMS driver and an EMS driver, each with the memory it can give.
struct Drivers {
    bool xms = false;
    uint32_t xmsKilobytes = 0;  // largest block the XMS driver gives
    bool ems = false;
    uint16_t emsPages = 0;  // pages the EMS driver gives
};

// What the drivers were asked for.
struct Requests {
    // -1 means the driver was never asked, which a request for 0 could not show.
    int xmsKilobytes = -1;
    int emsPages = -1;
};

// Each hook returns true for a call it has answered and false for the rest. The drivers are
// captured by value, so a temporary will do, but `asked` is captured by reference and must outlive
// both hooks.
void InstallDrivers(const Drivers& drivers, Requests& asked) {
    SetInterruptHook([drivers, &asked](uint8_t number, Registers& r) {
        // The XMS installation check is answered even without a driver, so that AL is definitely 0
        // then; 80h means present.
        if (number == 0x2F && r.ax == 0x4300) {
            r.al = drivers.xms ? 0x80 : 0x00;
            return true;
        }
        if (number == 0x2F && r.ax == 0x4310 && drivers.xms) {
            r.es = XmsDriver.Segment;
            r.bx = XmsDriver.Offset;
            return true;
        }
        // An EMS driver is found by opening its device name. Cleared carry reports success;
        // without EMS the open is not answered here.
        if (number == 0x21 && r.ah == 0x3D && drivers.ems && ReadAsciiz(r.ds, r.dx) == "EMMXXXX0") {
            r.ax = EmsDeviceHandle;
            r.flags &= uint16_t(~CarryFlag);
            return true;
        }
        // The handle belongs to the hook's own open, so its close has to be answered here too.
        if (number == 0x21 && r.ah == 0x3E && r.bx == EmsDeviceHandle) return true;
        if (number == 0x67 && drivers.ems && r.ah == 0x41) {
            r.ah = 0;
            r.bx = EmsFrameSegment;
            return true;
        }
        // The page count is noted before the answer, so a refused request is recorded as well.
        // Status 88h means that fewer pages are free than were asked for.
        if (number == 0x67 && drivers.ems && r.ah == 0x43) {
            asked.emsPages = r.bx;
            r.ah = r.bx <= drivers.emsPages ? 0x00 : 0x88;
            r.dx = EmsHandle;
            return true;
        }
        return false;
    });
    // XMS has no interrupt of its own: it is called through the entry point handed out by
    // AX=4310h. Function 09h takes kilobytes in DX and returns AX=1 with the handle in DX, or
    // AX=0. DX is noted before the handle overwrites it.
    SetFarCallHook([drivers, &asked](FarPointer routine, Registers& r) {
        if (routine.Segment != XmsDriver.Segment || routine.Offset != XmsDriver.Offset || r.ah != 0x09) return false;
        asked.xmsKilobytes = r.dx;
        bool fits = r.dx <= drivers.xmsKilobytes;
        r.ax = fits ? 1 : 0;
        r.dx = fits ? XmsHandle : 0;
        return true;
    });
}

// The start-up's parameters: the swap file's name as the options made it, and an image of `length` bytes ending
// where the program's memory ends.
void SetParameters(const std::string& swapFile, uint16_t length) {
    // The record is global, so it is emptied first, lest values from an earlier case survive.
    // SwapLength is not set here: the lengths the tests check come from PrepareResidency.
    ResidentParamsRecord& p = ResidentParams;
    p = ResidentParamsRecord{};
    p.Hotkey1 = LeftShiftF1;
    p.Hotkey2 = PlainKeypad5;
    AssignText(p.Signature, "QUORVA3.01", 10);
    AssignText(p.SwapFileName, swapFile.data(), unsigned(swapFile.size()));
    p.SwapStart = MakeFar(DataSegment(), uint16_t(ProgramHeapEndOffset - length));
}

uint16_t Flags() { return KernelWord(&KernelBlock.Flags); }
uint8_t Medium() { return FarReadByte(KernelField(&KernelBlock.SwapMedium)); }

class PrepareResidencyTest : public ::testing::Test {
protected:
    // Begins a fresh machine and may run many times in one test, once per case. Clearing `asked`
    // makes its values belong to this start alone. The tests call SetParameters afterwards.
    void Start(uint32_t diskFreeBytes, const Drivers& drivers, const std::string& currentDirectory = "") {
        Config config;
        config.driveC = folder.Path();
        config.currentDirectory = currentDirectory;
        config.diskFreeBytes = diskFreeBytes;
        Reset(config);
        InitRuntime();
        asked = Requests{};
        InstallDrivers(drivers, asked);
    }

    // Shared by all cases of one test, so files and folders in it last from one Start to the next.
    TempFolder folder;
    Requests asked;
};

TEST_F(PrepareResidencyTest, TheMediumIsXmsThenEmsThenTheSwapFile) {
    const uint16_t length = 40000;  // 40 KB of XMS for both images, 3 EMS pages per image
    // The refusals sit just below the need: 79 KB against 80, and 5 pages against 6, while exactly
    // 6 pages are enough. An expected -1 for EMS beside a working XMS driver shows that the search
    // stops at the first medium that fits.
    struct Case {
        const char* what;
        Drivers drivers;
        uint8_t medium;
        int xmsAsked, emsAsked;
    } cases[] = {
        {"XMS", {true, 100, true, 100}, Medium_Xms, 2 * 40, -1},
        {"XMS too small, EMS", {true, 79, true, 6}, Medium_Ems, 2 * 40, 6},
        {"EMS only", {false, 0, true, 100}, Medium_Ems, -1, 6},
        {"EMS too small, disk", {false, 0, true, 5}, Medium_File, -1, 6},
        {"no driver, disk", {}, Medium_File, -1, -1},
    };
    for (const Case& c : cases) {
        Start(32u << 20, c.drivers);
        SetParameters("C:\\$QUORVA$.SWP", length);
        EXPECT_EQ(PrepareResidency(), ReadyToGoResident) << c.what;
        EXPECT_EQ(Medium(), c.medium) << c.what;
        EXPECT_EQ(asked.xmsKilobytes, c.xmsAsked) << c.what;
        EXPECT_EQ(asked.emsPages, c.emsAsked) << c.what;
        EXPECT_EQ(ResidentParams.SwapLength, length) << c.what;
        if (c.medium == Medium_Xms) {
            EXPECT_EQ(KernelWord(&KernelBlock.MemHandle), XmsHandle) << c.what;
            FarPointer entry;
            CopyFromFar(&entry, KernelField(&KernelBlock.XmsEntry), 4);
            // Linear addresses are compared because different segment and offset pairs can name
            // the same byte; here it is C8010h.
            EXPECT_EQ(LinearAddress(entry), LinearAddress(XmsDriver)) << c.what;
            uint32_t moveLength = 0;  // every move carries the whole image, filled in once
            CopyFromFar(&moveLength, KernelField(&KernelBlock.XmsMove.Length), 4);
            EXPECT_EQ(moveLength, length) << c.what;
        }
        if (c.medium == Medium_Ems) {
            EXPECT_EQ(KernelWord(&KernelBlock.MemHandle), EmsHandle) << c.what;
            EXPECT_EQ(KernelWord(&KernelBlock.EmsFrame), EmsFrameSegment) << c.what;
            // 40000 bytes fill two 16 KB pages and part of a third, so the count is rounded up.
            EXPECT_EQ(KernelWord(&KernelBlock.EmsPagesPerImage), 3) << c.what;
        }
        EXPECT_FALSE(folder.Exists("$QUORVA$.SWP")) << c.what << ": the trial swap file is gone again";
    }
}

TEST_F(PrepareResidencyTest, TheSwapFileNeedsMoreThanTwoImagesOfFreeSpaceOnADriveThatExists) {
    const uint16_t length = 30720;  // 60 sectors: the simulated DOS reports free space in whole 512-byte clusters
    // Two images take 61440 bytes, or 120 clusters, and that exact amount is refused: the free
    // space must be greater. 3000 MB is 3145728000, which would turn negative in a signed 32-bit
    // value. "@" comes just before "A", so it gives drive number 0, which DOS takes as the current
    // drive; it must be refused all the same.
    struct Case {
        const char* what;
        std::string swapFile;
        uint32_t freeBytes;
        uint8_t result;
    } cases[] = {
        {"one cluster more than two images", "C:\\$QUORVA$.SWP", 61440 + 512, ReadyToGoResident},
        {"exactly two images", "C:\\$QUORVA$.SWP", 61440, NotEnoughDiskSpace},
        {"one image", "C:\\$QUORVA$.SWP", 30720, NotEnoughDiskSpace},
        {"3000 MB, beyond a signed 32-bit product", "C:\\$QUORVA$.SWP", 3000u << 20, ReadyToGoResident},
        {"4000 MB", "C:\\$QUORVA$.SWP", 4000u << 20, ReadyToGoResident},
        {"a drive that does not exist", "Q:\\$QUORVA$.SWP", 32u << 20, NotEnoughDiskSpace},
        {"\"@\", drive 0 to DOS", "@:\\$QUORVA$.SWP", 32u << 20, NotEnoughDiskSpace},
        {"a folder that does not exist", "C:\\NOSUCH\\$QUORVA$.SWP", 32u << 20, NotEnoughDiskSpace},
        {"a folder that exists", "C:\\SWAP\\$QUORVA$.SWP", 32u << 20, ReadyToGoResident},
    };
    folder.MakeFolder("SWAP");
    for (const Case& c : cases) {
        // With no drivers the swap file is the only medium left, so the result depends on the disk
        // alone.
        Start(c.freeBytes, Drivers{});
        SetParameters(c.swapFile, length);
        EXPECT_EQ(PrepareResidency(), c.result) << c.what;
        // A refusal must leave no medium recorded in the kernel.
        EXPECT_EQ(Medium(), c.result == ReadyToGoResident ? Medium_File : Medium_None) << c.what;
    }
}

TEST_F(PrepareResidencyTest, FreeSpaceIsCappedAtTheLargestSigned32BitValue) {
    // Drives count from 1 for A:, so 3 is C:. 2047 MB is the last whole megabyte count below the
    // cap of 2147483647 bytes, and -1 keeps a missing drive apart from a full one, which has 0.
    struct Case {
        uint8_t drive;
        uint32_t freeBytes;
        int32_t expected;
    } cases[] = {
        {3, 1u << 20, 1 << 20},       {3, 2047u << 20, int32_t(2047u << 20)},
        {3, 3000u << 20, 0x7FFFFFFF}, {3, 4000u << 20, 0x7FFFFFFF},
        {17, 32u << 20, -1},  // Q: does not exist
    };
    for (const Case& c : cases) {
        Start(c.freeBytes, Drivers{});
        EXPECT_EQ(DriveFreeSpace(c.drive), c.expected) << int(c.drive) << " " << c.freeBytes;
    }
}

TEST_F(PrepareResidencyTest, NothingToSwapAsksNoMediumAndNoDisk) {
    // /3 keeps the whole program: an image of no bytes, so neither the drivers nor the (missing) drive matter.
    Start(0, Drivers{true, 100, true, 100});
    // Length 0 puts the start of the image at the end of the program's memory.
    SetParameters("Q:\\$QUORVA$.SWP", 0);
    EXPECT_EQ(PrepareResidency(), ReadyToGoResident);
    EXPECT_EQ(Medium(), Medium_None);
    EXPECT_EQ(asked.xmsKilobytes, -1);
    EXPECT_EQ(asked.emsPages, -1);
    EXPECT_EQ(ResidentParams.SwapLength, 0);
}

TEST_F(PrepareResidencyTest, TheKernelGetsItsParametersAndThePspItsMarkerAndTheFullSwapFileName) {
    folder.MakeFolder("GUIDES");
    // The current directory is GUIDES, so the bare lower-case name below has to come out with
    // drive and folder, in capitals.
    Start(32u << 20, Drivers{}, "GUIDES");
    SetParameters("$quorva$.swp", 1001);  // an odd length is rounded up to whole words
    ResidentParams.AllowGraphics = 1;
    EXPECT_EQ(PrepareResidency(), ReadyToGoResident);
    EXPECT_EQ(ResidentParams.SwapLength, 1002);
    EXPECT_EQ(KernelWord(&KernelBlock.Hotkey1), LeftShiftF1);
    EXPECT_EQ(KernelWord(&KernelBlock.Hotkey2), PlainKeypad5);
    // Masked, because the other flags are not this test's concern.
    EXPECT_EQ(Flags() & F_AllowGraphics, F_AllowGraphics);
    int32_t length;
    CopyFromFar(&length, KernelField(&KernelBlock.SwapLength), 4);
    EXPECT_EQ(length, 1002);
    uint16_t psp = ProgramPsp();
    // The marker word at 5Ch is followed by the signature's length byte at 5Eh and its 10
    // characters from 5Fh, without relying on a closing zero.
    EXPECT_EQ(PeekWord(psp, 0x5C), ResidentMarker);
    EXPECT_EQ(PeekByte(psp, 0x5E), 10);
    EXPECT_EQ(ReadAsciiz(psp, 0x5F, 10), "QUORVA3.01");
    EXPECT_EQ(ReadAsciiz(psp, PSP_SwapFileName, 80), "C:\\GUIDES\\$QUORVA$.SWP");
}

TEST_F(PrepareResidencyTest, ASecondStartFindsTheResidentCopy) {
    Start(32u << 20, Drivers{true, 100, false, 0});
    uint16_t resident = AddMemoryBlock(0x40, 0xFFFF);
    AddMemoryBlock(0x10, 0xFFFF);  // the copy is not the last block
    // Writes by hand the same marker, length and signature that the test above expects in the PSP;
    // the two must change together.
    PokeWord(resident, 0x5C, ResidentMarker);
    PokeByte(resident, 0x5E, 10);
    for (int i = 0; i < 10; ++i) PokeByte(resident, uint16_t(0x5F + i), uint8_t("QUORVA3.01"[i]));
    SetParameters("C:\\$QUORVA$.SWP", 40000);
    EXPECT_EQ(PrepareResidency(), AlreadyResident);
    // The driver could give the 80 KB needed, so the -1 shows that the search for a resident copy
    // comes before any allocation.
    EXPECT_EQ(asked.xmsKilobytes, -1) << "nothing allocated";
}

}  // namespace
