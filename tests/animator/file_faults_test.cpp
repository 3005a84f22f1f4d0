// kinora's disk menu under every disk failure that loading or saving can
// meet: the failure points come from a clean run of the same command, and
// each one is run on its own. A failed load says what went wrong and
// leaves either the animation that was open (the file could not be opened
// or is no animation file) or an empty document, with nothing of it left
// allocated and nothing of it left on the screen; a failed save says so
// and leaves the old file byte for byte, the animation loaded and
// unchanged, and no temporary file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/file_chooser.h"
#include "document/anim_format.h"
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

TEST_F(KinoraFileFaults, EveryFailedLoadSaysWhyAndLeavesTheOldAnimationOrNothing) {
    // The file to load: three frames; the animation open before: two.
    const AnimDef next = VariedFrames(3);
    const AnimDef open = VariedFrames(2);
    Start(next);
    ASSERT_EQ(WriteAnimFile(Work("NEXT.ANI")), AnimFileError::None);
    const int faces = Header.FaceCount, frames = Header.FrameCount, coords = Header.CoordCount;
    // What stays when the document is emptied, and when it is kept.
    Start(open);
    const DocumentCopy before = CopyOfDocument();
    const uint32_t keptUsed = pc::HeapUsed(), keptBlocks = pc::HeapBlocks();
    FreeAnimation();
    const uint32_t emptyUsed = pc::HeapUsed(), emptyBlocks = pc::HeapBlocks();

    DiskOutcome clean;
    Start(open);
    const std::vector<FailurePoint> points = FailurePoints(CleanRunLog([&] { clean = RunMenu('l', "NEXT.ANI"); }));
    CloseWindow(MainWindow);
    ASSERT_EQ(clean.dialogs, (std::vector<ShownDialog>{kPickFile, kSureQuestion}));
    ASSERT_TRUE(clean.loaded);
    ASSERT_EQ(clean.doc.frames.size(), 3u);
    EXPECT_EQ(clean.lastPath, Work("NEXT.ANI"));

    int reads = 0, searches = 0, fallbacks = 0;
    for (const FailurePoint& p : points) {
        SCOPED_TRACE(p.Name());
        Start(open);
        p.Arm();
        const DiskOutcome out = RunMenu('l', "NEXT.ANI");
        std::vector<ShownDialog> expected;
        bool kept = false;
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
            kept = true;
        } else if (!ExpectedLoadFailure(p, faces, frames, coords, expected, kept)) {
            ADD_FAILURE() << "a load carried out " << p.Name();
            continue;
        }
        EXPECT_EQ(out.dialogs, expected);
        EXPECT_EQ(out.loaded, kept);
        if (kept) {
            EXPECT_EQ(out.doc, before);
            EXPECT_EQ(out.heapUsed, keptUsed);
            EXPECT_EQ(out.heapBlocks, keptBlocks);
        } else {
            // Nothing of the old animation or of the file is left: not in
            // memory, not on the screen, not in the frame fields.
            EXPECT_EQ(out.heapUsed, emptyUsed);
            EXPECT_EQ(out.heapBlocks, emptyBlocks);
            EXPECT_EQ(PixelsBelowMainWindow(), 0);
            EXPECT_EQ(PosField->text, "1");
            EXPECT_EQ(RateField->text, "18");
            EXPECT_EQ(StepsField->text, "8");
            EXPECT_EQ(FrameBar->total, 1);
        }
        CloseWindow(MainWindow);
    }
    // Every block and tag was read on its own, and the chooser searched.
    EXPECT_EQ(reads, 5 + 6 * frames);
    EXPECT_GT(searches, 2);
    EXPECT_EQ(fallbacks, 1);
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
