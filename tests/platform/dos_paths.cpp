// Drives, current directories, path splitting and expansion.
#include <unistd.h>

#include <climits>

#include "dos_fixture.h"
#include "platform/internal.h"

namespace {

using DosPaths = DosTest;

// Checks how paths are read relative to a drive and its current directory, which is state shared
// by the calls: DosChangeDir sets it, and DosGetCurrentDir, DosExpandPath and DosToHostPath build
// on it. Expansion and splitting work on the text alone, while changing directory and finding the
// host path look at what exists on the host. Tests that use relative paths therefore change into a
// known directory first. StartHeadless puts the starting directory back.
TEST_F(DosPaths, StartsInTheHostsWorkingDirectory) {
    // Its long components appear as aliases (see dos_alias.cpp), which
    // lead back to it.
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // 0 asks for the current drive, 3 for C:, counted from A: = 1. Both must agree, as C: is the
    // current drive.
    const std::string expected = pc::DosGetCurrentDir(0);
    EXPECT_EQ(pc::DosToHostPath(expected), cwd);
    EXPECT_EQ(pc::DosGetCurrentDir(3), expected);
    // A change of directory does not outlive a reset of the machine.
    ASSERT_EQ(pc::DosChangeDir(Dos()), 0);
    pc::StartHeadless();
    EXPECT_EQ(pc::DosGetCurrentDir(0), expected);
}

TEST_F(DosPaths, OnlyDriveCExists) {
    EXPECT_EQ(pc::DosCurrentDrive(), 3);
    // An equipment word of 0 reports no floppy drive, which fits A: and B: being refused below.
    EXPECT_EQ(pc::BiosEquipmentWord(), 0);
    const std::string before = pc::DosGetCurrentDir(0);
    for (const char* path : {"A:", "B:", "D:", "z:", "D:\\", "D:\\TMP", "d:/x"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(pc::DosChangeDir(path), pc::kDosInvalidDrive);
    }
    // Leaves out 0, the current drive, and 3, which is C: itself.
    for (uint8_t drive : {1, 2, 4, 26}) EXPECT_EQ(pc::DosGetCurrentDir(drive), "") << int(drive);
    // A drive without a path keeps that drive's current directory; it does not go to the root.
    EXPECT_EQ(pc::DosChangeDir("C:"), 0);
    EXPECT_EQ(pc::DosChangeDir("c:"), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), before);
}

TEST_F(DosPaths, ChangeDirFollowsTheHostsNamesAndRefusesMissingOnes) {
    MakeDir("Anims/Walk");
    MakeFile("Anims/file.ani");
    // Mixes case and both slashes and ends in a separator, all of which must be accepted.
    ASSERT_EQ(pc::DosChangeDir(Dos("ANIMS/walk\\")), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), Dos("Anims\\Walk"));  // host case kept
    EXPECT_EQ(pc::DosChangeDir(".."), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(3), Dos("Anims"));
    EXPECT_EQ(pc::DosChangeDir("WALK"), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(3), Dos("Anims\\Walk"));

    for (std::string missing : {Dos("Nothing"), Dos("Anims\\file.ani"), std::string("NOTHERE"), std::string("")}) {
        SCOPED_TRACE(missing);
        // A failed change leaves the current directory alone, so the relative name in the list is
        // tried from Anims\Walk as well. A file in place of a directory counts as a missing path.
        EXPECT_EQ(pc::DosChangeDir(missing), pc::kDosPathNotFound);
        EXPECT_EQ(pc::DosGetCurrentDir(0), Dos("Anims\\Walk"));
    }
    EXPECT_EQ(pc::DosChangeDir("\\"), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), "C:\\");
    EXPECT_EQ(pc::DosChangeDir(".."), 0);  // the root has no parent
    EXPECT_EQ(pc::DosGetCurrentDir(0), "C:\\");
    EXPECT_EQ(pc::DosChangeDir("tmp"), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), "C:\\tmp");
}

