// Where quorva-term finds its guides folder and guides: the variables in their order, the folder made when missing,
// a guide in the folder on C:, one elsewhere on D:, the errors a user sees, and the manual installed with it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include "programs/quorva-term/guides_folder.h"
#include "tests/support/temp_folder.h"

namespace {

// Sets the three variables for one test and puts them back afterwards.
class Environment {
public:
    // Each old value is copied into a std::string before anything is set, since a pointer from
    // getenv may no longer be good after setenv or unsetenv. A null argument unsets its variable,
    // while "" leaves it set but empty, and the first test uses both.
    Environment(const char* guides, const char* dataHome, const char* home) {
        for (int i = 0; i < 3; ++i) {
            const char* value = getenv(Names[i]);
            // Tells a variable that was unset from one that was set but empty, so the destructor
            // puts back the right one of the two.
            saved_[i] = value != nullptr;
            if (value != nullptr) values_[i] = value;
        }
        Set(0, guides);
        Set(1, dataHome);
        Set(2, home);
    }
    ~Environment() {
        for (int i = 0; i < 3; ++i) Set(i, saved_[i] ? values_[i].c_str() : nullptr);
    }

private:
    // The index ties a name to its place in saved_ and values_ and to the order of the
    // constructor's arguments.
    static constexpr const char* Names[3] = {"QUORVA_GUIDES", "XDG_DATA_HOME", "HOME"};
    void Set(int i, const char* value) {
        if (value != nullptr) setenv(Names[i], value, 1);
        else unsetenv(Names[i]);
    }
    bool saved_[3];
    std::string values_[3];
};

// The error string is shared by the blocks of a test, so it is emptied first: a message checked
// afterwards can only come from this call.
std::string Folder(std::string& error) {
    error.clear();
    return GuidesFolder(error);
}

}  // namespace

TEST(QuorvaTermGuidesFolder, VariablesChooseTheFolderWhichIsMadeWhenMissing) {
    TempFolder temp;
    std::string root = temp.Path(), error;
    {
        // The folder is given with a slash at its end and expected back without one. Its parent
        // "own" does not exist either, so both levels have to be made.
        Environment env((root + "/own/guides/").c_str(), (root + "/data").c_str(), (root + "/home").c_str());
        EXPECT_EQ(Folder(error), root + "/own/guides") << "QUORVA_GUIDES first";
        EXPECT_TRUE(temp.Exists("own/guides"));
    }
    {
        // An empty QUORVA_GUIDES counts as unset. Unlike that variable, which names the guides
        // folder itself, XDG_DATA_HOME gets "/quorva" added.
        Environment env("", (root + "/data").c_str(), (root + "/home").c_str());
        EXPECT_EQ(Folder(error), root + "/data/quorva") << "then XDG_DATA_HOME";
    }
    {
        Environment env(nullptr, nullptr, (root + "/home").c_str());
        EXPECT_EQ(Folder(error), root + "/home/.local/share/quorva") << "then ~/.local/share";
    }
    {
        Environment env(nullptr, nullptr, nullptr);
        EXPECT_EQ(Folder(error), "");
        EXPECT_NE(error.find("HOME"), std::string::npos) << error;
    }
    {
        // A plain file stands where a parent folder would be needed, so making "file/guides" fails
        // whoever runs the test.
        temp.Write("file", "x");
        Environment env((root + "/file/guides").c_str(), nullptr, nullptr);
        EXPECT_EQ(Folder(error), "");
        EXPECT_NE(error.find("cannot make the guides folder"), std::string::npos) << error;
    }
}

