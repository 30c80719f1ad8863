// The JSON dump: layout, code page 437 texts, which entries are listed, and the ngdump program's exit codes.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "guide/dump/guide_dump.h"
#include "guide/dump/guide_site.h"
#include "runtime/heap.h"
#include "tests/guide/guide_fixture.h"

namespace {

// Runs each source text along one path: Build makes the guide bytes, Put stores them as a file of
// the test's folder, and the dump, the site writer or the ngdump program reads them back. Guide
// paths handed to DumpGuide and WriteGuideSite are DOS paths on drive C:, while ngdump and the
// site's output folder take host paths below `folder_`.
class DumpTest : public GuideTest {
protected:
    // Each call stores its guide under the same name, GUIDE.NG, so a later call replaces the
    // earlier one. `built` is filled before the dump is made, so the caller has the entry
    // positions even when the dump fails. The check is an EXPECT because an ASSERT cannot leave a
    // function that returns a value; a failed dump then shows up as an empty text in the caller's
    // comparison.
    std::string DumpOf(const std::string& source, BuiltGuide* built = nullptr) {
        BuiltGuide g = Build(source);
        if (built) *built = g;
        Put("GUIDE.NG", g.bytes);
        std::string json;
        EXPECT_TRUE(DumpGuide("C:\\GUIDE.NG", json));
        return json;
    }
};

// `pattern` with each {label} replaced by that entry's position.
std::string WithPositions(std::string pattern, const BuiltGuide& g) {
    for (const auto& e : g.entries) {
        std::string key = "{" + e.first + "}";
        // The search may start from the front each time because what is put in is digits and a
        // sign, never a new {label}. A label without an entry stays in the text and makes the
        // comparison fail.
        for (size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key))
            pattern.replace(at, key.size(), std::to_string(e.second));
    }
    return pattern;
}

TEST_F(DumpTest, WholeGuide) {
    BuiltGuide g;
    std::string json = DumpOf(
        "title Dump \"test\"\n"
        "credit back\\\\slash\n"
        "credit \\x80\\xFF\\x01\n"
        "menu Main\n"
        "item List -> list\n"
        "item Gone -> none\n"
        "short list\n"
        "line One -> one\n"
        "line Two -> two\n"
        "long one\n"
        "line ^Bbold^B \\xC4\\xFF\\x05x\n"
        "see Two -> two\n"
        "long two\n"
        "line second\n",
        &g);
    // Compared as a whole, so spacing and key order count too. Two credits are given, yet five are
    // listed, the rest empty. The target `none` comes out as -1, as does the parent position of a
    // short entry reached from a menu.
    EXPECT_EQ(
        json,
        WithPositions(
            "{\n"
            "  \"title\": \"Dump \\\"test\\\"\",\n"
            "  \"credits\": [\"back\\\\slash\", \"\xC3\x87\xC2\xA0\\u0001\", \"\", \"\", \"\"],\n"
            "  \"menus\": [\n"
            "    {\"title\": \"Main\", \"items\": [{\"text\": \"List\", \"target\": {list}}, {\"text\": \"Gone\", "
            "\"target\": -1}]}\n"
            "  ],\n"
            "  \"entries\": [\n"
            "    {\"position\": {list}, \"kind\": \"short\", \"lines\": [\"One\", \"Two\"], \"targets\": [{one}, "
            "{two}], "
            "\"parent\": {\"position\": -1, \"line\": -1, \"menu\": 0, \"item\": 0}},\n"
            "    {\"position\": {one}, \"kind\": \"long\", \"lines\": [\"^Bbold^B \xE2\x94\x80\xC2\xA0\\u0005x\"], "
            "\"seeAlso\": [{\"text\": \"Two\", \"target\": {two}}], \"previous\": -1, \"next\": {two}, "
            "\"parent\": {\"position\": {list}, \"line\": 0, \"menu\": 0, \"item\": 0}},\n"
            "    {\"position\": {two}, \"kind\": \"long\", \"lines\": [\"second\"], \"seeAlso\": [], \"previous\": "
            "{one}, "
            "\"next\": -1, \"parent\": {\"position\": {list}, \"line\": 1, \"menu\": 0, \"item\": 0}}\n"
            "  ]\n"
            "}\n",
            g));
}