TEST_F(DosPaths, ExpandTable) {
    MakeDir("Work");
    // The relative rows of the table are built on this directory, so it has to exist and be
    // current.
    ASSERT_EQ(pc::DosChangeDir(Dos("Work")), 0);
    const std::string cur = Dos("Work");
    struct Case {
        std::string in, out;
    } cases[] = {
        {".", cur},
        {"..", Dos()},
        {"", cur + "\\"},
        {"walk.ani", cur + "\\walk.ani"},
        {"sub\\", cur + "\\sub\\"},
        {"a//b", cur + "\\a\\b"},
        {"c:x.ani", cur + "\\x.ani"},
        {"C:", cur + "\\"},
        {"\\foo\\Bar.ani", "C:\\foo\\Bar.ani"},
        {"/foo/bar/", "C:\\foo\\bar\\"},
        {"c:/a/b/../C", "C:\\a\\C"},
        {"C:\\a\\.\\b\\", "C:\\a\\b\\"},
        {"C:\\a\\b\\..", "C:\\a"},
        {"C:\\a\\b\\..\\", "C:\\a\\"},
        {"C:\\..\\..", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:\\Mixed\\CASE.Ani", "C:\\Mixed\\CASE.Ani"},
        {"d:\\x\\..\\y", "D:\\y"},
        {"d:y", "D:\\y"},
    };
    // Nothing named in the table needs to exist. In "c:/a/b/../C" the slashes turn into
    // backslashes, ".." removes "b" and the drive letter becomes a capital, which gives C:\a\C. A
    // separator at the end is kept, and so is the case of the names.
    for (const Case& c : cases) EXPECT_EQ(pc::DosExpandPath(c.in), c.out) << "input \"" << c.in << "\"";
}

TEST_F(DosPaths, SplitTable) {
    struct Case {
        std::string in, dir, name, ext;
    } cases[] = {
        {"C:\\ANIMS\\WALK.ANI", "C:\\ANIMS\\", "WALK", ".ANI"},
        {"WALK.ANI", "", "WALK", ".ANI"},
        {"C:WALK", "C:", "WALK", ""},
        {"C:\\ANIMS\\", "C:\\ANIMS\\", "", ""},
        {"C:\\A.B\\NAME", "C:\\A.B\\", "NAME", ""},
        {"archive.tar.gz", "", "archive.tar", ".gz"},
        {"NAME.", "", "NAME", "."},
        {"/tmp/x/walk.ani", "/tmp/x/", "walk", ".ani"},
        {"C:\\DIR\\..", "C:\\DIR\\", "..", ""},
        {".", "", ".", ""},
        {".profile", "", "", ".profile"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The "?" values show that all three parts are set, even those that come out empty. Put
        // together again, the parts give the input: the directory ends at the last separator or
        // drive colon, and the extension starts at the last dot behind it.
        std::string dir = "?", name = "?", ext = "?";
        pc::DosSplitPath(c.in, dir, name, ext);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(ext, c.ext);
    }
}

TEST_F(DosPaths, HostPathOfRelativeAndMixedCasePaths) {
    MakeDir("Shapes");
    MakeFile("Shapes/Star.ANI");
    ASSERT_EQ(pc::DosChangeDir(Dos()), 0);
    EXPECT_EQ(pc::DosToHostPath("SHAPES\\STAR.ANI"), Host("Shapes/Star.ANI"));
    EXPECT_EQ(pc::DosToHostPath("shapes/../SHAPES/./star.ani"), Host("Shapes/Star.ANI"));
    // Once a component is missing, the rest cannot be looked up and stays as typed, with only the
    // separators changed.
    EXPECT_EQ(pc::DosToHostPath("Nope\\Star.ANI"), Host("Nope/Star.ANI"));
    EXPECT_EQ(pc::DosToHostPath("C:\\"), "/");
}

}  // namespace
