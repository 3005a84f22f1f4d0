// Files: opening, reading and writing with the pending error state,
// deleting and renaming, the date.
#include <sys/stat.h>

#include <ctime>
#include <functional>

#include "dos_fixture.h"
#include "platform/internal.h"

namespace {

using DosFiles = DosTest;

// Runs the DOS-style file calls against files that each test builds in its own scratch directory
// on the host. Opening, reading, writing, closing, deleting and renaming report trouble through
// one shared error, which stays pending until IoResult reads and clears it. The tests therefore
// read it after a step that should fail and before the next one that has to run. Handles carry the
// file position and the direction from one call to the next, and -1 stands for a file that did not
// open. Attribute and date queries answer through their result and reference parameters instead.
TEST_F(DosFiles, OpenFailuresGiveTheirCodeOnceAndReturnNotOpen) {
    MakeDir("Sub");
    MakeFile("Sub/file.bin", "x");
    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {Dos("missing.ani"), pc::kDosFileNotFound},
        {Dos("nodir\\file.ani"), pc::kDosPathNotFound},
        {Dos("Sub\\file.bin\\inner"), pc::kDosPathNotFound},  // a file used as a directory
        {Dos("Sub"), pc::kDosAccessDenied},                    // a directory is no file
        {"D:\\FILE.ANI", pc::kDosPathNotFound},               // no such drive
    };
    // Each open must start with no error pending. The second IoResult shows that this holds;
    // otherwise the next open would be skipped and the old code read again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pc::DosOpen(c.path), -1);
        EXPECT_EQ(pc::IoResult(), c.code);
        EXPECT_EQ(pc::IoResult(), pc::kDosOk);  // reading the result clears it
    }
    // Create makes the last component of a path but not a directory leading to it. A missing
    // parent is therefore a path error, whereas a missing file name would be no error.
    EXPECT_EQ(pc::DosCreate(Dos("nodir\\new.ani")), -1);
    EXPECT_EQ(pc::IoResult(), pc::kDosPathNotFound);
    EXPECT_EQ(pc::DosCreate(Dos("Sub")), -1);
    EXPECT_EQ(pc::IoResult(), pc::kDosAccessDenied);
}

TEST_F(DosFiles, WriteThenReadBackWithShortReadRules) {
    int16_t h = pc::DosCreate(Dos("data.bin"));
    ASSERT_GE(h, 0);
    // The handle keeps the position between calls, so the second write goes behind the first: 8 +
    // 3 = 11 bytes in the file.
    pc::DosWrite(h, "KINO-SEQ", 8);
    pc::DosWrite(h, "END", 3);
    pc::DosClose(h);
    // One check covers all three calls, because an error of an earlier one would still be pending
    // here.
    ASSERT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(Content("data.bin"), "KINO-SEQEND");

    h = pc::DosOpen(Dos("data.bin"));
    ASSERT_GE(h, 0);
    char buf[16] = {};
    pc::DosRead(h, buf, 8);
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(std::string(buf, 8), "KINO-SEQ");
    // With `got` a short read is no error.
    uint32_t got = 99;
    // Three of the 11 bytes are left after the first read of 8, so asking for 10 gives 3. The 99
    // set before shows that the call really stores a count.
    pc::DosRead(h, buf, 10, got);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buf, 3), "END");
    EXPECT_EQ(pc::IoResult(), 0);
    // At the end of the file the counted read gives 0 bytes, still without an error, so a loop can
    // stop on the count.
    pc::DosRead(h, buf, 1, got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(pc::IoResult(), 0);
    pc::DosClose(h);

    // Without it, it is the disk read error.
    h = pc::DosOpen(Dos("data.bin"));
    // Asks for 12 bytes of an 11-byte file: being one byte short is enough for the error.
    pc::DosRead(h, buf, 12);
    EXPECT_EQ(pc::IoResult(), pc::kDosDiskReadError);
    pc::DosClose(h);
    EXPECT_EQ(pc::IoResult(), 0);
}

TEST_F(DosFiles, CreateTruncatesAnExistingFile) {
    MakeFile("old.ani", "a long old content");
    int16_t h = pc::DosCreate(Dos("old.ani"));
    // Three bytes over an 18-byte file: without truncation, 15 bytes of the old content would
    // follow them.
    pc::DosWrite(h, "new", 3);
    pc::DosClose(h);
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(Content("old.ani"), "new");
}