TEST_F(DumpTest, ListsReachableEntriesOnceInPositionOrder) {
    struct Case {
        std::string source;
        std::vector<std::string> listed;
    };
    // Positions written as @n go into the guide unchanged. The first record begins at 378, so @380
    // points two bytes into it, where no entry starts.
    const Case cases[] = {
        // Without menus the walk starts at the first record; unreachable entries are left out.
        {"title T\nshort a\nline x -> c\nlong b\nlong c\n", {"a", "c"}},
        // A previous/next cycle and self-references are followed once.
        {"title T\nlong a\nnext b\nprevious b\nsee self -> a\nlong b\nnext a\nprevious a\n", {"a", "b"}},
        // Dangling positions (past the end, inside a record, negative) are no entries.
        {"title T\nmenu M\nitem x -> @99999\nitem y -> @380\nitem z -> @-7\nitem w -> b\nlong a\nlong b\n", {"b"}},
        // Targets found through see-also references, and menus listed in order of the walk, not of the file.
        {"title T\nmenu M\nitem x -> c\nlong a\nlong b\nlong c\nsee a -> a\n", {"a", "c"}},
    };
    for (const Case& c : cases) {
        BuiltGuide g;
        std::string json = DumpOf(c.source, &g);
        // Goes over all entries built, not just the expected ones, so an unreachable entry that
        // slips into the dump is noticed as well.
        for (const auto& e : g.entries) {
            bool listed = false;
            for (const std::string& l : c.listed) listed = listed || l == e.first;
            // The line break and four blanks tie the search to the objects of the entry list; a
            // "parent" object also starts with a position but follows its key on the same line.
            // The comma at the end keeps position 37 from matching 378.
            std::string object = "\n    {\"position\": " + std::to_string(e.second) + ",";
            size_t found = json.find(object);
            EXPECT_EQ(found != std::string::npos, listed) << c.source << " entry " << e.first;
            if (listed) {
                EXPECT_EQ(json.find(object, found + 1), std::string::npos);
            }
        }
        std::vector<int32_t> positions;
        // 18 is the length of the text searched for: line break, four blanks, brace, ten
        // characters of quoted key, colon and blank. The number starts right behind it, and atoi
        // stops at the comma.
        for (size_t at = json.find("\n    {\"position\": "); at != std::string::npos;
             at = json.find("\n    {\"position\": ", at + 1))
            positions.push_back(std::atoi(json.c_str() + at + 18));
        // Strictly rising positions rule out both a wrong order and an entry listed twice.
        for (size_t i = 1; i < positions.size(); ++i) EXPECT_LT(positions[i - 1], positions[i]) << c.source;
        // The count catches objects at positions where no entry was built, such as 99999, which
        // the loop over the built entries cannot see.
        EXPECT_EQ(positions.size(), c.listed.size()) << c.source;
    }
}

// The JSON array of `count` texts "L<first>", "L<first + 1>" ...
std::string NumberedTexts(int first, int count) {
    // A count of 0 gives "[]". For (513, 4488) the texts run from L513 to L5000, since 513 + 4488
    // - 1 = 5000.
    std::string out = "[";
    for (int i = first; i < first + count; ++i) out += (i > first ? ", \"L" : "\"L") + std::to_string(i) + "\"";
    return out + "]";
}

