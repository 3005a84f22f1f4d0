// kinora's disk menu under every disk failure that loading or saving can
// meet: the failure points come from a clean run of the same command, and
// each one is run on its own. A failed load says what went wrong and
// leaves the animation that was open, with its unsaved changes, exactly as
// it was; a failed save says so and leaves the old file byte for byte, the
// animation loaded and unchanged, and no temporary file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/file_chooser.h"
#include "document/anim_format.h"
#include "document/memory_estimate.h"
#include "document_ui/frame_preview.h"
#include "kinora_fixture.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "support/disk_dialogs.h"
#include "support/file_faults.h"
#include "support/paths.h"
#include "support/script.h"

namespace {

using Bytes = std::vector<uint8_t>;


class KinoraFileFaults : public KinoraTest {
protected:
    // The programs start in WORK, a directory below the scratch directory,
    // so that a chooser that cannot list it falls back into the scratch
    // directory and nowhere else.
    std::string Work(const std::string& name) const { return dir_.Dos("WORK\\" + name); }
    std::string HostWork(const std::string& name) const { return dir_.Host("WORK/" + name); }

    // A fresh kinora with the main window open over `open`, ready for the
    // disk menu.
    void Start(const AnimDef& open) {
        if (MainWindow != nullptr) CloseWindow(MainWindow);
        StartFresh();
        OpenEditingScreen();
        dir_.Dir("WORK");
        ASSERT_EQ(pc::DosChangeDir(dir_.Dos("WORK")), 0);
        LoadTestAnimation(open);
        OpenMainWindow();
        DrawFramePreview(CurrentFrame);
    }

    // The disk menu with one command (its hot key), every dialog answered
    // as a user who goes on would: the chooser gets `name`, questions
    // "_Yes", messages Enter. The menu stays open after a save and after
    // a failed load; it is then closed with its CANCEL.
    DiskOutcome RunMenu(char command, const std::string& name) {
        ClearShownDialogs();
        AnswerDiskDialogs(command == 's', name);
        FromNow(300).Key(static_cast<uint8_t>(command));
        try {
            DiskMenu();
        } catch (const pc::ScriptExhausted& e) {
            ADD_FAILURE() << "the menu waited for more: " << e.what();
        }
        return TakeDiskOutcome();
    }

