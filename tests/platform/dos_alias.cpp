// Short aliases of host names that are no DOS 8.3 names: how they are made
// and numbered, how searches report them, and paths that go through them.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "dos_fixture.h"

namespace {

using List = std::vector<std::string>;

class DosAlias : public DosTest {
protected:
    // The names a search reports, without "." and "..", or "#<code>".
    static List Names(const std::string& pattern, uint8_t mask) {
        List names;
        pc::SearchRec rec;
        int rc = pc::DosFindFirst(pattern, mask, rec);
        if (rc != 0) return {"#" + std::to_string(rc)};
        for (int guard = 0; rc == 0 && guard < 10000; ++guard) {
            if (rec.name != "." && rec.name != "..") names.push_back(rec.name);
            rc = pc::DosFindNext(rec);
        }
        EXPECT_EQ(rc, pc::kDosNoMoreFiles);
        return names;
    }
};

TEST_F(DosAlias, TableOfHostNamesAndTheirDosNames) {
    struct Entry {
        std::string host;
        bool dir;
        std::string dos;
    };
    std::vector<Entry> table = {
        // Valid 8.3 names stay as they are, in the host's case.
        {"README", false, "README"},
        {"notes.txt", false, "notes.txt"},
        {"Notes.TXT", false, "Notes.TXT"},
        {"longname", false, "longname"},
        {"a-b_c!", false, "a-b_c!"},
        {"data.dir", true, "data.dir"},
        {"DOCUME~1", false, "DOCUME~1"},
        {"walk~1.ani", false, "walk~1.ani"},
        // Too long, spaces, several dots, forbidden characters.
        {"longname1", false, "LONGNA~1"},
        {"Documents", true, "DOCUME~2"},          // ~1 is a valid name here
        {"documents.old", false, "DOCUME~1.OLD"},  // another extension, another alias
        {"walk.anim", false, "WALK~2.ANI"},        // ~1 taken, whatever its case
        {"my animation.ani", false, "MYANIM~2.ANI"},
        {"my animation 2.ani", false, "MYANIM~1.ANI"},  // " " sorts before "."
        {"archive.tar.gz", false, "ARCHIV~1.GZ"},
        {"x.y.z", false, "XY~1.Z"},
        {"NAME.", false, "NAME~1"},
        {"a b", false, "AB~1"},
        {"a+b=c;d.t[t", false, "A_B_C_~1.T_T"},
        {"caf\xc3\xa9.ani", false, "CAF_~1.ANI"},  // one "_" for a UTF-8 character
        {".profile", false, "PROFIL~1"},           // hidden: leading dots dropped
        {".foo.txt", false, "FOO~1.TXT"},
        {"abc.defg", false, "ABC~1.DEF"},
    };
    // Eleven names of one stem: from 10 on the number takes a character of
    // the name.
    for (int i = 1; i <= 11; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        const std::string alias = i < 10 ? "REPORT~" + std::to_string(i) : "REPOR~" + std::to_string(i);
        table.push_back({"Report " + n + ".txt", false, alias + ".TXT"});
    }
    for (const Entry& e : table) e.dir ? MakeDir(e.host) : MakeFile(e.host);
    std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.host < b.host; });
    List expected;
    for (const Entry& e : table) expected.push_back(e.dos);

    // Reported in the order of the host names.
    EXPECT_EQ(Names(Dos("*.*"), pc::kAttrAnyFile), expected);
    // The same numbers on every listing.
    EXPECT_EQ(Names(Dos("*.*"), pc::kAttrAnyFile), expected);
    // Patterns match the aliases, not the host names.
    EXPECT_EQ(Names(Dos("*.ANI"), pc::kAttrArchive), (List{"CAF_~1.ANI", "MYANIM~1.ANI", "MYANIM~2.ANI",
                                                            "WALK~2.ANI", "walk~1.ani"}));
    EXPECT_EQ(Names(Dos("*.anim"), pc::kAttrArchive), (List{"#18"}));
    EXPECT_EQ(Names(Dos("docume~?.*"), pc::kAttrDirectory), (List{"DOCUME~1", "DOCUME~2", "DOCUME~1.OLD"}));
    // What the file chooser's directory search sees: names without an
    // extension, so a long-named directory is there under its alias.
    EXPECT_EQ(Names(Dos("*"), pc::kAttrDirectory),
              (List{"DOCUME~1", "DOCUME~2", "NAME~1", "README", "AB~1", "a-b_c!", "longname", "LONGNA~1"}));
    // The hidden file keeps its attribute under its alias.
    pc::SearchRec rec;
    EXPECT_EQ(pc::DosFindFirst(Dos("PROFIL~1"), pc::kAttrArchive, rec), pc::kDosNoMoreFiles);
    ASSERT_EQ(pc::DosFindFirst(Dos("PROFIL~1"), pc::kAttrHidden, rec), 0);
    EXPECT_EQ(rec.attr, pc::kAttrHidden | pc::kAttrArchive);
}