TEST_F(DumpTest, LinesPast512AreListedUnderMoreLines) {
    struct Case {
        int lines;
        std::string texts;
    } cases[] = {
        {512, ", \"lines\": " + NumberedTexts(1, 512) + ", \"seeAlso\": ["},
        {513, ", \"lines\": " + NumberedTexts(1, 512) + ", \"moreLines\": [\"L513\"], \"seeAlso\": ["},
        {5000,
         ", \"lines\": " + NumberedTexts(1, 512) + ", \"moreLines\": " + NumberedTexts(513, 4488) + ", \"seeAlso\": ["},
    };
    for (const Case& c : cases) {
        std::string source = "title T\nlong l\n";
        for (int i = 1; i <= c.lines; ++i) source += "line L" + std::to_string(i) + "\n";
        std::string json = DumpOf(source + "see Back -> l\n");
        // One search text spans from the kind to the first reference, so nothing may stand between
        // the keys: with 512 lines there must be no "moreLines" at all, with 513 it holds just
        // L513. The reference sits behind the last line in the record, so finding it shows that
        // the lines were passed correctly. Without menus, the entry is the first record, at 378,
        // and refers to itself.
        EXPECT_NE(json.find("\"kind\": \"long\"" + c.texts + "{\"text\": \"Back\", \"target\": 378}]"),
                  std::string::npos)
            << c.lines << " lines";
        EXPECT_EQ(FreeHeapBytes(), HeapSize);
    }
    // A count of lines beyond the end of the file: only those that start in it are listed.
    BuiltGuide g = Build("title T\nlong l\nline L1\nline L2\n");
    // The word at offset 4 of a long entry is its line count; the record itself still holds two
    // lines.
    PatchWord(g.bytes, 378 + 4, 60000);
    Put("GUIDE.NG", g.bytes);
    std::string json;
    ASSERT_TRUE(DumpGuide("C:\\GUIDE.NG", json));
    // The two arrays treat the missing lines differently: "lines" goes on with empty texts after
    // L2, whereas "moreLines" is present but empty, because no line past 512 starts inside the
    // file.
    EXPECT_NE(json.find("\"lines\": [\"L1\", \"L2\", \"\", \"\""), std::string::npos);
    EXPECT_NE(json.find("\"moreLines\": [], \"seeAlso\": []"), std::string::npos);
}

TEST_F(DumpTest, WebPagesShowEveryLineThatStartsInTheFile) {
    struct Case {
        int lines;
        uint16_t patchedCount;
        size_t shown;
    } cases[] = {
        {600, 0, 600},  // every line of a long entry past 512
        {2, 60000, 2},  // a hostile count: the lines in the file, none of those past its end
    };
    for (const Case& c : cases) {
        std::string source = "title T\nlong l\n";
        for (int i = 1; i <= c.lines; ++i) source += "line L" + std::to_string(i) + "\n";
        BuiltGuide g = Build(source);
        // A `patchedCount` of 0 means that the count stays as built.
        if (c.patchedCount != 0) PatchWord(g.bytes, 378 + 4, c.patchedCount);
        Put("GUIDE.NG", g.bytes);
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(WriteGuideSite("C:\\GUIDE.NG", folder_ + "/site", SiteOptions(), error, warnings)) << error;
        // The overstated count does not make the run fail; it gives exactly one warning, and a
        // sound guide gives none.
        EXPECT_EQ(warnings.size(), c.patchedCount ? 1u : 0u);
        std::stringstream page;
        page << std::ifstream(folder_ + "/site/l1.html").rdbuf();
        std::string html = page.str();
        size_t shown = 0;
        // Counts the opening tags of line spans. A page that was not written reads as an empty
        // text, so it gives 0 and fails the check below.
        for (size_t at = html.find("<span class=\"line\" id="); at != std::string::npos;
             at = html.find("<span class=\"line\" id=", at + 1))
            ++shown;
        EXPECT_EQ(shown, c.shown) << c.lines << " lines";
        // The brackets around the text keep L2 from being found inside a longer number such as
        // L20.
        EXPECT_NE(html.find(">L" + std::to_string(c.lines) + "<"), std::string::npos);
        EXPECT_EQ(FreeHeapBytes(), HeapSize);
    }
}

TEST_F(DumpTest, EmptyGuide) {
    EXPECT_EQ(DumpOf("title Empty\n"),
              "{\n  \"title\": \"Empty\",\n  \"credits\": [\"\", \"\", \"\", \"\", \"\"],\n  \"menus\": [],\n"
              "  \"entries\": []\n}\n");
}