    ScratchDir dir_{"kq"};
};

TEST_F(KinoraFileFaults, EveryFailedLoadSaysWhyAndLeavesTheOldAnimationAsItWas) {
    // The file to load: three frames; the animation open before: two.
    const AnimDef next = VariedFrames(3);
    Start(next);
    ASSERT_EQ(WriteAnimFile(Work("NEXT.ANI")), AnimFileError::None);
    const int faces = Header.FaceCount, frames = Header.FrameCount, coords = Header.CoordCount;
    // The work open before, never saved: frame 2 current with a point
    // moved (undoable), a selection, a play range, a rate of its own.
    auto open = [&] {
        Start(VariedFrames(2));
        MakeCurrentFrame(2);
        CurrentCoords[1] = Coord{-7, 7};
        Selected[4] = 1;
        PlayStart = 2;
        Header.Rate = 33;
        RefreshFrameInfo();
        DrawFramePreview(CurrentFrame);
    };
    open();
    const DocumentCopy before = CopyOfDocument();
    const SessionCopy session = CopyOfSession();
    const int preview = PixelsBelowMainWindow();
    const std::vector<std::string> fields = {PosField->text, RateField->text, StepsField->text};
    const uint32_t keptUsed = pc::HeapUsed(), keptBlocks = pc::HeapBlocks();
    ASSERT_EQ(fields, (std::vector<std::string>{"2", "33", "4"}));

    DiskOutcome clean;
    const std::vector<FailurePoint> points = FailurePoints(CleanRunLog([&] { clean = RunMenu('l', "NEXT.ANI"); }));
    CloseWindow(MainWindow);
    ASSERT_EQ(clean.dialogs, (std::vector<ShownDialog>{kPickFile, kSureQuestion}));
    ASSERT_TRUE(clean.loaded);
    ASSERT_EQ(clean.doc.frames.size(), 3u);
    EXPECT_EQ(clean.lastPath, Work("NEXT.ANI"));

    int reads = 0, searches = 0, fallbacks = 0;
    for (const FailurePoint& p : points) {
        SCOPED_TRACE(p.Name());
        open();
        p.Arm();
        const DiskOutcome out = RunMenu('l', "NEXT.ANI");
        std::vector<ShownDialog> expected;
        reads += p.record.op == pc::DosOp::Read;
        if (p.record.op == pc::DosOp::Search) {
            ++searches;
            // The listing came up short, which changes nothing; or the
            // directory could not be listed, the chooser said so and
            // showed the one above, where the name is not found.
            if (out.lastPath == clean.lastPath) {
                EXPECT_EQ(out.dialogs, clean.dialogs);
                EXPECT_EQ(out.doc, clean.doc);
                EXPECT_EQ(out.heapUsed, clean.heapUsed);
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
        // the frame, the picture and the figures, and not a byte more.
        EXPECT_TRUE(out.loaded);
        EXPECT_EQ(out.doc, before);
        EXPECT_EQ(out.session, session);
        EXPECT_EQ(out.heapUsed, keptUsed);
        EXPECT_EQ(out.heapBlocks, keptBlocks);
        EXPECT_EQ(PixelsBelowMainWindow(), preview);
        EXPECT_EQ((std::vector<std::string>{PosField->text, RateField->text, StepsField->text}), fields);
        CloseWindow(MainWindow);
    }
    // Every block and tag was read on its own, and the chooser searched.
    EXPECT_EQ(reads, 5 + 6 * frames);
    EXPECT_GT(searches, 2);
    EXPECT_EQ(fallbacks, 1);
}

// A file that fails after its header (the largest counts, then no face
// chunk) is read beside the open animation, which stays. Only when the two
// would not fit at once is the open one released first; the failure then
// leaves nothing loaded, in memory or on the screen.
TEST_F(KinoraFileFaults, ALoadWithoutRoomForBothReleasesTheOpenAnimationFirst) {
    AnimHeader header{};
    header.Version = 1;
    header.FrameCount = MaxFrames;
    header.FaceCount = MaxFaces;
    header.CoordCount = MaxCoords;
    Bytes big = {'K', 'I', 'N', 'O', '-', 'S', 'E', 'Q'};
    big.insert(big.end(), reinterpret_cast<const uint8_t*>(&header),
               reinterpret_cast<const uint8_t*>(&header) + sizeof header);
    const uint32_t estimate = LoadEstimate(MaxFrames, MaxFaces, MaxCoords);
    // A large open animation (200 frames of 600 points): what it holds
    // dwarfs the windows' backgrounds.
    const AnimDef open = ShapesAnim(std::vector<Shape>(30, Shape{std::vector<Coord>(20, Coord{1, 2})}), 200);
    Start(open);
    const uint32_t withOpen = pc::HeapUsed();
    FreeAnimation();
    const uint32_t emptyUsed = pc::HeapUsed(), emptyBlocks = pc::HeapBlocks();
    const uint32_t held = withOpen - emptyUsed;
    ASSERT_GT(held, 400000u);

    for (bool room : {true, false}) {
        SCOPED_TRACE(room ? "room for both" : "room for one");
        Start(open);
        WriteHost(HostWork("BIG.ANI"), big);
        const DocumentCopy before = CopyOfDocument();
        ClearShownDialogs();
        AnswerDiskDialogs(false, "BIG.ANI");
        auto answer = OnDialogShown();
        OnDialogShown() = [&](Window* w) {
            // While the chooser is up its background is taken too: half of
            // what the open animation holds is left short of the estimate.
            if (!room && w->title == "Pick an anim-file") pc::SetHeapBudget(pc::HeapUsed() + estimate - held / 2);
            answer(w);
        };
        FromNow(300).Key('l');
        DiskMenu();
        const DiskOutcome out = TakeDiskOutcome();
        pc::SetHeapBudget(pc::kDefaultHeapBudget);
        EXPECT_EQ(out.dialogs, (std::vector<ShownDialog>{kPickFile, kSureQuestion, Report(AnimFileError::NoFaceChunk)}));
        if (room) {
            EXPECT_TRUE(out.loaded);
            EXPECT_EQ(out.doc, before);
            EXPECT_EQ(out.heapUsed, withOpen);
        } else {
            EXPECT_FALSE(out.loaded);
            EXPECT_EQ(out.heapUsed, emptyUsed);
            EXPECT_EQ(out.heapBlocks, emptyBlocks);
            EXPECT_EQ(PixelsBelowMainWindow(), 0);
            EXPECT_EQ((std::vector<std::string>{PosField->text, RateField->text, StepsField->text}),
                      (std::vector<std::string>{"1", "18", "8"}));
            EXPECT_EQ(FrameBar->total, 1);
        }
        CloseWindow(MainWindow);
    }
}

TEST_F(KinoraFileFaults, EveryFailedSaveKeepsTheOldFileAndTheAnimation) {
    // The file saved over: another animation.
    Start(VariedFrames(1));
    ASSERT_EQ(WriteAnimFile(Work("OLD.ANI")), AnimFileError::None);
    const Bytes old = ReadHost(HostWork("OLD.ANI"));
    const AnimDef open = VariedFrames(3);
    ExpectEveryFailedSaveKeepsTheOldFile(dir_, old, [&] { Start(open); }, [&] {
        const DiskOutcome out = RunMenu('s', "OLD.ANI");
        CloseWindow(MainWindow);
        return out;
    });
}

}  // namespace
