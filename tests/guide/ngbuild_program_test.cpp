// The ngbuild program: writes what the compiler makes, or reports the source's error with exit code 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "guide/compiler/guide_source.h"

namespace {

// Runs the real program on source files in a temporary folder and compares its exit code, its
// error text and its output with what BuildGuide gives for the same source. Files are read back in
// binary form, so that the comparison is exact.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A path of this process's own under the temporary folder: the tests of this file, and the sanitized build's copies
// of them, run side by side.
std::filesystem::path OwnTemporary(const std::string& name) {
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}

int RunNgbuild(const std::string& arguments, std::string& err) {
    std::string errFile = OwnTemporary("ngbuild-test.err");
    int status = std::system((std::string(NGBUILD_PATH) + " " + arguments + " 2>'" + errFile + "'").c_str());
    err = ReadAll(errFile);
    std::filesystem::remove(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NgbuildProgram, CompilesOrReports) {
    std::filesystem::path dir = OwnTemporary("ngbuild-test");
    std::filesystem::create_directories(dir);
    const std::string good = "title Program\r\nshort s\r\nline x -> none\r\n";
    std::ofstream(dir / "good.txt", std::ios::binary) << good;
    std::ofstream(dir / "bad.txt", std::ios::binary) << "title Bad\nshort s\nline x -> missing\n";
    std::string err;
    EXPECT_EQ(RunNgbuild((dir / "good.txt").string() + " " + (dir / "GOOD.NG").string(), err), 0);
    EXPECT_EQ(err, "");
    BuiltGuide expected = BuildGuide(good);
    ASSERT_TRUE(expected.ok);
    EXPECT_EQ(ReadAll((dir / "GOOD.NG").string()), std::string(expected.bytes.begin(), expected.bytes.end()));

    EXPECT_EQ(RunNgbuild((dir / "bad.txt").string() + " " + (dir / "BAD.NG").string(), err), 1);
    EXPECT_EQ(err, "ngbuild: " + (dir / "bad.txt").string() + ": line 3: unknown label 'missing'\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "BAD.NG"));
    // A file it cannot read or write: the path and why.
    EXPECT_EQ(RunNgbuild((dir / "none.txt").string() + " " + (dir / "X.NG").string(), err), 1);
    EXPECT_EQ(err, "ngbuild: cannot read " + (dir / "none.txt").string() + ": No such file or directory\n");
    EXPECT_EQ(RunNgbuild((dir / "good.txt").string() + " " + (dir / "none" / "X.NG").string(), err), 1);
    EXPECT_EQ(err, "ngbuild: cannot write " + (dir / "none" / "X.NG").string() + ": No such file or directory\n");
    EXPECT_EQ(RunNgbuild("", err), 2);
    std::filesystem::remove_all(dir);
}

// OUT.NG named as the source itself (also by another path to it, or a hard link) is refused: the source stays.
TEST(NgbuildProgram, NeverWritesOverItsSource) {
    std::filesystem::path dir = OwnTemporary("ngbuild-same-test");
    std::filesystem::create_directories(dir);
    const std::string source = "title Program\nshort s\nline x -> none\n";
    std::ofstream(dir / "guide.src", std::ios::binary) << source;
    std::filesystem::create_hard_link(dir / "guide.src", dir / "LINKED.NG");
    const std::string path = (dir / "guide.src").string();
    for (const std::string& out : {path, (dir / "." / "guide.src").string(), (dir / "LINKED.NG").string()}) {
        std::string err;
        EXPECT_EQ(RunNgbuild(path + " " + out, err), 1) << out;
        EXPECT_EQ(err, "ngbuild: " + path + ": " + out + " is the source itself; the guide was not written\n");
        EXPECT_EQ(ReadAll(path), source);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