TEST_F(DumpTest, NotAGuide) {
    // 500 bytes reach past 378, where the first record of a guide would begin, so it is the
    // content and not a short length that gets the file refused. The caller's text must survive a
    // failure untouched.
    Put("GUIDE.NG", std::vector<uint8_t>(500, 'N'));
    std::string json = "unchanged";
    EXPECT_FALSE(DumpGuide("C:\\GUIDE.NG", json));
    EXPECT_EQ(json, "unchanged");
}

// Runs ngdump with `arguments` in folder `cwd`; returns the exit code and fills standard output and standard error.
int RunNgdumpWith(const std::vector<std::string>& arguments, const std::string& cwd, std::string& out,
                  std::string& err) {
    std::string outFile = cwd + "/ngdump.out", errFile = cwd + "/ngdump.err";
    // The program path comes after the cd, so a relative one would be looked up in `cwd`.
    // Arguments are put in single quotes, which keeps blanks together; they must not contain a
    // single quote themselves.
    std::string command = "cd '" + cwd + "' && " + NGDUMP_PATH;
    for (const std::string& a : arguments) command += " '" + a + "'";
    command += " >'" + outFile + "' 2>'" + errFile + "'";
    int status = std::system(command.c_str());
    std::stringstream o, e;
    o << std::ifstream(outFile).rdbuf();
    e << std::ifstream(errFile).rdbuf();
    out = o.str();
    err = e.str();
    // -1 stands for a shell that could not be started or did not end by exiting, so it differs
    // from every real exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs ngdump on a host file.
int RunNgdump(const std::string& path, std::string& out, std::string& err) {
    // `path` needs a slash, as the part before the last one becomes the working folder. The
    // program still gets the full path, which is why the error texts expected below carry it.
    return RunNgdumpWith({path}, path.substr(0, path.rfind('/')), out, err);
}

TEST_F(DumpTest, ProgramWritesTheDumpOrOneLineOfError) {
    const std::string source = "title Program\nmenu M\nitem a -> a\nlong a\nline text\n";
    // The expected dump is made in this process from GUIDE.NG, and the program reads the same
    // bytes under another name, so the output may not depend on the file name. That name is long
    // and has blanks, which no DOS 8.3 name could have.
    std::string json = DumpOf(source);
    std::string good = Put("a guide with a long name.ng", Build(source).bytes);
    std::string bad = Put("BAD.NG", std::vector<uint8_t>(100, 0));
    std::string out, err;
    EXPECT_EQ(RunNgdump(good, out, err), 0);
    EXPECT_EQ(out, json);
    EXPECT_EQ(err, "");
    EXPECT_EQ(RunNgdump(bad, out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "ngdump: " + bad + ": not a guide file\n");
    EXPECT_EQ(RunNgdump(folder_ + "/missing.ng", out, err), 1);
    EXPECT_EQ(err, "ngdump: " + folder_ + "/missing.ng: No such file or directory\n");
}

// A wrong command line is one line that names the problem, and exit code 2.
TEST_F(DumpTest, WrongCommandLinesNameTheProblem) {
    // The guide exists and is valid, so only the command line can be the reason for a failure.
    Put("GUIDE.NG", Build("title T\n").bytes);
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{}, "no GUIDE.NG given"},
        {{"--html", "GUIDE.NG"}, "--html needs an OUTDIR after GUIDE.NG"},
        {{"GUIDE.NG", "extra"}, "one argument too many: extra"},
        {{"--html", "GUIDE.NG", "site", "extra"}, "one argument too many: extra"},
        {{"--frobnicate", "GUIDE.NG"}, "unknown option --frobnicate"},
        {{"-x", "GUIDE.NG"}, "unknown option -x"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(RunNgdumpWith(c.arguments, folder_, out, err), 2) << c.error;
        EXPECT_EQ(err, "ngdump: " + c.error + "; try --help\n");
        EXPECT_EQ(out, "");
    }
    std::string out, err;
    // "--" ends the options and leaves GUIDE.NG as the guide. Both runs use relative names, which
    // are resolved in `folder_`.
    EXPECT_EQ(RunNgdumpWith({"--", "GUIDE.NG"}, folder_, out, err), 0) << err;
    EXPECT_EQ(RunNgdumpWith({"--html", "GUIDE.NG", "site"}, folder_, out, err), 0) << err;
}

// Replacing OUTDIR never deletes what the run reads: a guide or a style sheet inside it (also through a link, or
// in a site written before) makes the run refuse, and everything stays; --force still replaces another folder.
TEST_F(DumpTest, SiteNeverReplacesTheFolderOfItsOwnInput) {
    const std::vector<uint8_t> guide = Build("title T\nmenu M\nitem a -> a\nlong a\nline text\n").bytes;
    std::string out, err;
    ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "/project/guides' '" + folder_ + "/other'").c_str()), 0);
    Put("GUIDE.NG", guide);
    Put("notes.txt", {'m', 'i', 'n', 'e'});
    Put("project/guides/G.NG", guide);
    Put("project/mine.css", {'p', '{', '}'});
    Put("other/notes.txt", {'m', 'i', 'n', 'e'});
    // The link's target is relative to the folder the link lies in. LINK.NG is thus outside
    // project while the file it leads to is inside.
    ASSERT_EQ(symlink("project/guides/G.NG", (folder_ + "/LINK.NG").c_str()), 0);
    // This first run makes site a folder written by ngdump, so the last case below can name it
    // without --force and still has to be refused because of the guide put into it.
    ASSERT_EQ(RunNgdumpWith({"--html", "GUIDE.NG", "site"}, folder_, out, err), 0) << err;
    Put("site/S.NG", guide);
    struct Case {
        std::vector<std::string> arguments;
        std::string guide, outdir, input;
    };
    // `guide`, `outdir` and `input` are the names as typed: the message shows LINK.NG rather than
    // the file behind it, and project/ keeps its slash. When the style sheet is what would be
    // lost, the message still starts with the guide.
    const Case cases[] = {
        {{"--html", "--force", "GUIDE.NG", "."}, "GUIDE.NG", ".", "GUIDE.NG"},
        {{"--html", "--force", "project/guides/G.NG", "project"},
         "project/guides/G.NG",
         "project",
         "project/guides/G.NG"},
        {{"--html", "--force", "LINK.NG", "project/"}, "LINK.NG", "project/", "LINK.NG"},
        {{"--html", "--force", "--css", "project/mine.css", "GUIDE.NG", "project"},
         "GUIDE.NG",
         "project",
         "project/mine.css"},
        {{"--html", "site/S.NG", "site"}, "site/S.NG", "site", "site/S.NG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunNgdumpWith(c.arguments, folder_, out, err), 1) << c.input;
        EXPECT_EQ(err,
                  "ngdump: " + c.guide + ": " + c.outdir + " holds " + c.input + ", which the new site would delete\n");
    }
    // Checked after all the refused runs, so a deletion by any one of them shows here.
    for (const char* kept : {"GUIDE.NG", "notes.txt", "project/guides/G.NG", "project/mine.css", "site/S.NG"})
        EXPECT_TRUE(std::ifstream(folder_ + "/" + kept).good()) << kept;
    // The counterpart: the folder other holds a foreign file but no input of the run, so --force
    // replaces it, and notes.txt is gone afterwards.
    EXPECT_EQ(RunNgdumpWith({"--html", "--force", "GUIDE.NG", "other"}, folder_, out, err), 0) << err;
    EXPECT_FALSE(std::ifstream(folder_ + "/other/notes.txt").good());
    EXPECT_TRUE(std::ifstream(folder_ + "/other/index.html").good());
}

// The guide is read where it lies: a $TMPDIR that does not exist is no reason to fail.
TEST_F(DumpTest, ProgramNeedsNoTemporaryFolder) {
    std::string guide = Put("GUIDE.NG", Build("title T\n").bytes);
    std::string out, err;
    // The program inherits the variable from this process. It is removed right after the run,
    // before the checks, so that later tests do not see it.
    setenv("TMPDIR", (folder_ + "/no such folder").c_str(), 1);
    int code = RunNgdump(guide, out, err);
    unsetenv("TMPDIR");
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(out.find("\"title\": \"T\""), std::string::npos);
}

}  // namespace
