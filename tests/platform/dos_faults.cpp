// Faults on demand: each kind of operation fails exactly at the count it
// was told, with its own code and effect, and the next one works again; a
// full device takes what fits; the counts and the log follow what DOS
// carried out; a fresh machine has no faults.
#include "platform/dos_faults.h"

#include <functional>
#include <vector>

#include "dos_fixture.h"

namespace {

using DosFaults = DosTest;

// Makes chosen DOS file operations fail and checks the error code, what is left on disk, and that
// the following call works. A test arms a fault with pc::DosFailNth or pc::DosDeviceFullAfter,
// runs the operations, and takes each outcome from pc::IoResult or the call's return value.
// Reading IoResult also clears a pending error, which would otherwise make later reads on the
// handle do nothing. Counts, log and armed faults belong to the machine, so they are reset between
// cases or dropped by a restart.
TEST_F(DosFaults, EachKindFailsAtItsCountWithItsCodeAndEffect) {
    MakeFile("in.bin", "abcdefghijkl");
    MakeFile("old.bin", "old");
    // A delete or rename that works uses up its file, so each of the three calls has its own.
    for (const char* name : {"d1", "d2", "d3", "r1", "r2", "r3"}) MakeFile(name, name);
    // Each action carries out one operation of its kind (the k-th of three
    // calls) and tells what came of it; the second of the three fails.
    struct Case {
        pc::DosOp op;
        std::function<std::string(int k)> act;
        std::vector<std::string> expected;
    };
    // Kept outside the actions because one handle serves all three calls: opened at k = 1, closed
    // at k = 3.
    int16_t reader = -1;
    int16_t writer = -1;
    const std::vector<Case> cases = {
        {pc::DosOp::Open,
         [&](int) {
             const int16_t h = pc::DosOpen(Dos("in.bin"));
             // Taken before the close, so that it holds the code of the open alone.
             const int code = pc::IoResult();
             if (h >= 0) pc::DosClose(h);
             return std::to_string(h >= 0) + "/" + std::to_string(code);
         },
         {"1/0", "0/5", "1/0"}},
        {pc::DosOp::Create,
         [&](int) {
             const int16_t h = pc::DosCreate(Dos("old.bin"));
             const int code = pc::IoResult();
             if (h >= 0) {
                 // A create that works empties the file; writing "old" back gives the next call
                 // something to lose.
                 pc::DosWrite(h, "old", 3);
                 pc::DosClose(h);
             }
             // A failed create truncates nothing.
             return std::to_string(h >= 0) + "/" + std::to_string(code) + "/" + Content("old.bin");
         },
         {"1/0/old", "0/5/old", "1/0/old"}},
        {pc::DosOp::Read,
         [&](int k) {
             if (k == 1) reader = pc::DosOpen(Dos("in.bin"));
             char buf[4] = {};
             uint32_t got = 0;
             // The position stays at 4 when the second call fails, so the third reads "efgh" and
             // not "ijkl".
             pc::DosRead(reader, buf, 4, got);
             const int code = pc::IoResult();
             if (k == 3) pc::DosClose(reader);
             // The failed read moves nothing: the next one goes on where
             // the first stopped.
             return std::string(buf, got) + "/" + std::to_string(code);
         },
         {"abcd/0", "/100", "efgh/0"}},
        {pc::DosOp::Write,
         [&](int k) {
             if (k == 1) writer = pc::DosCreate(Dos("out.bin"));
             const std::string text = std::string("w") + char('0' + k);
             pc::DosWrite(writer, text.data(), 2);
             const int code = pc::IoResult();
             std::string content;
             // The content is checked only after the close, since written bytes may still sit in
             // the file buffer. The failed "w2" leaves no gap: "w1w3".
             if (k == 3) {
                 pc::DosClose(writer);
                 content = "/" + Content("out.bin");
             }
             return std::to_string(code) + content;
         },
         {"0", "101", "0/w1w3"}},
        {pc::DosOp::Close,
         [&](int k) {
             const std::string name = "c" + std::to_string(k);
             const int16_t h = pc::DosCreate(Dos(name));
             pc::DosWrite(h, "data", 4);
             pc::DosClose(h);
             const int code = pc::IoResult();
             // The handle goes either way; a failed close loses the bytes.
             return std::to_string(code) + "/" + std::to_string(pc::DosOpenFileCount()) + "/" + Content(name);
         },
         {"0/0/data", "101/0/", "0/0/data"}},
        {pc::DosOp::Delete,
         [&](int k) {
             const std::string name = "d" + std::to_string(k);
             pc::DosDelete(Dos(name));
             return std::to_string(pc::IoResult()) + "/" + std::to_string(Exists(name));
         },
         {"0/0", "5/1", "0/0"}},
        {pc::DosOp::Rename,
         [&](int k) {
             const std::string name = "r" + std::to_string(k);
             pc::DosRename(Dos(name), Dos(name + ".new"));
             return std::to_string(pc::IoResult()) + "/" + std::to_string(Exists(name));
         },
         {"0/0", "5/1", "0/0"}},
        {pc::DosOp::Search,
         [&](int) {
             pc::SearchRec rec;
             const int code = pc::DosFindFirst(Dos("in.bin"), pc::kAttrArchive, rec);
             return std::to_string(code) + "/" + rec.name;
         },
         {"0/in.bin", "3/", "0/in.bin"}},
        {pc::DosOp::Attr,
         [&](int) {
             // Preset to a value no case expects, so the 0 after the failed call is seen to come
             // from the call.
             uint8_t attr = 0xFF;
             const int code = pc::DosGetFileAttr(Dos("in.bin"), attr);
             return std::to_string(code) + "/" + std::to_string(attr);
         },
         {"0/32", "5/0", "0/32"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pc::DosOpName(c.op));
        // Counting starts again at zero here. Several actions use other kinds too, such as the
        // create in the Close case, and their counts must not reach the next case.
        pc::DosResetFaults();
        pc::DosFailNth(c.op, 2);
        std::vector<std::string> seen;
        for (int k = 1; k <= 3; ++k) seen.push_back(c.act(k));
        EXPECT_EQ(seen, c.expected);
        // The failed call is counted as well: 3, not 2.
        EXPECT_EQ(pc::DosOpCount(c.op), 3u);
        EXPECT_EQ(pc::DosOpenFileCount(), 0);
    }
}

TEST_F(DosFaults, SearchesCountFindNextAndAChosenCodeReplacesTheOwn) {
    MakeFile("a.bin");
    MakeFile("b.bin");
    MakeFile("c.bin");
    // DosFindFirst and DosFindNext share one count, so the second search operation is the first
    // DosFindNext. It fails with "no more files", where a failed DosFindFirst gives 3.
    pc::DosFailNth(pc::DosOp::Search, 2);
    pc::SearchRec rec;
    EXPECT_EQ(pc::DosFindFirst(Dos("*.bin"), pc::kAttrArchive, rec), 0);
    EXPECT_EQ(pc::DosFindNext(rec), pc::kDosNoMoreFiles);  // the listing ends early
    EXPECT_EQ(pc::DosFindNext(rec), 0);                    // and would go on after it

    pc::DosResetFaults();
    // The third argument replaces the code an open fails with by default, which is 5 in the table
    // above.
    pc::DosFailNth(pc::DosOp::Open, 1, pc::kDosTooManyFiles);
    EXPECT_EQ(pc::DosOpen(Dos("a.bin")), -1);
    EXPECT_EQ(pc::IoResult(), pc::kDosTooManyFiles);
}

TEST_F(DosFaults, AFullDeviceTakesWhatFitsAndRefusesTheRest) {
    struct Case {
        // Bytes the device takes before it is full, over all writes of the case. With 7 and writes
        // of 5, 5 and 1, the first fits, the second places its first two bytes and reports 101,
        // and the third places none: "01234" and "01".
        uint64_t limit;
        std::vector<uint32_t> writes;  // sizes written in turn ("0123456789" cut)
        std::vector<int> codes;        // IoResult after each
        std::string content;
    };
    const std::vector<Case> cases = {
        {7, {5, 5, 1}, {0, 101, 101}, "0123401"},
        {5, {5, 5}, {0, 101}, "01234"},
        {0, {3}, {101}, ""},
        {100, {10, 10}, {0, 0}, "01234567890123456789"},
        // A block bigger than the file buffer, cut inside it.
        {70000, {80000}, {101}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        pc::DosResetFaults();
        pc::DosDeviceFullAfter(c.limit);
        const int16_t h = pc::DosCreate(Dos("full.bin"));
        ASSERT_GE(h, 0);
        std::vector<int> codes;
        std::string data(80000, 0);
        for (size_t i = 0; i < data.size(); ++i) data[i] = char('0' + i % 10);
        for (uint32_t n : c.writes) {
            pc::DosWrite(h, data.data(), n);
            codes.push_back(pc::IoResult());
        }
        pc::DosClose(h);
        // The refused bytes were reported by the writes, so closing adds no error of its own.
        EXPECT_EQ(pc::IoResult(), 0);
        EXPECT_EQ(codes, c.codes);
        // This content is too long for the table, so it is compared with the first 70000 bytes of
        // the data, and the case's own content field goes unused.
        if (c.limit == 70000) {
            EXPECT_EQ(Content("full.bin"), data.substr(0, 70000));
        } else {
            EXPECT_EQ(Content("full.bin"), c.content);
        }
        EXPECT_EQ(pc::DosBytesWritten(), std::min<uint64_t>(c.limit, Content("full.bin").size()));
    }
}

TEST_F(DosFaults, CountsAndLogFollowWhatWasCarriedOutAndAFreshMachineHasNoFaults) {
    MakeFile("in.bin", "0123456789");
    pc::DosLogOps(true);
    const int16_t h = pc::DosOpen(Dos("in.bin"));
    char buf[8];
    pc::DosRead(h, buf, 3);
    pc::DosRead(h, buf, 8);  // short: error 100 pending
    pc::DosRead(h, buf, 2);  // skipped while the error is pending
    // The close is carried out although the error is pending, and IoResult still gives the read's
    // code afterwards. The skipped read leaves neither a count nor a record: one open, two reads
    // and one close make the four entries.
    pc::DosClose(h);
    EXPECT_EQ(pc::IoResult(), pc::kDosDiskReadError);
    EXPECT_EQ(pc::DosOpCount(pc::DosOp::Open), 1u);
    EXPECT_EQ(pc::DosOpCount(pc::DosOp::Read), 2u);
    EXPECT_EQ(pc::DosOpCount(pc::DosOp::Close), 1u);
    const std::vector<pc::DosOpRecord>& log = pc::DosOpLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].op, pc::DosOp::Open);
    EXPECT_EQ(log[0].path, Dos("in.bin"));
    EXPECT_EQ(log[1].op, pc::DosOp::Read);
    EXPECT_EQ(log[1].position, 0u);
    EXPECT_EQ(log[1].count, 3u);
    EXPECT_EQ(log[2].position, 3u);
    // The record holds the 8 bytes asked for, not the 7 that were left.
    EXPECT_EQ(log[2].count, 8u);
    EXPECT_EQ(log[3].op, pc::DosOp::Close);
    EXPECT_FALSE(log[2].failed);  // short, not an injected fault

    // Both faults would strike the very next open and write. The restart has to drop them, or the
    // calls below would fail.
    pc::DosFailNth(pc::DosOp::Open, 1);
    pc::DosDeviceFullAfter(0);
    pc::StartHeadless();
    EXPECT_TRUE(pc::DosOpLog().empty());
    EXPECT_EQ(pc::DosOpCount(pc::DosOp::Open), 0u);
    const int16_t again = pc::DosOpen(Dos("in.bin"));
    EXPECT_GE(again, 0);
    pc::DosClose(again);
    const int16_t out = pc::DosCreate(Dos("out.bin"));
    pc::DosWrite(out, "x", 1);
    pc::DosClose(out);
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(Content("out.bin"), "x");
    EXPECT_TRUE(pc::DosOpLog().empty());  // logging is off again
}

}  // namespace