TEST_F(DosFiles, WhilePendingEveryFileOperationDoesNothing) {
    MakeFile("in.bin", "abc");
    MakeFile("victim.bin", "keep");
    // Both handles must be obtained before the error is raised, since opening or creating while it
    // is pending gives -1.
    int16_t out = pc::DosCreate(Dos("out.bin"));
    int16_t in = pc::DosOpen(Dos("in.bin"));
    ASSERT_GE(out, 0);
    ASSERT_GE(in, 0);
    char buf[8] = {};
    pc::DosRead(in, buf, 8);  // short: 100 pending

    char untouched[4] = {'z', 'z', 'z', 'z'};
    pc::DosRead(in, untouched, 4);
    // The 77 shows that a skipped read still sets the count to 0, so a caller does not take an old
    // count for data, while the buffer keeps its "zzzz".
    uint32_t got = 77;
    pc::DosRead(in, untouched, 4, got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(std::string(untouched, 4), "zzzz");
    pc::DosWrite(out, "data", 4);
    // These names would work without the pending error, so -1 here comes from the error alone.
    EXPECT_EQ(pc::DosOpen(Dos("victim.bin")), -1);
    EXPECT_EQ(pc::DosCreate(Dos("created.bin")), -1);
    pc::DosDelete(Dos("victim.bin"));
    pc::DosRename(Dos("victim.bin"), Dos("renamed.bin"));
    pc::DosRead(-1, buf, 1);          // would be 103
    pc::DosOpen(Dos("missing.bin"));  // would be 2

    EXPECT_EQ(pc::IoResult(), pc::kDosDiskReadError);  // the first error only
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_FALSE(Exists("created.bin"));
    EXPECT_FALSE(Exists("renamed.bin"));
    EXPECT_EQ(Content("victim.bin"), "keep");

    // Cleared, the same handles work again.
    pc::DosWrite(out, "data", 4);
    pc::DosClose(out);
    pc::DosClose(in);
    EXPECT_EQ(pc::IoResult(), 0);
    // "data" stands here once although it was written twice: the skipped write was dropped, not
    // kept for later.
    EXPECT_EQ(Content("out.bin"), "data");
}

TEST_F(DosFiles, CloseReleasesTheHandleEvenWhileAnErrorIsPending) {
    MakeFile("in.bin", "a");
    int16_t h = pc::DosOpen(Dos("in.bin"));
    char buf[4];
    pc::DosRead(h, buf, 4);
    // Close is the exception to the rule that a pending error stops file operations: it gives the
    // handle back, yet leaves the read error for IoResult.
    pc::DosClose(h);
    EXPECT_EQ(pc::IoResult(), pc::kDosDiskReadError);
    // The number of a closed handle is refused as not open, which proves that the close above took
    // effect.
    pc::DosRead(h, buf, 1);
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotOpen);
    // Many open-read-fail-close rounds never run out of handles.
    for (int i = 0; i < 200; ++i) {
        // Reading the result at the end of each round lets this open run. If close were skipped
        // like the other operations, each round would leave one more handle open.
        h = pc::DosOpen(Dos("in.bin"));
        pc::DosRead(h, buf, 4);
        pc::DosClose(h);
        ASSERT_EQ(pc::IoResult(), pc::kDosDiskReadError) << i;
    }
}

TEST_F(DosFiles, HandleMisuseCodes) {
    MakeFile("f.bin", "abc");
    char buf[4] = {};
    // -1 is what a failed open returns. Using it anyway is reported as a file that is not open,
    // while a number no open gave, such as 12345 below, is an invalid handle.
    pc::DosRead(-1, buf, 1);
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotOpen);
    pc::DosWrite(-1, buf, 1);
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotOpen);
    pc::DosClose(-1);
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotOpen);
    pc::DosRead(12345, buf, 1);
    EXPECT_EQ(pc::IoResult(), pc::kDosInvalidHandle);

    int16_t r = pc::DosOpen(Dos("f.bin"));
    // DosOpen gives a handle for reading, so the write is refused with a code of its own and the
    // file keeps its content.
    pc::DosWrite(r, "x", 1);
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotOpenForOutput);
    pc::DosClose(r);
    pc::DosClose(r);  // twice
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotOpen);
    EXPECT_EQ(Content("f.bin"), "abc");

    // The opposite direction: a handle from DosCreate takes writes but refuses reads.
    int16_t w = pc::DosCreate(Dos("g.bin"));
    pc::DosRead(w, buf, 1);
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotOpenForInput);
    pc::DosClose(w);
    EXPECT_EQ(pc::IoResult(), 0);
}