TEST(QuorvaTermGuidesFolder, GuidesAreOnDriveCInTheFolderAndOnDriveDElsewhere) {
    TempFolder temp;
    temp.Write("guides/Manual.ng", "NG");
    temp.Write("elsewhere/OTHER.NG", "NG");
    temp.Write("elsewhere/LongGuideName.ng", "NG");
    std::string guides = temp.Path() + "/guides", error;
    GuidePlace place;
    ASSERT_TRUE(PlaceGuide(guides + "/Manual.ng", guides, place, error)) << error;
    EXPECT_EQ(place.dosPath, "C:\\MANUAL.NG");
    EXPECT_EQ(place.driveD, "");
    // The detour through ".." must be gone from both driveD and hostPath, while the DOS path keeps
    // only the file name.
    ASSERT_TRUE(PlaceGuide(temp.Path() + "/elsewhere/../elsewhere/OTHER.NG", guides, place, error)) << error;
    EXPECT_EQ(place.dosPath, "D:\\OTHER.NG");
    EXPECT_EQ(place.driveD, temp.Path() + "/elsewhere");
    EXPECT_EQ(place.hostPath, temp.Path() + "/elsewhere/OTHER.NG");

    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The working folder belongs to the whole process, so the old one is kept in "here" and
    // restored below. The temporary folder holds no Manual.ng of its own, so the bare name can
    // only be found in the guides folder.
    ASSERT_EQ(chdir(temp.Path().c_str()), 0);
    ASSERT_TRUE(PlaceGuide("Manual.ng", guides, place, error)) << "a bare name is looked for in the guides folder";
    EXPECT_EQ(place.dosPath, "C:\\MANUAL.NG");
    ASSERT_TRUE(PlaceGuide("elsewhere/OTHER.NG", guides, place, error)) << "a relative path";
    EXPECT_EQ(place.dosPath, "D:\\OTHER.NG");
    ASSERT_EQ(chdir(here), 0);
    std::string in = temp.Path() + "/";

    // Messages are compared whole and begin with the path as it was given. LongGuideName.ng does
    // exist, so its 13 letters before the dot, where DOS allows 8, are the sole reason it is
    // refused.
    struct Case {
        std::string given, message;
    } failures[] = {
        {in + "elsewhere/LongGuideName.ng",
         in + "elsewhere/LongGuideName.ng: the guide needs a DOS file name such as GUIDE.NG"},
        {in + "MISSING.NG", in + "MISSING.NG: No such file or directory"},
        {in + "guides", in + "guides: Is a directory"},
    };
    for (const Case& c : failures) {
        error.clear();
        EXPECT_FALSE(PlaceGuide(c.given, guides, place, error)) << c.given;
        EXPECT_EQ(error, c.message);
    }
}

// No guides folder (""): a guide given by path is on D:, and a bare name is looked for in the current folder alone.
TEST(QuorvaTermGuidesFolder, WithoutAGuidesFolderGuidesAreOnDriveD) {
    TempFolder temp;
    temp.Write("elsewhere/OTHER.NG", "NG");
    std::string error;
    GuidePlace place;
    ASSERT_TRUE(PlaceGuide(temp.Path() + "/elsewhere/OTHER.NG", "", place, error)) << error;
    EXPECT_EQ(place.dosPath, "D:\\OTHER.NG");
    EXPECT_EQ(place.driveD, temp.Path() + "/elsewhere");
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(temp.Path().c_str()), 0);
    // OTHER.NG is one folder further down, in "elsewhere", and must not be found there. The
    // message names the folder that was searched.
    EXPECT_FALSE(PlaceGuide("OTHER.NG", "", place, error));
    EXPECT_EQ(error, "OTHER.NG: not in the current folder (" + temp.Path() + ")");
    ASSERT_EQ(chdir(here), 0);
}

