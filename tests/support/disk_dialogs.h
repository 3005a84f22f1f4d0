// The dialogs of loading and saving as the dialog recorder keeps them, and
// a user who answers each of them to go on: the file chooser gets a name,
// every question "_Yes", every message Enter. A disk menu stays open after
// a save and after a failed load; this user then closes it with its
// "_CANCEL" (the hot key c).
//
// What such a run left is taken in one record, to compare with a clean
// run's or with what was there before.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/file_chooser.h"
#include "document/anim_format.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/vga.h"
#include "support/dialog_recorder.h"
#include "support/file_faults.h"
#include "support/paths.h"
#include "support/script.h"
#include "support/test_animation.h"

inline ShownDialog Report(const std::string& text) { return {"Information", text, {"_Continue"}}; }
inline ShownDialog Report(AnimFileError error) { return Report(AnimFileMessage(error)); }
inline const ShownDialog kPickFile{"Pick an anim-file", "", {" _OK ", " _CANCEL "}};
inline const ShownDialog kSaveFileAs{"Save file as", "", {" _OK ", " _CANCEL "}};
inline const ShownDialog kSureQuestion{"Request", "Sure?\nAll changes will be lost!", {"_Yes", "_No"}};
inline const ShownDialog kOverwriteQuestion{"Request", "File allready exists!\nShould I overwrite it?",
                                            {"_Yes", "Oh _no"}};
inline const ShownDialog kNoDirectory = Report("Cannot find directory!");

// Installs the user for one load or save from a disk menu. `menuKey`, when
// set, is pressed once the menu (a recorded dialog titled "Disk operation")
// is drawn.
inline void AnswerDiskDialogs(bool save, const std::string& name, char menuKey = 0) {
    OnDialogShown() = [save, name, menuKey](Window* w) {
        const ShownDialog& shown = ShownDialogs().back();
        if (w->title == "Disk operation") {
            if (menuKey != 0) FromNow(300).Key(static_cast<uint8_t>(menuKey));
        } else if (w->title == "Pick an anim-file" || w->title == "Save file as") {
            FromNow(100).Text(name).Key(13);
            // Long after the save and whatever it showed.
            if (save) FromNow(20000).Key('c');
        } else if (shown.title == "Request") {
            FromNow(100).Key('y');
        } else {
            FromNow(100).Key(13);
            if (!save && shown != kNoDirectory) FromNow(800).Key('c');
        }
    };
}

// Input still queued or unread means a dialog waited for something other
// than what this user gave; the run's record.
struct DiskOutcome {
    std::vector<ShownDialog> dialogs;
    bool loaded = false;
    DocumentCopy doc;
    SessionCopy session;
    uint32_t heapUsed = 0, heapBlocks = 0;
    std::string lastPath;  // the path the chooser gave
};
inline DiskOutcome TakeDiskOutcome() {
    ExpectAllInputUsed();
    OnDialogShown() = nullptr;
    DiskOutcome out;
    out.dialogs = ShownDialogs();
    out.loaded = AnimLoaded;
    out.doc = CopyOfDocument();
    out.session = CopyOfSession();
    out.heapUsed = pc::HeapUsed();
    out.heapBlocks = pc::HeapBlocks();
    out.lastPath = LastPath;
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    EXPECT_EQ(pc::IoResult(), 0);  // nothing left pending for the next caller
    return out;
}

// Non-zero pixels of the preview area below the programs' main window.
inline int PixelsBelowMainWindow() {
    int n = 0;
    for (int y = 92; y < 350; ++y)
        for (int x = 0; x < 640; ++x) n += pc::ScreenPixel(x, y) != 0;
    return n;
}

// What a load from a disk menu shows when the failure point `p` (an open,
// read or close of the file, counts as given) fails it. The animation that
// was open stays, whatever failed: the file is read whole before anything
// is replaced. False for any other operation, whose outcome the caller
// judges.
inline bool ExpectedLoadFailure(const FailurePoint& p, int faces, int frames, int coords,
                                std::vector<ShownDialog>& dialogs) {
    switch (p.record.op) {
    case pc::DosOp::Open:
        dialogs = {kPickFile, Report(AnimFileError::NotFound)};
        return true;
    case pc::DosOp::Read:
        // A file that does not even start like one is refused before the
        // question.
        dialogs = p.record.position == 0
                      ? std::vector<ShownDialog>{kPickFile, Report(AnimFileError::NotAnimation)}
                      : std::vector<ShownDialog>{kPickFile, kSureQuestion,
                                                 Report(ReadFailureError(p.record.position, faces, frames, coords))};
        return true;
    case pc::DosOp::Close:
        dialogs = {kPickFile, kSureQuestion, Report(AnimFileError::IoError)};
        return true;
    default: return false;
    }
}

