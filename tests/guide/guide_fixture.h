// Test fixture for the reader: a fresh simulated PC whose drive C: is a private folder, heap and reader initialised.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guide/compiler/guide_source.h"
#include "platform/text.h"

class GuideTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Compiles a source; the test fails when it does not compile.
    BuiltGuide Build(const std::string& source);
    // Writes the bytes as C:\NAME (host file in the folder) and returns the host path.
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes);
    // OpenGuide of C:\NAME.
    bool Open(const std::string& name);
    // Build, write as C:\GUIDE.NG and open; the test fails when the guide does not open.
    BuiltGuide OpenBuilt(const std::string& source);

    std::string folder_;
};

// A path text for the reader's operations.
Text PathText(const std::string& path);
std::string Str(TextRef text);
// Sets the decoded value of a byte, word or long of a built guide (behind the header they are stored XOR 1Ah).
void PatchByte(std::vector<uint8_t>& bytes, size_t position, uint8_t value);
void PatchWord(std::vector<uint8_t>& bytes, size_t position, uint16_t value);
void PatchLong(std::vector<uint8_t>& bytes, size_t position, int32_t value);