TEST_F(DosFiles, WritingToAFullDeviceIsTheDiskWriteError) {
    // With C: at the host's root, this names /dev/full, a Linux device that can be opened but
    // fails each write for lack of space.
    int16_t h = pc::DosCreate("C:\\dev\\full");
    ASSERT_GE(h, 0) << pc::IoResult();
    pc::DosWrite(h, "0123456789", 10);
    // The error has to show at the write itself. The close after it must then succeed, so it may
    // not report the lost bytes a second time.
    EXPECT_EQ(pc::IoResult(), pc::kDosDiskWriteError);
    pc::DosClose(h);
    EXPECT_EQ(pc::IoResult(), 0);
}

TEST_F(DosFiles, PathsAreMatchedIgnoringCase) {
    MakeDir("Anims/Walk Cycle");
    MakeFile("Anims/Walk Cycle/Walk.ANI", "walk");
    const std::string shouted = Dos("ANIMS\\WALK CYCLE\\WALK.ANI");
    // Each component is looked up in its directory ignoring case, and the host's spelling is what
    // comes back.
    EXPECT_EQ(pc::DosToHostPath(shouted), Host("Anims/Walk Cycle/Walk.ANI"));
    EXPECT_TRUE(pc::DosFileExists(shouted));
    EXPECT_TRUE(pc::DosFileExists(Dos("anims/walk cycle/walk.ani")));
    int16_t h = pc::DosOpen(shouted);
    char buf[4];
    pc::DosRead(h, buf, 4);
    pc::DosClose(h);
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(std::string(buf, 4), "walk");

    // A new name below an existing directory keeps the case it was given.
    EXPECT_EQ(pc::DosToHostPath(Dos("anims\\NewFile.Ani")), Host("Anims/NewFile.Ani"));
    h = pc::DosCreate(Dos("anims\\NewFile.Ani"));
    pc::DosClose(h);
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_TRUE(Exists("Anims/NewFile.Ani"));
    // An exact match wins over one differing in case.
    MakeFile("Anims/walk cycle", "");
    // Two entries now differ in case alone: the directory "Walk Cycle" and the file "walk cycle".
    // The exact spelling must pick the file.
    EXPECT_EQ(pc::DosToHostPath(Dos("Anims\\walk cycle")), Host("Anims/walk cycle"));

    EXPECT_FALSE(pc::DosFileExists(Dos("anims")));  // a directory
    EXPECT_FALSE(pc::DosFileExists(Dos("anims\\none.ani")));
    EXPECT_EQ(pc::DosToHostPath("D:\\X"), "");
}

TEST_F(DosFiles, DeleteAndItsErrors) {
    MakeFile("Gone.ani", "x");
    MakeDir("Dir");
    pc::DosDelete(Dos("GONE.ANI"));
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_FALSE(Exists("Gone.ani"));
    // The same name again: the first delete removed the file, so now the name is missing from an
    // existing directory, which is a file error and not a path error.
    pc::DosDelete(Dos("GONE.ANI"));
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotFound);
    pc::DosDelete(Dos("none\\x.ani"));
    EXPECT_EQ(pc::IoResult(), pc::kDosPathNotFound);
    // Delete is for files. A directory is refused even when it is empty.
    pc::DosDelete(Dos("Dir"));
    EXPECT_EQ(pc::IoResult(), pc::kDosAccessDenied);
    EXPECT_TRUE(Exists("Dir"));
}