// A load whose directory search failed: the chooser said so and listed the
// directory above, where the name is not found; the open animation stays.
inline const std::vector<ShownDialog> kLoadFromDirectoryAbove = {kNoDirectory, kPickFile,
                                                                 Report(AnimFileError::NotFound)};

// What a save over an existing file shows when an operation other than a
// directory search fails it: the lookup before the overwrite question
// fails before anything is asked.
inline std::vector<ShownDialog> ExpectedSaveFailure(const FailurePoint& p) {
    const ShownDialog failed = Report(AnimFileError::SaveFailed);
    if (p.record.op == pc::DosOp::Attr && p.n == 1) return {kSaveFileAs, failed};
    return {kSaveFileAs, kOverwriteQuestion, failed};
}

// The save table both disk menus share. `dir` holds WORK, where the
// program runs; `start` brings the program up with the animation to save
// and its main window; `save` saves it from the disk menu as OLD.ANI, over
// a file of the bytes `old`, and closes the main window. A clean save gives
// the failure points; each is then run on its own over a fresh copy of
// `old`. A failed save, and a save that went to the directory above
// because WORK could not be listed, change nothing of the document; the old
// file stays byte for byte unless the save went through to it; no
// temporary file is left.
inline void ExpectEveryFailedSaveKeepsTheOldFile(const ScratchDir& dir, const std::vector<uint8_t>& old,
                                                 const std::function<void()>& start,
                                                 const std::function<DiskOutcome()>& save) {
    const std::string target = dir.Host("WORK/OLD.ANI");
    WriteHost(target, old);
    start();
    const DocumentCopy before = CopyOfDocument();
    const uint32_t used = pc::HeapUsed(), blocks = pc::HeapBlocks();

    DiskOutcome clean;
    const std::vector<FailurePoint> points = FailurePoints(CleanRunLog([&] { clean = save(); }));
    const std::vector<uint8_t> saved = ReadHost(target);
    ASSERT_EQ(clean.dialogs, (std::vector<ShownDialog>{kSaveFileAs, kOverwriteQuestion}));
    ASSERT_EQ(clean.doc, before);
    ASSERT_NE(saved, old);

    int writes = 0, fallbacks = 0;
    for (const FailurePoint& p : points) {
        SCOPED_TRACE(p.Name());
        std::filesystem::remove_all(dir.Host());
        dir.Dir("WORK");
        WriteHost(target, old);
        start();
        p.Arm();
        const DiskOutcome out = save();
        EXPECT_TRUE(out.loaded);
        EXPECT_EQ(out.doc, before);
        EXPECT_EQ(out.heapUsed, used);
        EXPECT_EQ(out.heapBlocks, blocks);
        EXPECT_EQ(TemporaryFilesUnder(dir.Host()), std::vector<std::string>{});
        if (p.record.op == pc::DosOp::Search) {
            if (out.lastPath == clean.lastPath) {
                // The listing came up short, which changes nothing.
                EXPECT_EQ(out.dialogs, clean.dialogs);
                EXPECT_EQ(ReadHost(target), saved);
            } else {
                // Listed one directory up: saved there, nothing to ask.
                ++fallbacks;
                EXPECT_EQ(out.lastPath, dir.Dos("OLD.ANI"));
                EXPECT_EQ(out.dialogs, (std::vector<ShownDialog>{kNoDirectory, kSaveFileAs}));
                EXPECT_EQ(ReadHost(dir.Host("OLD.ANI")), saved);
                EXPECT_EQ(ReadHost(target), old);
            }
            continue;
        }
        writes += p.record.op == pc::DosOp::Write && !p.deviceFull;
        EXPECT_EQ(out.dialogs, ExpectedSaveFailure(p));
        EXPECT_EQ(ReadHost(target), old);
    }
    EXPECT_GT(writes, 3);
    EXPECT_EQ(fallbacks, 1);
}
