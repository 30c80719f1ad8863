// Moving the resident part into upper memory on the simulated PC: the block asked of DOS with its link state and
// strategy put back, and the PSP's copy made a program of its own.
#include <gtest/gtest.h>
#include <vector>
#include "kernel/upper_memory.h"
#include "platform/host/simulated_pc.h"

namespace {

using namespace SimulatedPc;

// A DOS with upper memory, answering INT 21h AX=5800h-5803h and the allocation; it records what it was asked.
struct UpperDos {
    bool linkable = true;  // 5803h succeeds: DOS has upper memory
    uint16_t strategy = 0x0000;
    uint8_t linked = 0;
    uint16_t allocation = 0;  // the block 48h gives while the upper blocks are linked and "high only" is set
    std::vector<uint16_t> freed;
    uint16_t strategyAtAllocation = 0xFFFF;
    uint8_t linkedAtAllocation = 0xFF;
};

void Install(UpperDos& dos) {
    SetInterruptHook([&dos](uint8_t number, Registers& r) {
        if (number == 0x12) {
            r.ax = 640;
            return true;
        }
        if (number != 0x21) return false;
        r.flags &= uint16_t(~CarryFlag);
        switch (r.ax) {
        case 0x5800: r.ax = dos.strategy; return true;
        case 0x5801: dos.strategy = r.bx; return true;
        case 0x5802: r.al = dos.linked; return true;
        case 0x5803:
            if (!dos.linkable) r.flags |= CarryFlag;
            else dos.linked = uint8_t(r.bx);
            return true;
        }
        if (r.ah == 0x48) {
            dos.strategyAtAllocation = dos.strategy;
            dos.linkedAtAllocation = dos.linked;
            if (dos.allocation == 0) r.flags |= CarryFlag;
            r.ax = dos.allocation;
            return true;
        }
        if (r.ah == 0x49) {
            dos.freed.push_back(r.es);
            return true;
        }
        return false;
    });
}

TEST(UpperMemory, TheBlockIsAskedForHighOnlyWithTheChainLinkedAndBothPutBack) {
    struct Case {
        const char* what;
        bool linkable;
        uint16_t allocation;
        uint16_t expected;
        bool freed;
    } cases[] = {
        {"a block in upper memory", true, 0xC800, 0xC800, false},
        {"no block that large", true, 0, 0, false},
        {"no upper memory", false, 0, 0, false},
        {"a DOS that ignores \"high only\"", true, 0x2000, 0, true},
    };
    for (const Case& c : cases) {
        Reset(Config{});
        UpperDos dos;
        dos.linkable = c.linkable;
        dos.strategy = 0x0002;
        dos.allocation = c.allocation;
        Install(dos);
        EXPECT_EQ(AllocateUpperBlock(222), c.expected) << c.what;
        EXPECT_EQ(dos.strategy, 0x0002) << c.what << ": the strategy as it was";
        EXPECT_EQ(dos.linked, 0) << c.what << ": the link state as it was";
        if (c.linkable) {
            EXPECT_EQ(dos.strategyAtAllocation, 0x0040) << c.what;
            EXPECT_EQ(dos.linkedAtAllocation, 1) << c.what;
        }
        EXPECT_EQ(dos.freed.size(), c.freed ? 1u : 0u) << c.what;
        SetInterruptHook({});
    }
}

TEST(UpperMemory, TheCopyIsAPspOfItsOwn) {
    Reset(Config{});
    uint16_t from = PspSegment;
    uint16_t to = AddMemoryBlock(0x40, 0);
    PokeWord(from, 0x34, 0x18);
    PokeWord(from, 0x36, from);
    PokeWord(from, 0xB0, 0x3A43);  // "C:", the swap file's name
    CopyResidentPart(from, to, 0x40);
    EXPECT_EQ(PeekWord(to, 0x00), 0x20CD);
    EXPECT_EQ(PeekWord(to, 0x02), to + 0x40) << "its end of memory";
    EXPECT_EQ(PeekWord(to, 0x16), PeekWord(from, 0x16)) << "the same parent";
    EXPECT_EQ(PeekWord(to, 0x2C), 0) << "no environment";
    EXPECT_EQ(PeekWord(to, 0x34), 0x18);
    EXPECT_EQ(PeekWord(to, 0x36), to) << "its own handle table";
    EXPECT_EQ(PeekWord(to, 0xB0), 0x3A43);
    EXPECT_EQ(PeekWord(uint16_t(to - 1), 1), to) << "the block owned by the copy";
    EXPECT_EQ(ReadAsciiz(uint16_t(to - 1), 8, 8), "QUORVA");
    EXPECT_EQ(PeekWord(from, 0x36), from) << "the original untouched";

    uint16_t elsewhere = AddMemoryBlock(0x40, 0);
    PokeWord(from, 0x34, 0x0000);
    PokeWord(from, 0x36, 0x5000);  // a handle table of its own elsewhere stays where it is
    CopyResidentPart(from, elsewhere, 0x40);
    EXPECT_EQ(PeekWord(elsewhere, 0x36), 0x5000);
}

}  // namespace
