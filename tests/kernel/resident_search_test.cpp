// Finding a resident copy through the memory control block chain of the simulated DOS, and full swap file paths.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "kernel/resident_params.h"
#include "platform/host/simulated_pc.h"
#include "runtime/program.h"
#include "kernel/resident_search.h"

namespace {

// The length is stored beside the characters, in the same form as Mark puts it into a PSP.
const TextOf<10> Signature = {10, {'Q', 'U', 'O', 'R', 'V', 'A', '3', '.', '0', '1'}};

// Marks `psp` as a resident copy with `signature`.
void Mark(uint16_t psp, const std::string& signature, uint16_t marker = ResidentMarker) {
    // Marker word at 5Ch, length byte at 5Eh, characters from 5Fh: the ten of "QUORVA3.01" end at
    // 68h.
    SimulatedPc::PokeWord(psp, 0x5C, marker);
    SimulatedPc::PokeByte(psp, 0x5E, uint8_t(signature.size()));
    for (size_t i = 0; i < signature.size(); ++i) SimulatedPc::PokeByte(psp, uint16_t(0x5F + i), uint8_t(signature[i]));
}

class ResidentSearch : public ::testing::Test {
protected:
    void SetUp() override {
        SimulatedPc::Reset(SimulatedPc::Config{});
        InitRuntime();
    }
};

// The signatures of 9 and 11 characters would slip through a comparison that stopped at the end of
// the shorter text.
TEST_F(ResidentSearch, FindsOnlyAMarkedPspWithTheSameSignature) {
    struct Case {
        const char* what;
        std::string signature;
        uint16_t marker;
        bool found;
    } cases[] = {
        {"same signature", "QUORVA3.01", ResidentMarker, true},
        {"another version", "QUORVA3.02", ResidentMarker, false},
        {"a prefix of ours", "QUORVA3.0", ResidentMarker, false},
        {"ours as a prefix", "QUORVA3.012", ResidentMarker, false},
        {"no marker", "QUORVA3.01", 0x5459, false},
    };
    for (const Case& c : cases) {
        // A new machine for each case, or the copy of an earlier case would still be in the chain.
        SetUp();
        uint16_t environment = SimulatedPc::AddMemoryBlock(4, 0);
        uint16_t resident = SimulatedPc::AddMemoryBlock(0x40, 0xFFFF);
        // The environment comes before its owner in the chain, so the owner can be filled in only
        // once the second block exists. The search thus meets a block of the copy that is not its
        // PSP and has to go on.
        SimulatedPc::PokeWord(uint16_t(environment - 1), 1, resident);
        SimulatedPc::AddMemoryBlock(0x10, 0xFFFF);  // a later program, so that the copy is not in the last block
        Mark(resident, c.signature, c.marker);
        uint16_t psp = 0;
        EXPECT_EQ(FindResident(Signature, psp), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(psp, resident) << c.what;
        }
    }
}

TEST_F(ResidentSearch, SkipsItsOwnPspTheLastBlockAndABrokenChain) {
    ASSERT_EQ(ProgramPsp(), SimulatedPc::PspSegment);
    Mark(ProgramPsp(), "QUORVA3.01");
    uint16_t psp = 0;
    EXPECT_FALSE(FindResident(Signature, psp)) << "the running program itself";

    // The whole free block: the new one is the last of the chain.
    uint16_t last = SimulatedPc::AddMemoryBlock(SimulatedPc::PeekWord(SimulatedPc::FreeMcbSegment, 3), 0xFFFF);
    Mark(last, "QUORVA3.01");
    EXPECT_FALSE(FindResident(Signature, psp)) << "a copy in the last block is not examined";

    // Drops the two earlier marks. The copy is then found once, which shows that the broken chain
    // alone hides it afterwards.
    SetUp();
    uint16_t resident = SimulatedPc::AddMemoryBlock(0x40, 0xFFFF);
    SimulatedPc::AddMemoryBlock(0x10, 0xFFFF);
    Mark(resident, "QUORVA3.01");
    EXPECT_TRUE(FindResident(Signature, psp));
    SimulatedPc::PokeByte(uint16_t(SimulatedPc::PspSegment - 1), 0, 'X');  // the chain breaks before the copy
    EXPECT_FALSE(FindResident(Signature, psp));
}

TEST_F(ResidentSearch, FindsACopyInUpperMemoryWithTheUpperBlocksLinkedAndPutsTheLinkStateBack) {
    // While DOS links the upper blocks, the last conventional block runs on through a system block over the video
    // memory into upper memory, where a copy sits; unlinked, the chain ends with the conventional memory.
    using namespace SimulatedPc;
    // The free block ends at A000h, so following it leads to `video`. That block's size, C800h -
    // A000h - 1 = 27FFh, leads on to `upper`, where the copy's block owns itself.
    const uint16_t last = FreeMcbSegment, video = 0xA000, upper = 0xC800;
    PokeByte(video, 0, 'M');
    PokeWord(video, 1, 0x0008);
    PokeWord(video, 3, uint16_t(upper - video - 1));
    PokeByte(upper, 0, 'M');
    PokeWord(upper, 1, upper + 1);
    PokeWord(upper, 3, 0x40);
    Mark(upper + 1, "QUORVA3.01");
    // A closing block after the copy's 40h paragraphs: the last block of a chain is not examined,
    // so the copy must not be in it.
    PokeByte(upper + 0x41, 0, 'Z');
    PokeWord(upper + 0x41, 1, 0);
    PokeWord(upper + 0x41, 3, 0x100);
    for (uint8_t linkedBefore : {0, 1}) {
        uint8_t linked = linkedBefore;
        std::vector<uint8_t> links;
        // 'M' lets the chain run on, 'Z' ends it; the hook below changes this byte along with the
        // link state.
        PokeByte(last, 0, linked ? 'M' : 'Z');
        SetInterruptHook([&](uint8_t number, Registers& r) {
            if (number != 0x21 || (r.ax != 0x5802 && r.ax != 0x5803)) return false;
            if (r.ax == 0x5802) r.al = linked;
            if (r.ax == 0x5803) {
                linked = uint8_t(r.bx);
                links.push_back(linked);
                PokeByte(last, 0, linked ? 'M' : 'Z');
            }
            r.flags &= uint16_t(~CarryFlag);
            return true;
        });
        uint16_t psp = 0;
        EXPECT_TRUE(FindResident(Signature, psp)) << int(linkedBefore);
        EXPECT_EQ(psp, upper + 1) << int(linkedBefore);
        EXPECT_EQ(linked, linkedBefore) << "the link state as it was";
        // The first 5803h call must link, even in the round where the blocks were linked already.
        EXPECT_EQ(links.front(), 1) << "linked for the search";
        // The hook holds references to locals of this round and must be gone before they are.
        SetInterruptHook({});
    }
    // The last round leaves this block at 'M', from which the chain would still reach the copy.
    PokeByte(last, 0, 'Z');
    uint16_t psp = 0;
    EXPECT_FALSE(FindResident(Signature, psp)) << "a DOS without upper memory: the conventional chain only";
}

TEST(ExpandPath, NamesBecomeFullUpperCasePaths) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"$QUORVA$.SWP", "C:\\GUIDES\\SUB\\$QUORVA$.SWP"},
        {"tmp\\x.swp", "C:\\GUIDES\\SUB\\TMP\\X.SWP"},
        {"..\\x.swp", "C:\\GUIDES\\X.SWP"},
        {".\\a\\..\\..\\..\\..\\x.swp", "C:\\X.SWP"},
        {"\\swap\\x.swp", "C:\\SWAP\\X.SWP"},
        {"c:x.swp", "C:\\GUIDES\\SUB\\X.SWP"},
        {"d:\\x.swp", "D:\\X.SWP"},
        {"c:", "C:\\GUIDES\\SUB"},
        {"d:", "D:\\"},
    };
    // The folder of C: need not exist for the names to expand. In the case with four ".." they
    // meet the three names GUIDES, SUB and A, so the fourth stays at the root.
    SimulatedPc::Config config;
    config.driveC = "/nonexistent";
    config.currentDirectory = "GUIDES\\SUB";
    SimulatedPc::Reset(config);
    for (const Case& c : cases) {
        TextOf<SwapFileNameLength> name;
        AssignText(name, c.name, unsigned(std::string(c.name).size()));
        ExpandPath(name);
        EXPECT_EQ(std::string(name.chars, name.length), c.expected) << c.name;
    }
}

}  // namespace