// Letters without a capital in the code page stay small: \x88 is the small e with circumflex,
// while \x9A and \x90 are capitals. One letter outside the page makes the whole result "". Some
// literals are split because a hex escape would swallow a following c, C or d as another digit.
TEST(QuorvaTermGuidesFolder, DosNamesAreCapitalsOfCodePage437) {
    struct Case {
        const char* host;
        const char* dos;
    } cases[] = {
        {"guide.ng", "GUIDE.NG"},
        {"B\xC3\xBC"
         "cher.ng",
         "B\x9A"
         "CHER.NG"},
        {"\xC3\xA9t\xC3\xA9.ng", "\x90T\x90.NG"},
        {"f\xC3\xAA"
         "te.ng",
         "F\x88TE.NG"},
        {"\xC5\x82\xC3\xB3"
         "d\xC5\xBA.ng",
         ""},
        {"LongGuideName.ng", ""},
        {"a b.ng", ""},
        {"two.dots.ng", ""},
        {"guide.text", ""},
        {".ng", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DosName(c.host), c.dos) << c.host;
}

// Three entries sort before Beta.NG and each is passed over for its own reason: A-very-long.ng has
// too long a name, ALPHA.TXT another extension, and AAA.NG is a folder. The result is the DOS name
// BETA.NG, not the spelling on the host.
TEST(QuorvaTermGuidesFolder, FirstGuideIsTheFirstDosNamedGuideByName) {
    TempFolder temp;
    EXPECT_EQ(FirstGuide(temp.Path()), "");
    temp.Write("zeta.ng", "NG");
    temp.Write("Beta.NG", "NG");
    temp.Write("A-very-long.ng", "NG");
    temp.Write("ALPHA.TXT", "");
    temp.MakeFolder("AAA.NG");
    EXPECT_EQ(FirstGuide(temp.Path()), "BETA.NG");
}

TEST(QuorvaTermGuidesFolder, InstalledManualIsInShareQuorvaBesideTheProgramsFolder) {
    TempFolder temp;
    std::string program = temp.Path() + "/bin/quorva-term";
    temp.Write("bin/quorva-term", "");
    EXPECT_EQ(InstalledManual(program), "") << "none installed";
    temp.MakeFolder("share/quorva/QUORVA.NG");
    EXPECT_EQ(InstalledManual(program), "") << "a folder of that name is no manual";
    temp.Write("share/quorva/MANUAL.NG", "NG");
    // Two near misses at once: the right folder with another file name, and the right name under
    // the program's own folder.
    temp.Write("bin/share/quorva/QUORVA.NG", "NG");
    EXPECT_EQ(InstalledManual(program), "") << "only QUORVA.NG, and only from the folder above the program's";
    // A second folder is needed because QUORVA.NG is already a folder in the first. "bin" must
    // exist, as the expected path goes through "bin/.." and would not resolve without it; the
    // program file itself is not needed.
    TempFolder other;
    other.MakeFolder("bin");
    other.Write("share/quorva/QUORVA.NG", "NG");
    EXPECT_EQ(InstalledManual(other.Path() + "/bin/quorva-term"), other.Path() + "/bin/../share/quorva/QUORVA.NG");
    EXPECT_EQ(InstalledManual("quorva-term"), "") << "a program without a folder";
}

TEST(QuorvaTermGuidesFolder, DriveDOfTheSavedSettingsIsNotedInTheGuidesFolder) {
    TempFolder guides, elsewhere;
    EXPECT_EQ(SavedDriveD(guides.Path()), "") << "nothing noted";
    NoteDriveD(guides.Path(), elsewhere.Path());
    EXPECT_EQ(SavedDriveD(guides.Path()), elsewhere.Path());
    NoteDriveD(guides.Path(), guides.Path() + "/gone");
    EXPECT_EQ(SavedDriveD(guides.Path()), "") << "a folder that is gone";
    // A good folder is noted again first, so the empty result below comes from noting "" and not
    // from the missing folder before it.
    NoteDriveD(guides.Path(), elsewhere.Path());
    NoteDriveD(guides.Path(), "");
    EXPECT_EQ(SavedDriveD(guides.Path()), "") << "settings saved without a drive D:";
    EXPECT_FALSE(guides.Exists("drive-d"));
    // Written by hand to get a relative path into the note; the line break at its end shows the
    // file is read as a line of text.
    guides.Write("drive-d", "relative/folder\n");
    EXPECT_EQ(SavedDriveD(guides.Path()), "") << "only a full path";
    NoteDriveD("", elsewhere.Path());
    EXPECT_EQ(SavedDriveD(""), "") << "no guides folder";
}
