// The file format without a screen, as tools and fuzz targets use it: a
// read leaves the document alone and hands back a value or an error kind,
// with no file left open and nothing left allocated on failure; writing
// asks nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Three frames of two triangles whose frames differ in points, steps,
// visibility and depth.
AnimDef ThreeFrames() {
    // Two triangles make face entries 2 and 3 under the root, so the header counts 3 entries and 6
    // points. The changes below touch single frames, so a reader that repeated one frame's data
    // for all of them would fail the comparison.
    AnimDef def = ShapesAnim({Shape{{{0, 0}, {10, 0}, {0, 10}}, 15, 1, 0, 1},
                              Shape{{{-5, -5}, {5, -5}, {0, 5}}, 12, 2, 3, 1}},
                             3, 4, -2, 6);
    def.frames[1].steps = 2;
    // The instances of a definition leave out the root, so index 0 here is the first triangle,
    // read back as Instances[1]. Depth -7 also checks that Z keeps its sign through the file.
    def.frames[2].instances[0] = InstanceEntry{0, -7};
    return def;
}

// Dos and Host name the same scratch file in two forms: the format functions take the first, the
// direct byte access of the tests takes the second.
class AnimFormatTest : public FreshTest {
protected:
    std::string Dos(const std::string& name) const { return dir_.Dos(name); }
    std::string Host(const std::string& name) const { return dir_.Host(name); }
    ScratchDir dir_{"af"};
};

TEST_F(AnimFormatTest, AReadLeavesTheDocumentAloneUntilAdopted) {
    LoadTestAnimation(ThreeFrames());
    ASSERT_EQ(WriteAnimFile(Dos("THREE.ANI")), AnimFileError::None);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    // Written again over itself: the writer asks nothing.
    ASSERT_EQ(WriteAnimFile(Dos("THREE.ANI")), AnimFileError::None);
    const Bytes bytes = ReadHost(Host("THREE.ANI"));
    // Each face entry takes 26 bytes, each instance 3 and each point 4, so the sum is 819 + 78 + 3
    // * (21 + 9 + 24) = 1059.
    EXPECT_EQ(bytes.size(), 819u + 26 * 3 + 3u * (21 + 3 * 3 + 4 * 6));

    // Another animation is the document while the file is read.
    LoadTestAnimation(ShapesAnim(OneTriangle()));
    // The table's address is kept because an equal face count alone would not show that the read
    // had replaced the document's table.
    FaceEntry* const table = FaceTable;
    AnimFileRead read = ReadAnimFile(Dos("three.ani"));
    ASSERT_EQ(read.error, AnimFileError::None);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    EXPECT_EQ(FaceTable, table);
    EXPECT_EQ(int(Header.FaceCount), 2);

    // The value holds what the file holds, frame by frame.
    const LoadedAnimation& anim = read.anim;
    EXPECT_TRUE(anim.headerRead);
    EXPECT_EQ(int(anim.header.FrameCount), 3);
    EXPECT_EQ(int(anim.header.FaceCount), 3);
    EXPECT_EQ(int(anim.header.CoordCount), 6);
    ASSERT_NE(anim.faces, nullptr);
    // The table is compared as raw memory from offset 816, so the 26-byte entries in memory must
    // match the file's layout exactly; padding in FaceEntry would break this.
    EXPECT_EQ(0, std::memcmp(anim.faces, bytes.data() + 816, 26 * 3));
    const AnimDef def = ThreeFrames();
    int k = 0;
    for (const FrameNode* node = anim.firstFrame; node != nullptr; node = node->Next, ++k) {
        SCOPED_TRACE(k);
        // Stops before def.frames[k] is indexed past its three frames, should the list be too
        // long. A list that is too short is caught by the count after the loop.
        ASSERT_LT(k, 3);
        EXPECT_EQ(node->Prev == nullptr, k == 0);
        EXPECT_EQ(int(node->Steps), int(def.frames[k].steps));
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(int(node->Instances[i].Visible), int(def.frames[k].instances[i - 1].Visible));
            EXPECT_EQ(int(node->Instances[i].Z), int(def.frames[k].instances[i - 1].Z));
        }
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(int(node->Coords[j].X), int(def.frames[k].coords[j].X));
            EXPECT_EQ(int(node->Coords[j].Y), int(def.frames[k].coords[j].Y));
        }
    }
    EXPECT_EQ(k, 3);

    // Released or adopted (and then freed), nothing stays.
    AnimFileRead again = ReadAnimFile(Dos("THREE.ANI"));
    // Two values from the same file are held at once, each owning its own blocks: one is released
    // directly, the other goes through the document.
    FreeLoadedAnimation(read.anim);
    EXPECT_EQ(read.anim.faces, nullptr);
    FreeAnimation();
    AdoptAnimation(again.anim);
    // Adoption moves ownership and leaves the value's pointers null, so the blocks are from then
    // on released by FreeAnimation and not through the value.
    EXPECT_EQ(again.anim.faces, nullptr);
    EXPECT_EQ(again.anim.firstFrame, nullptr);
    EXPECT_TRUE(AnimLoaded);
    EXPECT_EQ(int(Header.FrameCount), 3);
    EXPECT_EQ(CurrentFrameNo, 1);
    EXPECT_EQ(PlayEnd, 3);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(Selected[j], 1);
    EXPECT_EQ(int(FirstFrame->Next->Steps), 2);
    FreeAnimation();
    EXPECT_EQ(pc::HeapUsed(), 0u);
}

