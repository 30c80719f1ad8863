// The reader's test fixture: folder as drive C:, guide files written into it, byte patches for damaged guides.
#include "tests/guide/guide_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "guide/guide_file.h"
#include "platform/host/simulated_pc.h"
#include "runtime/heap.h"

// Gives a test its own temporary folder as drive C:, then starts the simulated PC, the heap and
// the guide reader, in that order. The helpers compile sources, write the bytes into that folder
// and open them by their DOS path. TearDown closes the guide before it deletes the folder.
void GuideTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "guide-test.XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the pattern holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    SimulatedPc::Config config;
    config.driveC = folder_;
    SimulatedPc::Reset(config);
    InitHeap();
    InitGuideReader();
}

void GuideTest::TearDown() {
    CloseGuide();
    std::filesystem::remove_all(folder_);
}

BuiltGuide GuideTest::Build(const std::string& source) {
    BuiltGuide guide = BuildGuide(source);
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(guide.ok) << guide.error;
    return guide;
}

std::string GuideTest::Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = folder_ + "/" + name;
    // The stream is closed on return, so the bytes are in the file before a caller opens it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

bool GuideTest::Open(const std::string& name) { return OpenGuide(PathText("C:\\" + name)); }

BuiltGuide GuideTest::OpenBuilt(const std::string& source) {
    BuiltGuide guide = Build(source);
    Put("GUIDE.NG", guide.bytes);
    EXPECT_TRUE(Open("GUIDE.NG"));
    return guide;
}

Text PathText(const std::string& path) {
    Text text;
    AssignText(text, path.data(), unsigned(path.size()));
    return text;
}

std::string Str(TextRef text) { return std::string(text.Chars(), text.Length()); }

void PatchByte(std::vector<uint8_t>& bytes, size_t position, uint8_t value) {
    // A position past the end throws instead of growing the guide.
    bytes.at(position) = position < 378 ? value : uint8_t(value ^ 0x1A);
}

void PatchWord(std::vector<uint8_t>& bytes, size_t position, uint16_t value) {
    // Encoding goes byte by byte, so a word that straddles the end of the header is stored
    // correctly too.
    PatchByte(bytes, position, uint8_t(value));
    PatchByte(bytes, position + 1, uint8_t(value >> 8));
}

void PatchLong(std::vector<uint8_t>& bytes, size_t position, int32_t value) {
    // -2 becomes FFFFFFFEh and is stored as the words FFFEh and FFFFh.
    PatchWord(bytes, position, uint16_t(uint32_t(value)));
    PatchWord(bytes, position + 2, uint16_t(uint32_t(value) >> 16));
}