TEST_F(DosFiles, RenameReplacesAnExistingTarget) {
    MakeFile("new.tmp", "new content");
    MakeFile("Walk.ani", "old");
    // Both names are matched ignoring case before the rename: NEW.TMP finds new.tmp, and WALK.ANI
    // finds the existing Walk.ani, whose spelling survives.
    pc::DosRename(Dos("NEW.TMP"), Dos("WALK.ANI"));
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_FALSE(Exists("new.tmp"));
    // The existing file of the other case was replaced, not joined by a twin.
    EXPECT_EQ(Content("Walk.ani"), "new content");
    EXPECT_FALSE(Exists("WALK.ANI"));

    pc::DosRename(Dos("new.tmp"), Dos("x.ani"));
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotFound);
    // A target directory that does not exist fails the rename, and the source must stay where it
    // was.
    pc::DosRename(Dos("Walk.ani"), Dos("nodir\\x.ani"));
    EXPECT_EQ(pc::IoResult(), pc::kDosPathNotFound);
    EXPECT_EQ(Content("Walk.ani"), "new content");
}

TEST_F(DosFiles, OwnerPermissionBitsDecideWhoeverRuns) {
    // Root may do all of this on the host; DOS may not, whoever runs it.
    MakeFile("ro.ani", "keep");
    MakeFile("wo.ani", "unread");
    MakeFile("src.ani", "src");
    MakeDir("RoDir");
    MakeFile("RoDir/in.ani", "in");
    // 0444 lets the owner read but not write, 0200 write but not read. 0555 lets the owner list
    // and enter a directory but not add or remove entries.
    ASSERT_EQ(chmod(Host("ro.ani").c_str(), 0444), 0);
    ASSERT_EQ(chmod(Host("wo.ani").c_str(), 0200), 0);
    ASSERT_EQ(chmod(Host("RoDir").c_str(), 0555), 0);
    // An operation leaves its outcome in the pending error, which the loop compares with the code
    // of the row.
    struct Case {
        const char* name;
        std::function<void()> op;
        int code;
    };
    const Case cases[] = {
        {"create over a read-only file", [&] { pc::DosCreate(Dos("ro.ani")); }, pc::kDosAccessDenied},
        {"open a file the owner may not read", [&] { pc::DosOpen(Dos("wo.ani")); }, pc::kDosAccessDenied},
        {"create in a read-only directory", [&] { pc::DosCreate(Dos("RoDir\\new.ani")); }, pc::kDosAccessDenied},
        {"delete a read-only file", [&] { pc::DosDelete(Dos("ro.ani")); }, pc::kDosAccessDenied},
        {"delete from a read-only directory", [&] { pc::DosDelete(Dos("RoDir\\in.ani")); }, pc::kDosAccessDenied},
        {"rename over a read-only file", [&] { pc::DosRename(Dos("src.ani"), Dos("ro.ani")); }, pc::kDosAccessDenied},
        {"rename into a read-only directory", [&] { pc::DosRename(Dos("src.ani"), Dos("RoDir\\src.ani")); }, pc::kDosAccessDenied},
        {"rename out of a read-only directory", [&] { pc::DosRename(Dos("RoDir\\in.ani"), Dos("out.ani")); }, pc::kDosAccessDenied},
        // What the bits allow still works.
        {"open a read-only file", [&] { pc::DosClose(pc::DosOpen(Dos("ro.ani"))); }, pc::kDosOk},
        {"create over a file the owner may not read", [&] { pc::DosClose(pc::DosCreate(Dos("wo.ani"))); }, pc::kDosOk},
        {"open in a read-only directory", [&] { pc::DosClose(pc::DosOpen(Dos("RoDir\\in.ani"))); }, pc::kDosOk},
    };
    // The rows share their files, so a refused row must change nothing: src.ani, for instance, is
    // the source of two renames that both have to fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.op();
        EXPECT_EQ(pc::IoResult(), c.code);
        // A refused open or create must not keep a handle. The rows that succeed close their own,
        // so the count is 0 after each row.
        EXPECT_EQ(pc::DosOpenFileCount(), 0);
    }
    // A refused create must not have truncated the file first, nor a refused rename have moved
    // anything.
    EXPECT_EQ(Content("ro.ani"), "keep");
    EXPECT_EQ(Content("src.ani"), "src");
    EXPECT_EQ(Content("RoDir/in.ani"), "in");
    EXPECT_FALSE(Exists("RoDir/new.ani"));
    EXPECT_FALSE(Exists("RoDir/src.ani"));
    EXPECT_FALSE(Exists("out.ani"));
    chmod(Host("RoDir").c_str(), 0755);  // so that the scratch directory can go
}

