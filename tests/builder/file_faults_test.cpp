// plexa's disk menu under every disk failure that loading or saving can
// meet, each failure point taken from a clean run of the same command. A
// failed load says what went wrong and leaves the animation that was open,
// with its unsaved changes and its tree, exactly as it was; a failed save
// says so and leaves the old file byte for byte and the animation loaded
// and unchanged, with no temporary file.

#include "builder_fixture.h"
#include "document/anim_format.h"
#include "document_ui/frame_preview.h"
#include "platform/dos.h"
#include "support/disk_dialogs.h"
#include "support/paths.h"
#include "support/file_faults.h"

using namespace buildtest;
using namespace plexa;

namespace {

using Bytes = std::vector<uint8_t>;


// The animation open before, and the file loaded over it: trees with an
// object holding faces and faces beside it.
const std::vector<NodeSpec> kOpen = {{"BODY", true, -1}, {"HEAD", false, 0, 5}, {"ARM", false, 0, 3}};
const std::vector<NodeSpec> kNext = {
    {"CAR", true, -1}, {"WHEEL", false, 0, 8}, {"ROOF", false, 0, 4}, {"SUN", false, -1, 12}, {"BIRD", true, -1}};

class PlexaFileFaults : public BuilderTest {
protected:
    // The program starts in WORK, below the scratch directory, so that a
    // chooser that cannot list it falls back into the scratch directory.
    std::string Work(const std::string& name) const { return dir_.Dos("WORK\\" + name); }
    std::string HostWork(const std::string& name) const { return dir_.Host("WORK/" + name); }

    void Start(const std::vector<NodeSpec>& tree) {
        if (MainWindow != nullptr) CloseWindow(MainWindow);
        StartFresh();
        OpenEditingScreen();
        dir_.Dir("WORK");
        ASSERT_EQ(pc::DosChangeDir(dir_.Dos("WORK")), 0);
        BuildTreeByHand(tree);
        OpenMainWindow();
        DrawFramePreview(CurrentFrame);
    }

    // The disk menu and one command (its hot key), answered by a user who
    // goes on (support/disk_dialogs.h); the menu itself is the first
    // dialog and is left out of the record.
    DiskOutcome RunMenu(char command, const std::string& name) {
        ClearShownDialogs();
        AnswerDiskDialogs(command == 's', name, command);
        try {
            DiskMenu();
        } catch (const pc::ScriptExhausted& e) {
            ADD_FAILURE() << "the menu waited for more: " << e.what();
        }
        DiskOutcome out = TakeDiskOutcome();
        EXPECT_FALSE(out.dialogs.empty());
        if (!out.dialogs.empty()) {
            EXPECT_EQ(out.dialogs.front().title, "Disk operation");
            out.dialogs.erase(out.dialogs.begin());
        }
        return out;
    }

    // The buttons that need an animation (SHOW, EDIT, ADD OBJECT, ADD
    // FACE, DELETE) as they stand.
    static std::vector<int> NeedingButtons() {
        std::vector<int> enabled;
        for (BuilderControl c : {BuilderControl::Show, BuilderControl::Edit, BuilderControl::AddObject,
                                 BuilderControl::AddFace, BuilderControl::Delete})
            enabled.push_back(NamedControl(MainWindow, c)->enabled);
        return enabled;
    }

    ScratchDir dir_{"pq"};
};

TEST_F(PlexaFileFaults, EveryFailedLoadSaysWhyAndLeavesTheOldAnimationAsItWas) {
    Start(kNext);
    ASSERT_EQ(WriteAnimFile(Work("NEXT.ANI")), AnimFileError::None);
    const int faces = Header.FaceCount, frames = Header.FrameCount, coords = Header.CoordCount;

    // The work open before: built, never saved, with a point moved since
    // the last build and a selection of its own.
    auto open = [&] {
        Start(kOpen);
        CurrentCoords[2] = Coord{-7, 7};
        Selected[1] = 1;
        DrawFramePreview(CurrentFrame);
    };
    open();
    const DocumentCopy before = CopyOfDocument();
    const SessionCopy session = CopyOfSession();
    const std::vector<std::string> tree = TreeListing();
    const int preview = PixelsBelowMainWindow();
    const uint32_t keptUsed = pc::HeapUsed(), keptBlocks = pc::HeapBlocks();
    ASSERT_GT(preview, 0);

    DiskOutcome clean;
    const std::vector<FailurePoint> points = FailurePoints(CleanRunLog([&] { clean = RunMenu('l', "NEXT.ANI"); }));
    ASSERT_EQ(clean.dialogs, (std::vector<ShownDialog>{kPickFile, kSureQuestion}));
    ASSERT_TRUE(clean.loaded);
    ASSERT_EQ(CountObjectNodes(), faces);
    CloseWindow(MainWindow);

    int reads = 0, fallbacks = 0;
    for (const FailurePoint& p : points) {
        SCOPED_TRACE(p.Name());
        open();
        p.Arm();
        const DiskOutcome out = RunMenu('l', "NEXT.ANI");
        std::vector<ShownDialog> expected;
        reads += p.record.op == pc::DosOp::Read;
        if (p.record.op == pc::DosOp::Search) {
            if (out.lastPath == clean.lastPath) {
                EXPECT_EQ(out.dialogs, clean.dialogs);
                EXPECT_EQ(out.doc, clean.doc);
                EXPECT_EQ(out.heapUsed, clean.heapUsed);
                EXPECT_EQ(CountObjectNodes(), faces);
                CloseWindow(MainWindow);
                continue;
            }
            ++fallbacks;
            EXPECT_EQ(out.lastPath, dir_.Dos("NEXT.ANI"));
            expected = kLoadFromDirectoryAbove;
        } else if (!ExpectedLoadFailure(p, faces, frames, coords, expected)) {
            ADD_FAILURE() << "a load carried out " << p.Name();
            continue;
        }
        EXPECT_EQ(out.dialogs, expected);
        // Everything as it was: the animation with its unsaved changes,
        // the tree, the buttons, the picture, and not a byte more taken.
        EXPECT_TRUE(out.loaded);
        EXPECT_EQ(out.doc, before);
        EXPECT_EQ(out.session, session);
        EXPECT_EQ(TreeListing(), tree);
        EXPECT_EQ(out.heapUsed, keptUsed);
        EXPECT_EQ(out.heapBlocks, keptBlocks);
        EXPECT_EQ(NeedingButtons(), (std::vector<int>{1, 1, 1, 1, 1}));
        EXPECT_EQ(PixelsBelowMainWindow(), preview);
        CloseWindow(MainWindow);
    }
    EXPECT_EQ(reads, 5 + 6 * frames);
    EXPECT_EQ(fallbacks, 1);
}

TEST_F(PlexaFileFaults, EveryFailedSaveKeepsTheOldFileAndTheAnimation) {
    Start(kNext);
    ASSERT_EQ(WriteAnimFile(Work("OLD.ANI")), AnimFileError::None);
    const Bytes old = ReadHost(HostWork("OLD.ANI"));
    ExpectEveryFailedSaveKeepsTheOldFile(dir_, old, [&] { Start(kOpen); }, [&] {
        const DiskOutcome out = RunMenu('s', "OLD.ANI");
        CloseWindow(MainWindow);
        return out;
    });
}

}  // namespace
