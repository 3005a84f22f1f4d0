// Directory search: DOS matching of names and attributes, errors, order.
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "dos_fixture.h"

namespace {

// Searches a prepared directory and compares the reported names, attributes, sizes and times with
// what DOS would show for it. SetUp makes plain files, names that do not fit 8.3, host dot-files
// and directories, and the tests rely on exactly this set. Names runs a whole search, FindFirst
// and then FindNext until it reports the end, and turns the result or the first error into a list
// the tests can compare. The place in a search is kept in its SearchRec, so a record has to be
// started by FindFirst before FindNext can give anything.
class DosSearch : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        MakeFile("Walk.ANI", "12345");
        MakeFile("run.ani", "1");
        MakeFile("README", "readme");
        MakeFile("notes.txt");
        MakeFile("a");
        MakeFile("archive.tar.gz");
        MakeFile(".hidden");
        MakeDir(".config");
        MakeDir("Sub");
        MakeDir("data.dir");
    }

    // All names a search reports, in order, or the error of FindFirst as
    // "#<code>".
    static std::vector<std::string> Names(const std::string& pattern, uint8_t mask) {
        std::vector<std::string> names;
        pc::SearchRec rec;
        int rc = pc::DosFindFirst(pattern, mask, rec);
        // The error becomes the single entry of the list, so a table row can expect it like a
        // name: 18, no more files, gives "#18".
        if (rc != 0) return {"#" + std::to_string(rc)};
        int guard = 0;
        // The guard ends a search that would go on forever. In that case rc is still 0, and the
        // check after the loop fails.
        while (rc == 0 && guard++ < 10000) {
            names.push_back(rec.name);
            rc = pc::DosFindNext(rec);
        }
        EXPECT_EQ(rc, pc::kDosNoMoreFiles);
        EXPECT_EQ(pc::DosFindNext(rec), pc::kDosNoMoreFiles);  // stays at the end
        return names;
    }
    using List = std::vector<std::string>;
};