TEST_F(AnimFormatTest, FailedReadsLeaveNothingOpenOrAllocated) {
    LoadTestAnimation(ThreeFrames());
    ASSERT_EQ(WriteAnimFile(Dos("GOOD.ANI")), AnimFileError::None);
    // The document must be gone before the cases run, or the checks for zero heap use and for
    // AnimLoaded being false would count it.
    FreeAnimation();
    const Bytes good = ReadHost(Host("GOOD.ANI"));
    struct Case {
        const char* name;
        Bytes bytes;
        AnimFileError error;
        bool headerRead;
    };
    Bytes version2 = good;
    // Byte 8 is the first one after the 8-byte magic and holds the low byte of the version.
    version2[8] = 2;
    // The cuts fall ever later: 5 bytes do not fill the magic, 400 end before the face table at
    // 816, and the last case loses 8 of 1059 bytes, when earlier frames already need releasing.
    const std::vector<Case> cases = {
        {"fewer than 8 bytes", Bytes(good.begin(), good.begin() + 5), AnimFileError::NotAnimation, false},
        {"cut in the header", Bytes(good.begin(), good.begin() + 400), AnimFileError::HeaderUnreadable, false},
        {"version 2", version2, AnimFileError::BadVersion, true},
        {"cut in the last points", Bytes(good.begin(), good.end() - 8), AnimFileError::NoEnd, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHost(Host("CASE.ANI"), c.bytes);
        const AnimFileRead read = ReadAnimFile(Dos("CASE.ANI"));
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.anim.headerRead, c.headerRead);
        // The version is compared only where a header was read; a refused version still hands its
        // header back, so the value 2 can be seen there.
        if (c.headerRead) {
            EXPECT_EQ(int(read.anim.header.Version), int(c.bytes[8]));
        }
        EXPECT_EQ(read.anim.faces, nullptr);
        EXPECT_EQ(read.anim.firstFrame, nullptr);
        EXPECT_EQ(pc::DosOpenFileCount(), 0);
        EXPECT_EQ(pc::HeapUsed(), 0u);
        EXPECT_FALSE(AnimLoaded);
    }
    EXPECT_EQ(ReadAnimFile(Dos("NONE.ANI")).error, AnimFileError::NotFound);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);

    // Opened and closed unread, as after "_No" to the programs' question.
    AnimFileReader reader;
    // A successful open leaves exactly one file open, and the caller must close it even if nothing
    // is read; closing also sets the handle back to -1.
    ASSERT_EQ(OpenAnimFile(Dos("GOOD.ANI"), reader), AnimFileError::None);
    EXPECT_EQ(pc::DosOpenFileCount(), 1);
    CloseAnimFile(reader);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    EXPECT_EQ(reader.handle, -1);
}

TEST_F(AnimFormatTest, NothingLoadedWritesNothing) {
    // The empty directory shows that the refusal leaves neither the target nor a temporary file
    // behind.
    EXPECT_EQ(WriteAnimFile(Dos("EMPTY.ANI")), AnimFileError::SaveFailed);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Host()));
}

}  // namespace
