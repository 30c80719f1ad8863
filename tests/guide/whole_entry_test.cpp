// What the dumps read beyond the viewer's limits, the page names of the web site, and the warning for a guide whose
// file ends inside an entry.
#include <gtest/gtest.h>

#include "guide/dump/guide_dump.h"
#include "guide/dump/page_names.h"
#include "guide/dump/whole_entry.h"
#include "guide/entries.h"
#include "guide/guide_file.h"
#include "guide/reader.h"
#include "tests/guide/guide_fixture.h"

namespace {

using WholeEntryTest = GuideTest;

TEST_F(WholeEntryTest, EveryLineItemAndReferenceWhole) {
    std::string source = "title T\nmenu M\n";
    for (int i = 1; i <= 12; ++i) source += "item Item " + std::to_string(i) + " -> list\n";
    source += "short list\n";
    for (int i = 1; i <= 600; ++i) source += "line S" + std::to_string(i) + " -> text\n";
    source += "long text\nline " + std::string(300, 'w') + "\nline after\n";
    for (int i = 1; i <= 25; ++i) source += "see See " + std::to_string(i) + " -> list\n";
    BuiltGuide g = OpenBuilt(source);
    WholeMenu menu;
    ReadWholeMenu(GuideMenuPosition(1), menu);
    ASSERT_EQ(menu.items.size(), 12u);
    EXPECT_EQ(menu.title, "M");
    EXPECT_EQ(menu.items[11], "Item 12");
    EXPECT_EQ(menu.targets[11], g.entries.at("list"));
    WholeEntry entry;
    ReadWholeEntry(g.entries.at("list"), entry);
    EXPECT_EQ(entry.kind, ShortEntryKind);
    ASSERT_EQ(entry.lines.size(), 600u);
    ASSERT_EQ(entry.targets.size(), 600u);
    EXPECT_EQ(entry.lines[599], "S600");
    EXPECT_EQ(entry.targets[599], g.entries.at("text"));
    EXPECT_FALSE(entry.cut);
    ReadWholeEntry(g.entries.at("text"), entry);
    EXPECT_EQ(entry.kind, LongEntryKind);
    ASSERT_EQ(entry.lines.size(), 2u);
    EXPECT_EQ(entry.lines[0], std::string(300, 'w'));
    EXPECT_EQ(entry.lines[1], "after");
    ASSERT_EQ(entry.seeAlsoTexts.size(), 25u);
    EXPECT_EQ(entry.seeAlsoTexts[24], "See 25");
    EXPECT_EQ(entry.seeAlsoTargets[24], g.entries.at("list"));
    EXPECT_FALSE(entry.cut);
    CloseGuide();
}

TEST_F(WholeEntryTest, FileEndingInsideAnEntry) {
    const std::string source =
        "title T\nmenu M\nitem a -> list\nshort list\nline one -> text\nline two -> text\n"
        "long text\nline first\nline second\nsee back -> list\n";
    BuiltGuide whole = Build(source);
    int32_t list = whole.entries.at("list"), text = whole.entries.at("text");
    // (bytes kept, the entry cut or -1, lines and references read)
    struct Case {
        size_t size;
        int32_t entry;
        size_t lines;
        size_t references;
    } cases[] = {
        {whole.bytes.size(), -1, 2, 1},           // the whole file: nothing is cut
        {size_t(text) + 26 + 6 + 3, text, 2, 0},  // inside the second line, whose start is kept
        {whole.bytes.size() - 2, text, 2, 1},     // inside the reference text, whose start is kept
        {size_t(list) + 26 + 8, list, 0, 0},      // inside the items
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        BuiltGuide cut = whole;
        cut.bytes.resize(c.size);
        Put("GUIDE.NG", cut.bytes);
        ASSERT_TRUE(Open("GUIDE.NG"));
        WholeEntry entry;
        ReadWholeEntry(c.entry < 0 ? text : c.entry, entry);
        EXPECT_EQ(entry.cut, c.entry >= 0);
        if (c.entry == text || c.entry < 0) {
            EXPECT_EQ(entry.lines.size(), c.lines);
            EXPECT_EQ(entry.seeAlsoTexts.size(), c.references);
        } else {
            EXPECT_EQ(entry.lines.size(), 0u);
        }
        CloseGuide();
        std::string json;
        std::vector<std::string> warnings;
        ASSERT_TRUE(DumpGuide("C:\\GUIDE.NG", json, &warnings));
        if (c.entry < 0) {
            EXPECT_EQ(warnings.size(), 0u);
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("at offset " + std::to_string(c.entry)), std::string::npos) << warnings[0];
            // An entry cut before any line that shows something is named by its offset alone, not by "".
            if (c.lines == 0) {
                EXPECT_EQ(warnings[0], "the guide ends inside the entry at offset " + std::to_string(c.entry) +
                                           ": what lies past the end is missing");
            }
        }
    }
}

TEST(PageNames, StemsFromTitles) {
    // (title in code page 437, stem)
    const std::pair<const char*, const char*> cases[] = {
        {"COPY    copies files", "copy"},
        {"  Moving around", "moving-around"},
        {"\x9A"
         "ber Gr\x94\xE1"
         "e",
         "uber-grosse"},
        {"QUORVA /1 /2 /3  how much", "quorva-1-2-3"},
        {"<script>alert(1)</script>", "script-alert-1-script"},
        {"***", "entry"},
        {"", "entry"},
        {"one two three four five six seven eight nine ten", "one-two-three-four-five-six-seven-eight"},
    };
    for (const auto& c : cases) EXPECT_EQ(PageStem(c.first), c.second) << c.first;
}

TEST(PageNames, UniqueInAFixedWay) {
    std::vector<std::string> stems = {"copy", "del", "copy", "index", "copy-2"};
    std::vector<std::string> names = PageNames(stems, {"index", "a-z"});
    EXPECT_EQ(names, (std::vector<std::string>{"copy.html", "del.html", "copy-3.html", "index-2.html", "copy-2.html"}));
    // An entry added anywhere under a stem of its own, or after the others under a shared one, renames nothing.
    for (const std::vector<std::string>& added :
         {std::vector<std::string>{"new", "copy", "del", "copy", "index", "copy-2"},
          std::vector<std::string>{"copy", "del", "copy", "index", "copy-2", "copy"}}) {
        std::vector<std::string> renamed = PageNames(added, {"index", "a-z"});
        for (size_t i = 0; i < stems.size(); ++i)
            EXPECT_NE(std::find(renamed.begin(), renamed.end(), names[i]), renamed.end()) << names[i];
    }
}

}  // namespace