TEST_F(DosSearch, MatchingTable) {
    using pc::kAttrArchive;
    using pc::kAttrDirectory;
    using pc::kAttrHidden;
    // The mask adds entries rather than choosing them: directories and hidden entries need their
    // bit, and .config, being both, needs both bits.
    struct Case {
        std::string pattern;
        uint8_t mask;
        List expected;
    } cases[] = {
        // Without a dot only names without an extension, "." and ".." too.
        {"*", kAttrDirectory, {".", "..", "README", "Sub", "a"}},
        {"*", kAttrArchive, {"README", "a"}},
        {"*", 0, {"README", "a"}},  // plain files match any mask
        {"*.", kAttrDirectory, {".", "..", "README", "Sub", "a"}},
        // Names that are no 8.3 names appear as their aliases, in the
        // order of the host's names.
        {"*.*", kAttrArchive, {"README", "Walk.ANI", "a", "ARCHIV~1.GZ", "notes.txt", "run.ani"}},
        {"*.*", kAttrDirectory,
         {".", "..", "README", "Sub", "Walk.ANI", "a", "ARCHIV~1.GZ", "data.dir", "notes.txt", "run.ani"}},
        {"*.ANI", kAttrArchive, {"Walk.ANI", "run.ani"}},
        {"*.ani", kAttrArchive | kAttrDirectory, {"Walk.ANI", "run.ani"}},
        {"*.DIR", kAttrArchive, {"#18"}},  // a directory needs the directory bit
        {"*.DIR", kAttrDirectory, {"data.dir"}},
        {"?", kAttrDirectory, {".", "a"}},
        {"??", kAttrDirectory, {".", "..", "a"}},  // "?" also matches the end of a name
        {"W*.A?I", kAttrArchive, {"Walk.ANI"}},
        {"*.GZ", kAttrArchive, {"ARCHIV~1.GZ"}},
        {"archiv~1.*", kAttrArchive, {"ARCHIV~1.GZ"}},
        {"ARCHIVE.TAR.*", kAttrArchive, {"#18"}},  // the alias is matched
        {"r?n.*", kAttrArchive, {"run.ani"}},
        {"notes.tx?", kAttrArchive, {"notes.txt"}},
        {"notes.txt?", kAttrArchive, {"notes.txt"}},
        {"notes.t", kAttrArchive, {"#18"}},
        {"*k.*", kAttrArchive, {"Walk.ANI"}},
        {"readme", kAttrArchive, {"README"}},
        // Host dot-files are hidden.
        {"*.*", kAttrArchive | kAttrHidden,
         {"HIDDEN~1", "README", "Walk.ANI", "a", "ARCHIV~1.GZ", "notes.txt", "run.ani"}},
        {"*.*", kAttrHidden | kAttrDirectory,
         {".", "..", "CONFIG~1", "HIDDEN~1", "README", "Sub", "Walk.ANI", "a", "ARCHIV~1.GZ", "data.dir",
          "notes.txt", "run.ani"}},
        {"*.CONFIG", kAttrDirectory, {"#18"}},
        {"*.XYZ", pc::kAttrAnyFile, {"#18"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern + " mask " + std::to_string(c.mask));
        // The order counts too. It follows the host's names byte by byte, capitals before small
        // letters, so "Walk.ANI" precedes "a", and archive.tar.gz keeps its place although its
        // alias is shown.
        EXPECT_EQ(Names(Dos(c.pattern), c.mask), c.expected);
    }
}

TEST_F(DosSearch, ReportsAttributesSizesAndTimes) {
    // 2001-02-03 04:05:06 local time.
    struct tm tm = {};
    // struct tm counts years from 1900 and months from 0: 101 is 2001 and 1 is February. The -1
    // for daylight saving lets mktime find out what applies on that day.
    tm.tm_year = 101;
    tm.tm_mon = 1;
    tm.tm_mday = 3;
    tm.tm_hour = 4;
    tm.tm_min = 5;
    tm.tm_sec = 6;
    tm.tm_isdst = -1;
    struct utimbuf times = {mktime(&tm), mktime(&tm)};
    ASSERT_EQ(utime(Host("Walk.ANI").c_str(), &times), 0);
    ASSERT_EQ(chmod(Host("run.ani").c_str(), 0444), 0);

    pc::SearchRec rec;
    ASSERT_EQ(pc::DosFindFirst(Dos("walk.ani"), pc::kAttrArchive, rec), 0);
    EXPECT_EQ(rec.name, "Walk.ANI");
    EXPECT_EQ(rec.attr, pc::kAttrArchive);
    EXPECT_EQ(rec.size, 5u);
    // The packed DOS time: years since 1980 (2001 gives 21) from bit 25, then month, day, hour and
    // minute. Seconds are stored in steps of two, so 6 becomes 3.
    EXPECT_EQ(rec.time, (21u << 25) | (2u << 21) | (3u << 16) | (4u << 11) | (5u << 5) | 3u);

    ASSERT_EQ(pc::DosFindFirst(Dos("RUN.ANI"), pc::kAttrArchive, rec), 0);
    EXPECT_EQ(rec.attr, pc::kAttrArchive | pc::kAttrReadOnly);  // read-only needs no mask bit

    ASSERT_EQ(pc::DosFindFirst(Dos("SUB"), pc::kAttrDirectory, rec), 0);
    EXPECT_EQ(rec.name, "Sub");
    EXPECT_EQ(rec.attr, pc::kAttrDirectory);
    // A directory reports size 0, whatever size the host gives it.
    EXPECT_EQ(rec.size, 0u);

    ASSERT_EQ(pc::DosFindFirst(Dos("HIDDEN~1"), pc::kAttrHidden, rec), 0);
    // Found with the hidden bit alone in the mask. The record still shows all attributes of the
    // entry, the archive bit included.
    EXPECT_EQ(rec.attr, pc::kAttrHidden | pc::kAttrArchive);

    ASSERT_EQ(pc::DosFindFirst(Dos(".."), pc::kAttrDirectory, rec), 0);
    EXPECT_EQ(rec.name, "..");
    EXPECT_EQ(rec.attr, pc::kAttrDirectory);
}

TEST_F(DosSearch, ErrorCodes) {
    pc::SearchRec rec;
    EXPECT_EQ(pc::DosFindFirst(Dos("nowhere\\*"), pc::kAttrDirectory, rec), pc::kDosPathNotFound);
    // README exists but is a file, so it cannot be searched as a directory: the same error as for
    // a missing one.
    EXPECT_EQ(pc::DosFindFirst(Dos("README\\*"), pc::kAttrDirectory, rec), pc::kDosPathNotFound);
    EXPECT_EQ(pc::DosFindFirst("D:\\*", pc::kAttrDirectory, rec), pc::kDosPathNotFound);
    // The directory exists and merely holds no match. That is the end of the search at once, not a
    // path error.
    EXPECT_EQ(pc::DosFindFirst(Dos("*.XYZ"), pc::kAttrArchive, rec), pc::kDosNoMoreFiles);
    // An empty non-root directory still has "." and "..", but no files.
    MakeDir("Empty");
    EXPECT_EQ(Names(Dos("Empty\\*"), pc::kAttrDirectory), (List{".", ".."}));
    // Without the directory bit even "." and ".." drop out, so nothing is left to report.
    EXPECT_EQ(pc::DosFindFirst(Dos("Empty\\*.*"), pc::kAttrArchive, rec), pc::kDosNoMoreFiles);
    // FindNext on a record no search started.
    pc::SearchRec fresh;
    // A fresh record must act like a finished search, so calling FindNext too early ends a loop
    // instead of reporting a stray name.
    EXPECT_EQ(pc::DosFindNext(fresh), pc::kDosNoMoreFiles);
}

TEST_F(DosSearch, DirectoryPathsIgnoreCaseAndAcceptSlashes) {
    MakeFile("Sub/Inner.ANI");
    const List expected{"Inner.ANI"};
    EXPECT_EQ(Names(Dos("SUB\\*.ANI"), pc::kAttrArchive), expected);
    EXPECT_EQ(Names(Host("sub/*.ani"), pc::kAttrArchive), expected);  // "/" and no drive
    // The relative patterns below start from here, so this must come first.
    ASSERT_EQ(pc::DosChangeDir(Dos("sub")), 0);
    EXPECT_EQ(Names("*.ANI", pc::kAttrArchive), expected);
    // A drive without a separator behind it means the current directory of that drive, not its
    // root.
    EXPECT_EQ(Names("C:*.ANI", pc::kAttrArchive), expected);
    // Climbs to the parent. Inner.ANI is not in the list, since a search does not go down into
    // subdirectories.
    EXPECT_EQ(Names("..\\*.ANI", pc::kAttrArchive), (List{"Walk.ANI", "run.ani"}));
}

TEST_F(DosSearch, RootHasNoDotEntries) {
    // This is the host's real root, whose content differs between machines, so the test checks a
    // few entries and not the whole list.
    List root = Names("C:\\*", pc::kAttrDirectory);
    ASSERT_FALSE(root.empty());
    // Names returns an error as an entry, so a list that is not empty may still be a failure. "#3"
    // would be path not found.
    EXPECT_NE(root[0], "#3");
    EXPECT_EQ(std::count(root.begin(), root.end(), "."), 0);
    EXPECT_EQ(std::count(root.begin(), root.end(), ".."), 0);
    EXPECT_EQ(std::count(root.begin(), root.end(), "tmp"), 1);
    // A pattern without wildcards finds its entry ignoring case, and the host's spelling is
    // reported.
    EXPECT_EQ(Names("C:\\TMP", pc::kAttrDirectory), (List{"tmp"}));
}

TEST_F(DosSearch, InterleavedSearchesKeepTheirPlace) {
    MakeFile("Sub/one");
    MakeFile("Sub/two");
    // Two records in use at once, as in a program that searches a subdirectory while still listing
    // its parent.
    pc::SearchRec outer, inner;
    ASSERT_EQ(pc::DosFindFirst(Dos("*.*"), pc::kAttrArchive, outer), 0);
    EXPECT_EQ(outer.name, "README");
    ASSERT_EQ(pc::DosFindFirst(Dos("Sub\\*"), pc::kAttrArchive, inner), 0);
    EXPECT_EQ(inner.name, "one");
    // Goes on behind README although another search has started since: the place belongs to the
    // record, not to the last FindFirst.
    ASSERT_EQ(pc::DosFindNext(outer), 0);
    EXPECT_EQ(outer.name, "Walk.ANI");
    ASSERT_EQ(pc::DosFindNext(inner), 0);
    EXPECT_EQ(inner.name, "two");
    ASSERT_EQ(pc::DosFindNext(outer), 0);
    EXPECT_EQ(outer.name, "a");
    // The inner search ends after its two files while the outer one still has names to come.
    EXPECT_EQ(pc::DosFindNext(inner), pc::kDosNoMoreFiles);
}

}  // namespace
