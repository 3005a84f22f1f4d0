// The file format under every disk failure its reads and writes can meet:
// a read that fails anywhere gives the error of that place in the file and
// leaves nothing open or allocated; a write that fails anywhere leaves the
// old file byte for byte, the document as it was and no temporary file,
// even when removing the temporary file fails too (the next save then
// clears it).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "support/file_faults.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Three frames of two triangles; and a file of only the root (its point
// blocks are empty, so they are never read).
AnimDef ThreeFrames() {
    AnimDef def = ShapesAnim({Shape{{{0, 0}, {10, 0}, {0, 10}}, 15, 1, 0, 1},
                              Shape{{{-5, -5}, {5, -5}, {0, 5}}, 12, 2, 3, 1}},
                             3, 4, -2, 6);
    def.frames[1].steps = 2;
    return def;
}
AnimDef RootOnly() { return ShapesAnim({}, 2); }

class AnimFormatFaults : public FreshTest {
protected:
    std::string Dos(const std::string& name) const { return dir_.Dos(name); }
    std::string Host(const std::string& name) const { return dir_.Host(name); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Host()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    ScratchDir dir_{"ff"};
};

TEST_F(AnimFormatFaults, EveryFailedReadGivesTheErrorOfItsPlaceAndLeavesNothing) {
    for (const AnimDef& def : {ThreeFrames(), RootOnly()}) {
        LoadTestAnimation(def);
        const int faces = Header.FaceCount, frames = Header.FrameCount, coords = Header.CoordCount;
        ASSERT_EQ(WriteAnimFile(Dos("IN.ANI")), AnimFileError::None);
        FreeAnimation();
        const auto read = [&] {
            AnimFileRead r = ReadAnimFile(Dos("IN.ANI"));
            if (r.error == AnimFileError::None) FreeLoadedAnimation(r.anim);
            return r;
        };
        const std::vector<FailurePoint> points = FailurePoints(CleanRunLog(read));
        // Open, magic, header, every tag and every non-empty block, close.
        ASSERT_EQ(points.size(), size_t(7 + 6 * frames - (coords == 0 ? frames : 0)));
        for (const FailurePoint& p : points) {
            SCOPED_TRACE(p.Name());
            p.Arm();
            AnimFileRead r = ReadAnimFile(Dos("IN.ANI"));
            AnimFileError expected = AnimFileError::IoError;  // the close
            if (p.record.op == pc::DosOp::Open) expected = AnimFileError::NotFound;
            if (p.record.op == pc::DosOp::Read)
                expected = ReadFailureError(p.record.position, faces, frames, coords);
            EXPECT_EQ(AnimFileMessage(r.error), std::string(AnimFileMessage(expected)));
            EXPECT_EQ(r.anim.faces, nullptr);
            EXPECT_EQ(r.anim.firstFrame, nullptr);
            EXPECT_EQ(pc::DosOpenFileCount(), 0);
            EXPECT_EQ(pc::HeapUsed(), 0u);
            EXPECT_EQ(pc::HeapBlocks(), 0u);
            EXPECT_EQ(pc::IoResult(), 0);  // no error left pending for the next caller
        }
    }
}

TEST_F(AnimFormatFaults, EveryFailedWriteKeepsTheOldFileAndTheDocument) {
    const Bytes old = {'O', 'L', 'D', ' ', 'F', 'I', 'L', 'E'};
    LoadTestAnimation(ThreeFrames());
    Header.SaveYear = 1999;
    const DocumentCopy before = CopyOfDocument();
    const uint32_t heap = pc::HeapUsed();
    pc::SetDate(2027, 3, 9);
    WriteHost(Host("OUT.ANI"), old);
    const std::vector<FailurePoint> points =
        FailurePoints(CleanRunLog([&] { ASSERT_EQ(WriteAnimFile(Dos("OUT.ANI")), AnimFileError::None); }));
    const Bytes good = ReadHost(Host("OUT.ANI"));
    ASSERT_EQ(good.size(), 819u + 26 * 3 + 3u * (21 + 3 * 3 + 4 * 6));
    ASSERT_GT(points.size(), 10u);

    // The same fault, alone and with the removal of the temporary file
    // failing as well.
    for (const FailurePoint& p : points) {
        for (bool deleteFails : {false, true}) {
            SCOPED_TRACE(p.Name() + (deleteFails ? ", and the delete" : ""));
            WriteHost(Host("OUT.ANI"), old);
            Header.SaveYear = 1999;
            p.Arm();
            if (deleteFails) pc::DosFailNth(pc::DosOp::Delete, 1);
            EXPECT_EQ(WriteAnimFile(Dos("OUT.ANI")), AnimFileError::SaveFailed);
            EXPECT_EQ(ReadHost(Host("OUT.ANI")), old);
            EXPECT_EQ(CopyOfDocument(), before);
            EXPECT_EQ(int(Header.SaveYear), 2027);  // the new date stays in memory
            EXPECT_TRUE(AnimLoaded);
            EXPECT_EQ(pc::HeapUsed(), heap);
            EXPECT_EQ(pc::DosOpenFileCount(), 0);
            EXPECT_EQ(pc::IoResult(), 0);
            const bool tempMade = pc::DosOpCount(pc::DosOp::Create) > 0 && p.record.op != pc::DosOp::Create;
            if (deleteFails && tempMade) {
                // Nothing can remove it now; the next save takes it over.
                EXPECT_EQ(Entries(), (std::vector<std::string>{"OUT.$$$", "OUT.ANI"}));
                pc::DosResetFaults();
                ASSERT_EQ(WriteAnimFile(Dos("OUT.ANI")), AnimFileError::None);
                EXPECT_EQ(ReadHost(Host("OUT.ANI")), good);
            }
            EXPECT_EQ(Entries(), (std::vector<std::string>{"OUT.ANI"}));
        }
    }
}

}  // namespace