TEST_F(DosFiles, AttributesOfOneEntry) {
    MakeFile("plain.ani", "x");
    MakeFile("ro.ani", "x");
    MakeFile(".hidden", "x");
    MakeDir("Sub");
    ASSERT_EQ(chmod(Host("ro.ani").c_str(), 0444), 0);
    // The code is the return value of DosGetFileAttr, not a pending error as with the file
    // operations.
    struct Case {
        std::string path;
        int code;
        uint8_t attr;
    };
    const Case cases[] = {
        {Dos("PLAIN.ANI"), pc::kDosOk, pc::kAttrArchive},
        {Dos("ro.ani"), pc::kDosOk, pc::kAttrArchive | pc::kAttrReadOnly},
        {Dos("HIDDEN~1"), pc::kDosOk, pc::kAttrArchive | pc::kAttrHidden},  // by its alias
        {Dos("sub"), pc::kDosOk, pc::kAttrDirectory},
        {"C:\\", pc::kDosOk, pc::kAttrDirectory},
        {Dos("none.ani"), pc::kDosFileNotFound, 0},
        {Dos("nodir\\none.ani"), pc::kDosPathNotFound, 0},
        {"D:\\X.ANI", pc::kDosPathNotFound, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts with all bits set, so the 0 expected in the failing rows shows that the call
        // clears the value on an error too.
        uint8_t attr = 0xFF;
        EXPECT_EQ(pc::DosGetFileAttr(c.path, attr), c.code);
        EXPECT_EQ(attr, c.attr);
        EXPECT_EQ(pc::IoResult(), pc::kDosOk);  // no pending error either way
    }
}

TEST_F(DosFiles, OpenHandlesAreCounted) {
    MakeFile("a.bin", "a");
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    const int16_t a = pc::DosOpen(Dos("a.bin"));
    const int16_t b = pc::DosCreate(Dos("b.bin"));
    pc::DosOpen(Dos("missing.bin"));  // fails: no handle
    EXPECT_EQ(pc::IoResult(), pc::kDosFileNotFound);
    // The failed open does not count: one handle from DosOpen and one from DosCreate make 2.
    EXPECT_EQ(pc::DosOpenFileCount(), 2);
    pc::DosClose(a);
    EXPECT_EQ(pc::DosOpenFileCount(), 1);
    pc::DosClose(b);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    // The handle is dropped on purpose, so that nothing but the reset can bring the count back to
    // 0.
    pc::DosOpen(Dos("a.bin"));
    pc::StartHeadless();  // a machine reset closes everything
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
}

TEST_F(DosFiles, DateIsTheFixedOneOrTheHosts) {
    struct Case {
        uint16_t year;
        uint8_t month, day, dayOfWeek;
    } cases[] = {
        {2026, 12, 16, 3},  // a Wednesday
        {2000, 2, 29, 2},   // leap day, a Tuesday
        {1980, 1, 1, 2},
        {2024, 3, 3, 0},    // a Sunday
    };
    for (const Case& c : cases) {
        // The fixed date replaces the host's. The weekday is not given but has to be worked out
        // from the date, counted from Sunday = 0.
        pc::detail::DosSetFixedDate(c.year, c.month, c.day);
        uint16_t y = 0;
        // 9 is no weekday, so a value that was not filled in would show.
        uint8_t m = 0, d = 0, w = 9;
        pc::DosGetDate(y, m, d, w);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
        // The casts print the month and day as numbers; a uint8_t would be printed as a character.
        EXPECT_EQ(w, c.dayOfWeek) << c.year << "-" << int(c.month) << "-" << int(c.day);
    }
    // Zeros switch the fixed date off, and DosGetDate follows the host's local date again.
    pc::detail::DosSetFixedDate(0, 0, 0);
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    uint16_t y = 0;
    uint8_t m = 0, d = 0, w = 9;
    pc::DosGetDate(y, m, d, w);
    // struct tm counts years from 1900 and months from 0, hence the two corrections. Its weekday
    // starts at Sunday = 0 as well and needs none.
    EXPECT_EQ(y, tm.tm_year + 1900);
    EXPECT_EQ(m, tm.tm_mon + 1);
    EXPECT_EQ(d, tm.tm_mday);
    EXPECT_EQ(w, tm.tm_wday);
    pc::StartHeadless();  // back to the headless date for later tests
}

}  // namespace