TEST_F(DosAlias, FilesOpenCreateRenameAndDeleteThroughAliases) {
    MakeDir("Documents/More Animations");
    MakeFile("Documents/More Animations/walk.anim", "walking");
    MakeFile("my animation.ani", "mine");

    // Every component may be an alias, in any case; the host's own names
    // still work, exactly or in another case.
    for (const std::string& path : {Dos("DOCUME~1\\MOREAN~1\\WALK~1.ANI"), Dos("docume~1/morean~1/walk~1.ani"),
                                   Dos("Documents\\More Animations\\walk.anim"),
                                   Dos("DOCUMENTS\\more animations\\WALK.ANIM")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(pc::DosToHostPath(path), Host("Documents/More Animations/walk.anim"));
        EXPECT_TRUE(pc::DosFileExists(path));
        int16_t h = pc::DosOpen(path);
        ASSERT_GE(h, 0);
        char buf[7] = {};
        pc::DosRead(h, buf, 7);
        pc::DosClose(h);
        EXPECT_EQ(pc::IoResult(), 0);
        EXPECT_EQ(std::string(buf, 7), "walking");
    }
    EXPECT_FALSE(pc::DosFileExists(Dos("DOCUME~1\\MOREAN~2\\WALK~1.ANI")));
    EXPECT_FALSE(pc::DosFileExists(Dos("DOCUME~1")));  // a directory

    // A new file in an aliased directory gets the name the program chose.
    int16_t h = pc::DosCreate(Dos("DOCUME~1\\MOREAN~1\\RUN.ANI"));
    ASSERT_GE(h, 0);
    pc::DosWrite(h, "run", 3);
    pc::DosClose(h);
    ASSERT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(Content("Documents/More Animations/RUN.ANI"), "run");

    // Saving over an alias replaces the long-named file, as the animation
    // file's save does: a new file beside it, then a rename onto it.
    h = pc::DosCreate(Dos("MYANIM~1.ANI.$$$"));
    pc::DosWrite(h, "saved", 5);
    pc::DosClose(h);
    pc::DosRename(Dos("MYANIM~1.ANI.$$$"), Dos("myanim~1.ani"));
    ASSERT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(Content("my animation.ani"), "saved");
    EXPECT_FALSE(Exists("MYANIM~1.ANI.$$$"));
    EXPECT_FALSE(Exists("MYANIM~1.ANI"));

    pc::DosRename(Dos("DOCUME~1\\MOREAN~1\\WALK~1.ANI"), Dos("DOCUME~1\\MOREAN~1\\WALK.ANI"));
    ASSERT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(Content("Documents/More Animations/WALK.ANI"), "walking");
    pc::DosDelete(Dos("MYANIM~1.ANI"));
    ASSERT_EQ(pc::IoResult(), 0);
    EXPECT_FALSE(Exists("my animation.ani"));
    pc::DosDelete(Dos("MYANIM~1.ANI"));
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotFound);
}

TEST_F(DosAlias, CurrentDirectoryAndSearchesThroughAliases) {
    MakeDir("Documents/More Animations");
    MakeFile("Documents/More Animations/walk.anim");
    MakeFile("Documents/More Animations/RUN.ANI");

    EXPECT_EQ(Names(Dos("docume~1\\MOREAN~1\\*.ANI"), pc::kAttrArchive), (List{"RUN.ANI", "WALK~1.ANI"}));

    // The current directory shows DOS names, however it was named.
    ASSERT_EQ(pc::DosChangeDir(Dos("Documents\\more animations")), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), Dos("DOCUME~1\\MOREAN~1"));
    ASSERT_EQ(pc::DosChangeDir(".."), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), Dos("DOCUME~1"));
    ASSERT_EQ(pc::DosChangeDir("morean~1\\"), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), Dos("DOCUME~1\\MOREAN~1"));
    EXPECT_EQ(Names("*.ANI", pc::kAttrArchive), (List{"RUN.ANI", "WALK~1.ANI"}));
    EXPECT_EQ(pc::DosChangeDir(Dos("DOCUME~2")), pc::kDosPathNotFound);
    EXPECT_EQ(pc::DosChangeDir("WALK~1.ANI"), pc::kDosPathNotFound);  // a file
    EXPECT_EQ(pc::DosGetCurrentDir(0), Dos("DOCUME~1\\MOREAN~1"));

    // Expansion works on the text, from the current directory's DOS names;
    // the expanded path leads back to the host's names.
    const std::string cur = Dos("DOCUME~1\\MOREAN~1");
    EXPECT_EQ(pc::DosExpandPath("walk~1.ani"), cur + "\\walk~1.ani");
    EXPECT_EQ(pc::DosExpandPath("..\\..\\DOCUME~1\\.\\MOREAN~1\\"), cur + "\\");
    EXPECT_EQ(pc::DosExpandPath(Dos("Documents\\..\\DOCUME~1")), Dos("DOCUME~1"));
    EXPECT_EQ(pc::DosToHostPath(pc::DosExpandPath("WALK~1.ANI")), Host("Documents/More Animations/walk.anim"));
    EXPECT_EQ(pc::DosToHostPath(pc::DosGetCurrentDir(0)), Host("Documents/More Animations"));
}

TEST_F(DosAlias, HostWorkingDirectoryWithLongNamesShowsAliases) {
    MakeDir("Long Directory/sub.folder");
    MakeFile("Long Directory/sub.folder/walk.anim", "w");
    char saved[PATH_MAX];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    // The process's working directory is put back however the test ends.
    struct Restore {
        const char* dir;
        ~Restore() { EXPECT_EQ(chdir(dir), 0); }
    } restore{saved};
    ASSERT_EQ(chdir(Host("Long Directory/sub.folder").c_str()), 0);
    pc::StartHeadless();  // the machine starts in the host's working directory

    const std::string cur = Dos("LONGDI~1\\SUB~1.FOL");  // extension from the last dot
    EXPECT_EQ(pc::DosGetCurrentDir(0), cur);
    EXPECT_EQ(pc::DosExpandPath("WALK~1.ANI"), cur + "\\WALK~1.ANI");
    EXPECT_EQ(pc::DosToHostPath(cur), Host("Long Directory/sub.folder"));
    EXPECT_TRUE(pc::DosFileExists("WALK~1.ANI"));
    EXPECT_EQ(Names("*.*", pc::kAttrArchive), (List{"WALK~1.ANI"}));
    // Feeding the shown directory back keeps it.
    ASSERT_EQ(pc::DosChangeDir(pc::DosGetCurrentDir(0)), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), cur);
}

}  // namespace
