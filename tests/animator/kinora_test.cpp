// kinora end to end: its main window, disk menu, navigation, play range,
// rate and steps, and the frame operations, driven through the real loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "animator/animator_shell.h"
#include "animator/frame_ops.h"
#include "dialogs/message_box.h"
#include "dialogs/file_chooser.h"
#include "document_ui/anim_file.h"
#include "gui/control_names.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "replay/playback.h"
#include "kinora_fixture.h"
#include "support/paths.h"

namespace {

TEST_F(KinoraTest, NothingLoadedDisablesTheCommandsThatNeedAnAnimation) {
    OpenMainWindow();
    // 2 + 636 passes the right margin, so the window moves left to x 1.
    EXPECT_EQ(MainWindow->x, 1);
    EXPECT_EQ(MainWindow->title, "Kinora V0.9");
    using M = MainControl;
    // Labels never take input; the frame label is one.
    const std::vector<M> off = {M::Play, M::Add, M::Delete, M::Copy, M::Start, M::End, M::FrameLabel};
    for (int id = int(M::Quit); id <= int(M::NextFrame); ++id) {
        Control* c = NamedControl(MainWindow, M(id));
        ASSERT_NE(c, nullptr) << id;
        const bool disabled = std::find(off.begin(), off.end(), M(id)) != off.end();
        EXPECT_EQ(c->enabled, disabled ? 0 : 1) << id;
    }
    EXPECT_EQ(NamedControl(MainWindow, M::Pos)->text, "1");
    EXPECT_EQ(NamedControl(MainWindow, M::Rate)->text, "18");
    EXPECT_EQ(NamedControl(MainWindow, M::Steps)->text, "8");
    EXPECT_EQ(FrameBar->total, 1);
    EXPECT_EQ(FrameBar->position, 0);
    EXPECT_EQ(FrameBar->vertical, 0);
    pc::SaveScreenPng(OutputPath("kinora_empty.png"));
    CloseWindow(MainWindow);
}

// Every way to another frame, through the main loop: the frame that
// becomes current is the right node, with its own points in use, its
// snapshot taken, and the window showing its number.
TEST_F(KinoraTest, NavigationMakesTheFrameAndItsPointsCurrent) {
    using namespace pc;
    const Spot up = MainSpot(MainControl::PrevFrame, 9, 8);
    const Spot down = MainSpot(MainControl::NextFrame, 9, 8);
    const Spot barLeft = MainSpot(MainControl::FrameBar, 5, 7);
    const Spot barRight = MainSpot(MainControl::FrameBar, Width(MainControl::FrameBar) - 5, 7);
    const Spot pos = MainSpot(MainControl::Pos, Width(MainControl::Pos) - 5, 6);
    // The thumb of a bar of 10 frames on frame 2, and 180 pixels to its
    // right: 180 x 10 / 598 pixels of track is three frames on.
    LoadTestAnimation(VariedFrames(10));
    MakeCurrentFrame(2);
    OpenMainWindow();
    const Spot thumb{int16_t(MainWindow->x + FrameBar->x + FrameBar->thumbOffset + 4 + FrameBar->thumbLength / 2),
                     int16_t(MainWindow->y + FrameBar->y + 7)};
    CloseWindow(MainWindow);
    const Spot thumbMoved{int16_t(thumb.x + 180), thumb.y};
    auto typed = [&](const std::string& digits) {
        std::vector<Step> steps = {C(pos), K(8), K(8), K(8)};
        for (char ch : digits) steps.push_back(K(uint8_t(ch)));
        steps.push_back(K(13));
        return steps;
    };

    struct Case {
        const char* name;
        int frames, start;
        std::vector<Step> steps;
        int expected;
    };
    const std::vector<Case> cases = {
        {"Page Up on frame 10", 20, 10, {X(kScanPageUp)}, 1},
        {"Page Up on frame 7", 20, 7, {X(kScanPageUp)}, 1},
        {"Page Up on frame 15", 20, 15, {X(kScanPageUp)}, 5},
        {"Page Down on frame 495 of 500", 500, 495, {X(kScanPageDown)}, 500},
        {"Page Down on frame 489 of 500", 500, 489, {X(kScanPageDown)}, 499},
        {"Page Down twice from 100", 500, 100, {X(kScanPageDown), X(kScanPageDown)}, 120},
        {"Home", 10, 6, {X(kScanHome)}, 1},
        {"End", 10, 6, {X(kScanEnd)}, 10},
        {"cursor up", 10, 6, {X(kScanUp)}, 1},
        {"cursor down", 10, 6, {X(kScanDown)}, 10},
        {"cursor left", 10, 3, {X(kScanLeft)}, 2},
        {"cursor right", 10, 3, {X(kScanRight)}, 4},
        {"shift + cursor right", 10, 3, {S(kShiftLeft), X(kScanRight), S(0)}, 10},
        {"shift + cursor left", 10, 3, {S(kShiftRight), X(kScanLeft), S(0)}, 1},
        {"up, minus and cursor left on frame 1", 10, 1, {X(kScanUp), K('-'), X(kScanLeft)}, 1},
        {"plus and cursor down on the last frame", 10, 10, {K('+'), X(kScanDown)}, 10},
        {"plus, plus, minus", 10, 3, {K('+'), K('+'), K('-')}, 4},
        {"up arrow button", 10, 3, {C(up)}, 2},
        {"up arrow button on frame 1", 10, 1, {C(up)}, 1},
        {"down arrow button", 10, 3, {C(down), C(down)}, 5},
        {"down arrow button on the last frame", 10, 10, {C(down)}, 10},
        {"frame bar right of the thumb", 10, 3, {C(barRight)}, 4},
        {"frame bar left of the thumb", 10, 3, {C(barLeft)}, 2},
        {"frame bar thumb dragged", 10, 2, {D(thumb, thumbMoved)}, 5},
        {"Enter in Pos with 7", 10, 3, typed("7"), 7},
        {"Enter in Pos with 0", 10, 3, typed("0"), 1},
        {"Enter in Pos with 99", 10, 3, typed("99"), 10},
        {"Enter in Pos with the current number", 10, 3, typed("3"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        OpenEditingScreen();
        const AnimDef def = VariedFrames(c.frames);
        LoadTestAnimation(def);
        MakeCurrentFrame(c.start);
        struct Shown {
            int no = -1;
            FrameCopy frame, undo;
            bool node = false, pointsInUse = false;
            std::string posText;
            int barPosition = -1;
        } shown;
        OnDialogShown() = [&](Window*) {
            shown.no = CurrentFrameNo;
            shown.frame = CopyOfFrame(CurrentFrame);
            shown.undo = shown.frame;
            shown.undo.coords.assign(UndoCoords, UndoCoords + Header.CoordCount);
            shown.node = CurrentFrame == FrameAt(CurrentFrameNo);
            shown.pointsInUse = CurrentCoords == CurrentFrame->Coords;
            shown.posText = PosField->text;
            shown.barPosition = FrameBar->position;
        };
        RunSteps(c.steps);
        EXPECT_EQ(ShownDialogs(), std::vector<ShownDialog>{kQuitQuestion});
        EXPECT_EQ(shown.no, c.expected);
        EXPECT_TRUE(shown.node);
        EXPECT_TRUE(shown.pointsInUse);
        EXPECT_EQ(shown.frame, CopyOfFrame(def, c.expected));
        EXPECT_EQ(shown.undo, CopyOfFrame(def, c.expected)) << "the snapshot of the new frame";
        EXPECT_EQ(shown.posText, std::to_string(c.expected));
        EXPECT_EQ(shown.barPosition, c.expected - 1);
    }
}

TEST_F(KinoraTest, RateAndStepsFieldsAreClampedAndShown) {
    Frames(3);
    struct Case {
        Spot end;  // the right end of the field
        int typed;
        const char* rateText;
        const char* stepsText;
        int rate, steps;
    };
    const Spot rate = MainSpot(MainControl::Rate, Width(MainControl::Rate) - 5, 6);
    const Spot steps = MainSpot(MainControl::Steps, Width(MainControl::Steps) - 5, 6);
    const std::vector<Case> cases = {
        {rate, 0, "1", "8", 1, 8},    {rate, 99, "70", "8", 70, 8},       {rate, 35, "35", "8", 35, 8},
        {steps, 0, "35", "1", 35, 1}, {steps, 250, "35", "250", 35, 250},
    };
    struct Shown {
        std::string rateText, stepsText;
        int rate, steps;
    };
    static std::vector<Shown> shown;
    shown.clear();
    OnDialogShown() = [](Window*) {
        shown.push_back({RateField->text, StepsField->text, Header.Rate, CurrentFrame->Steps});
    };
    int64_t t = 300;
    for (const Case& c : cases) {
        // Click at the right end of the field, erase, type, Enter; then
        // ask to quit and say no, which records what the window shows.
        // Every key event empties the keyboard, so keys come one by one.
        pc::Input().At(t).Click(c.end.x, c.end.y);
        for (int i = 0; i < 4; ++i) pc::Input().After(30).Key(8);
        for (char ch : std::to_string(c.typed)) pc::Input().After(30).Key(static_cast<uint8_t>(ch));
        pc::Input().After(30).Key(13);
        pc::Input().After(300).Key(27).After(300).Key('n');
        t += 1500;
    }
    RunUntilQuit(t);
    ASSERT_EQ(shown.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].rateText, cases[i].rateText);
        EXPECT_EQ(shown[i].stepsText, cases[i].stepsText);
        EXPECT_EQ(shown[i].rate, cases[i].rate);
        EXPECT_EQ(shown[i].steps, cases[i].steps);
    }
}

// START and END through their boxes: START above END moves END up to it,
// and the END box then takes nothing below START (a number below is
// refused and the box stays open for the next).
TEST_F(KinoraTest, StartAndEndKeepTheRangeInOrder) {
    struct Case {
        const char* name;
        int end;                        // PlayEnd before
        std::string start;              // typed into the START box
        std::vector<std::string> ends;  // typed into the END box, each with Enter
        int startShown, endShown;       // PlayStart and PlayEnd when the END box opens
        int startAfter, endAfter;
    };
    const std::vector<Case> cases = {
        {"START 8 with END 5", 5, "8", {"7", "9"}, 8, 8, 8, 9},
        {"START 3 with END 5", 5, "3", {"2", "4"}, 3, 5, 3, 4},
        {"START and END at the last frame", 10, "10", {"9", "10"}, 10, 10, 10, 10},
    };
    const Spot start = MainSpot(MainControl::Start, 10, 6);
    const Spot end = MainSpot(MainControl::End, 10, 6);
    const ShownDialog startBox{"Enter number", "Enter anim start pos", {" _Ok ", "_Cancel"}};
    const ShownDialog endBox{"Enter number", "Enter anim end pos", {" _Ok ", "_Cancel"}};
    // The boxes open with their field being edited, the cursor after the
    // number shown.
    auto type = [](std::vector<Step>& steps, const std::string& digits) {
        for (int i = 0; i < 3; ++i) steps.push_back(K(8));
        for (char ch : digits) steps.push_back(K(uint8_t(ch)));
        steps.push_back(K(13));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        OpenEditingScreen();
        LoadTestAnimation(VariedFrames(10));
        PlayEnd = int16_t(c.end);
        struct Shown {
            int start, end;
            std::string field;
        };
        std::vector<Shown> shown;
        OnDialogShown() = [&](Window* w) {
            const Control* field = NamedControl(w, EntryControl::Field);
            shown.push_back({PlayStart, PlayEnd, field ? field->text : ""});
        };
        std::vector<Step> steps = {C(start)};
        type(steps, c.start);
        steps.push_back(C(end));
        for (const std::string& e : c.ends) type(steps, e);
        RunSteps(steps, 150);
        EXPECT_EQ(ShownDialogs(), (std::vector<ShownDialog>{startBox, endBox, kQuitQuestion}));
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].field, "1") << "START opens with PlayStart";
        EXPECT_EQ(shown[1].start, c.startShown);
        EXPECT_EQ(shown[1].end, c.endShown);
        EXPECT_EQ(shown[1].field, std::to_string(c.endShown)) << "END opens with PlayEnd";
        EXPECT_EQ(shown[2].start, c.startAfter);
        EXPECT_EQ(shown[2].end, c.endAfter);
    }
}

// ADD through the main loop on frames that differ in Steps, visibility,
// depth and points: the new frame is a copy of the current one (or its
// midpoint with the next) placed after it; PlayEnd follows when it is at
// or after the current frame.
TEST_F(KinoraTest, AddFrameCopiesOrMorphsAfterTheCurrentFrame) {
    const ShownDialog morph{"Request", "Shall I morph to next animation?", {"_Yes", "_No"}};
    struct Case {
        const char* name;
        int current, playEnd;
        std::vector<Step> steps;
        bool asked;
        std::vector<int> frames;  // the frames afterwards, by their number before
        bool morphed;             // the new frame (after `current`) is the midpoint
        int playEndAfter;
    };
    const std::vector<Case> cases = {
        {"PlayEnd below the current frame", 3, 2, {K('a'), K('n')}, true, {1, 2, 3, 3, 4, 5}, false, 2},
        {"PlayEnd at the current frame", 3, 3, {K('a'), K('n')}, true, {1, 2, 3, 3, 4, 5}, false, 4},
        {"PlayEnd above the current frame", 3, 5, {K('a'), K('n')}, true, {1, 2, 3, 3, 4, 5}, false, 6},
        {"morphed", 3, 5, {K('a'), K('y')}, true, {1, 2, 3, 3, 4, 5}, true, 6},
        {"on the last frame, without a question", 5, 5, {K('a')}, false, {1, 2, 3, 4, 5, 5}, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        OpenEditingScreen();
        const AnimDef def = VariedFrames(5);
        LoadTestAnimation(def);
        MakeCurrentFrame(c.current);
        FrameNode* const current = CurrentFrame;
        PlayStart = 2;
        PlayEnd = int16_t(c.playEnd);
        DocumentCopy after;
        int no = -1, start = -1, end = -1;
        bool same = false;
        std::string stepsText;
        OnDialogShown() = [&](Window*) {
            after = CopyOfDocument();
            no = CurrentFrameNo;
            same = CurrentFrame == current;
            start = PlayStart;
            end = PlayEnd;
            stepsText = StepsField->text;
        };
        RunSteps(c.steps);
        std::vector<ShownDialog> dialogs;
        if (c.asked) dialogs.push_back(morph);
        dialogs.push_back(kQuitQuestion);
        EXPECT_EQ(ShownDialogs(), dialogs);
        std::vector<FrameCopy> expected;
        for (int k : c.frames) expected.push_back(CopyOfFrame(def, k));
        if (c.morphed) {
            // Point 1 lies at (3, -3) in frame 3 and (4, -4) in frame 4; point
            // 4 at (-17, -23) and (-16, -24): midpoints truncated toward zero.
            FrameCopy& mid = expected[size_t(c.current)];
            mid.coords = {{3, -3}, {12, -3}, {3, 5}, {-16, -23}, {-6, -23}, {-6, -13}, {-16, -13}};
        }
        EXPECT_EQ(after.frames, expected);
        EXPECT_EQ(no, c.current);
        EXPECT_TRUE(same) << "the current frame stays the same node";
        EXPECT_EQ(start, 2);
        EXPECT_EQ(end, c.playEndAfter);
        EXPECT_EQ(stepsText, std::to_string(2 * c.current));
    }
}

// The midpoint of the two frames' points, truncated toward zero.
TEST_F(KinoraTest, MorphingTakesTheMidpointTruncatedTowardZero) {
    Frames(2);
    OpenMainWindow();
    FirstFrame->Coords[0] = {10, 3};
    FirstFrame->Next->Coords[0] = {-3, 8};
    FirstFrame->Coords[1] = {-3, -4};
    FirstFrame->Next->Coords[1] = {-4, -4};
    pc::Input().At(100).Key('y');
    ShowFrameOpResult(AddFrame(MainWindow));
    const FrameNode* mid = FirstFrame->Next;
    EXPECT_EQ(int(mid->Coords[0].X), 3);
    EXPECT_EQ(int(mid->Coords[0].Y), 5);
    EXPECT_EQ(int(mid->Coords[1].X), -3);
    EXPECT_EQ(int(mid->Coords[1].Y), -4);
    EXPECT_EQ(pc::PendingInput(), 0);
    CloseWindow(MainWindow);
}

// Every refusal of the frame operations and the ASCII stub, through the
// main loop: the words shown, and nothing changed.
TEST_F(KinoraTest, RefusalsSayWhyAndChangeNothing) {
    const std::string lowMemory = "ERROR: Low on memory...\nPlease save animation and close program!";
    const Spot disk = MainSpot(MainControl::Disk, 10, 6);
    struct Case {
        const char* name;
        int frames;
        bool tightMemory;  // free memory one byte short of what ADD needs
        std::vector<Step> steps;
        ShownDialog refusal;
    };
    const std::vector<Case> cases = {
        {"ADD at 500 frames",
         500,
         false,
         {K('a'), K(13)},
         {"Information", "ERROR:\nCannot handle more frames", {"_Sorry man"}}},
        {"ADD with too little memory", 2, true, {K('a'), K(13)}, {"Information", lowMemory, {" _Damn "}}},
        {"DELETE the only frame",
         1,
         false,
         {K('d'), K(13)},
         {"Information", "You cannot delete this, your only, frame!", {"_Continue"}}},
        {"COPY with only one frame",
         1,
         false,
         {K('c'), K(13)},
         {"Information", "You have only got one frame!", {"_Continue"}}},
        // The menu stays open: Esc closes it afterwards.
        {"SAVE ANIM ASCII",
         2,
         false,
         {C(disk), K('a'), K(13), K(27)},
         {"Information", "Not implemented yet!", {"_Damn"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        OpenEditingScreen();
        LoadTestAnimation(VariedFrames(c.frames));
        MakeCurrentFrame(c.frames);
        const DocumentCopy before = CopyOfDocument();
        if (c.tightMemory) {
            // What ADD compares with its estimate is the memory left once
            // its refusal is on the screen.
            const uint32_t need = 4 * Header.CoordCount + 18 + 3 * Header.FaceCount + 10000;
            pc::SetHeapBudget(pc::HeapUsed() + need + MessageBoxMemory(lowMemory) - 1);
        }
        DocumentCopy atQuit;
        OnDialogShown() = [&](Window*) { atQuit = CopyOfDocument(); };
        RunSteps(c.steps);
        EXPECT_EQ(ShownDialogs(), (std::vector<ShownDialog>{c.refusal, kQuitQuestion}));
        EXPECT_EQ(atQuit, before);
    }
}

// With one byte more than the refusal needs, ADD adds.
TEST_F(KinoraTest, AddFrameWithJustEnoughMemory) {
    const std::string lowMemory = "ERROR: Low on memory...\nPlease save animation and close program!";
    LoadTestAnimation(VariedFrames(2));
    MakeCurrentFrame(2);
    const uint32_t need = 4 * Header.CoordCount + 18 + 3 * Header.FaceCount + 10000;
    pc::SetHeapBudget(pc::HeapUsed() + need + MessageBoxMemory(lowMemory));
    RunSteps({K('a')});
    EXPECT_EQ(ShownDialogs(), std::vector<ShownDialog>{kQuitQuestion});
    EXPECT_EQ(seen.frameCount, 3);
}

// DELETE on frames that differ in all they hold: the right frame goes,
// the list stays linked both ways, the range stays within the frames.
TEST_F(KinoraTest, DeleteFrameUnlinksAndClampsThePlayRange) {
    struct Case {
        const char* name;
        int frames, current;
        int playStart, playEnd;
        std::vector<int> left;  // the frames afterwards, by their number before
        int expectNo;           // current number afterwards
        int expectStart, expectEnd;
    };
    const std::vector<Case> cases = {
        {"first of three", 3, 1, 1, 3, {2, 3}, 1, 1, 2},
        {"last of three", 3, 3, 1, 3, {1, 2}, 2, 1, 2},
        {"middle of four", 4, 2, 1, 4, {1, 3, 4}, 2, 1, 3},
        {"range at the end", 4, 2, 4, 4, {1, 3, 4}, 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnimDef def = VariedFrames(c.frames);
        LoadTestAnimation(def);
        OpenMainWindow();
        MakeCurrentFrame(c.current);
        PlayStart = static_cast<int16_t>(c.playStart);
        PlayEnd = static_cast<int16_t>(c.playEnd);
        const uint32_t before = pc::HeapUsed();
        ClearShownDialogs();
        pc::Input().After(200).Key('y');
        ShowFrameOpResult(DeleteFrame(MainWindow));
        EXPECT_EQ(
            ShownDialogs(),
            (std::vector<ShownDialog>{{"Request", "Are you sure you wish\nto delete this frame?", {"_Yes", "_No"}}}));
        std::vector<FrameCopy> expected;
        for (int k : c.left) expected.push_back(CopyOfFrame(def, k));
        EXPECT_EQ(CopyOfDocument().frames, expected);
        std::vector<FrameCopy> backwards;
        for (const FrameNode* n = FrameAt(Header.FrameCount); n != nullptr; n = n->Prev)
            backwards.insert(backwards.begin(), CopyOfFrame(n));
        EXPECT_EQ(backwards, expected) << "linked back to front as well";
        EXPECT_EQ(int(Header.FrameCount), c.frames - 1);
        EXPECT_EQ(CurrentFrameNo, c.expectNo);
        EXPECT_EQ(CurrentFrame, FrameAt(c.expectNo));
        EXPECT_EQ(CurrentCoords, CurrentFrame->Coords);
        EXPECT_EQ(FirstFrame->Prev, nullptr);
        EXPECT_EQ(PlayStart, c.expectStart);
        EXPECT_EQ(PlayEnd, c.expectEnd);
        EXPECT_EQ(before - pc::HeapUsed(), 18u + 3 * 3 + 4 * 7);
        CloseWindow(MainWindow);
    }
    // "_No" keeps the frame.
    LoadTestAnimation(VariedFrames(3));
    OpenMainWindow();
    pc::Input().After(200).Key('n');
    ShowFrameOpResult(DeleteFrame(MainWindow));
    EXPECT_EQ(int(Header.FrameCount), 3);
    EXPECT_EQ(pc::PendingInput(), 0);
    CloseWindow(MainWindow);
}

// COPY takes the other frame's points and nothing else, keeping the points
// it replaces as the undo state.
TEST_F(KinoraTest, CopyFromFrameTakesPointsOnly) {
    const AnimDef def = VariedFrames(4);
    LoadTestAnimation(def);
    OpenMainWindow();
    MakeCurrentFrame(4);
    // An edit made in the editor before the copy: the copy replaces the
    // undo copy with the points it overwrites, so that undo takes back the
    // copy rather than jump over it to the edit's own undo state.
    CurrentFrame->Coords[0].X = 50;
    const FrameCopy beforeCopy{0, {}, std::vector<Coord>(CurrentFrame->Coords, CurrentFrame->Coords + Header.CoordCount)};
    // Type 1 into the number box and accept.
    pc::Input().At(200).Key(8).After(30).Text("1").After(30).Key(13);
    ShowFrameOpResult(CopyFromFrame(MainWindow));
    FrameCopy expected = CopyOfFrame(def, 4);
    expected.coords = CopyOfFrame(def, 1).coords;
    EXPECT_EQ(CopyOfFrame(CurrentFrame), expected);
    EXPECT_EQ((FrameCopy{0, {}, std::vector<Coord>(UndoCoords, UndoCoords + Header.CoordCount)}), beforeCopy)
        << "the undo copy holds the points the copy replaced";
    EXPECT_EQ(ShownDialogs(), (std::vector<ShownDialog>{{"Enter number", "Copy from frame...", {" _Ok ", "_Cancel"}}}));
    EXPECT_EQ(pc::PendingInput(), 0);

    // Its own number changes nothing.
    MakeCurrentFrame(2);
    pc::Input().After(300).Key(13);
    ShowFrameOpResult(CopyFromFrame(MainWindow));
    EXPECT_EQ(CopyOfFrame(CurrentFrame), CopyOfFrame(def, 2));
    EXPECT_EQ(pc::PendingInput(), 0);
    CloseWindow(MainWindow);
}

// kinora from start to end as a user runs it: load, go to the next frame,
// add a copy of it, save under a new name, play, quit. The saved file
// holds what the document held when it was saved.
TEST_F(KinoraTest, LoadNavigateAddSavePlayAndQuitLikeAUser) {
    const ScratchDir dir("ks");  // fits the chooser's directory field
    ASSERT_EQ(pc::DosChangeDir(dir.Dos()), 0);
    const AnimDef def = VariedFrames(3);
    LoadTestAnimation(def);
    SaveAnimation(nullptr, dir.Dos("WALK.ANI"));
    FreeAnimation();
    const Spot disk = MainSpot(MainControl::Disk, 10, 6);
    CloseScreen();
    DocumentCopy saved;
    OnDialogShown() = [&](Window* w) {
        if (w->title == "Save file as") saved = CopyOfDocument();
    };

    // DISK, LOAD ANIM, type the name, Enter.
    pc::Input().At(300).Click(disk.x, disk.y);
    pc::Input().After(400).Key('l');
    pc::Input().After(400).Text("WALK.ANI").Key(13);
    // Next frame, ADD without morphing.
    pc::Input().After(400).Key('+');
    pc::Input().After(300).Key('a').After(300).Key('n');
    // DISK, SAVE ANIM as OUT, close the menu.
    pc::Input().After(400).Click(disk.x, disk.y);
    pc::Input().After(400).Key('s').After(400);
    for (int i = 0; i < 12; ++i) pc::Input().After(20).Key(8);
    pc::Input().After(20).Text("OUT").Key(13).After(400).Key(27);
    // PLAY for two seconds, then quit.
    pc::Input().After(400).Key('p').After(2000).Key(' ');
    pc::Input().After(1000).Key(27).After(300).Key('y');
    pc::ClearTextOutput();
    EXPECT_EQ(KinoraMain(), 0);
    EXPECT_EQ(pc::PendingInput(), 0);
    const std::string out = pc::TextOutput();
    EXPECT_NE(out.find("KINORA V0.9"), std::string::npos);
    EXPECT_NE(out.find("Please read the documentation for optimal use of this program."), std::string::npos);
    EXPECT_FALSE(AnimLoaded);
    EXPECT_EQ(pc::HeapUsed(), 0u);

    // What was saved: the three frames with a copy of frame 2 after it.
    ASSERT_EQ(saved.frames.size(), 4u);
    EXPECT_EQ(saved.frames, (std::vector<FrameCopy>{CopyOfFrame(def, 1), CopyOfFrame(def, 2), CopyOfFrame(def, 2),
                                                    CopyOfFrame(def, 3)}));
    bool done = false, changed = false;
    LoadAnimation(nullptr, dir.Dos("OUT.ANI"), done, changed);
    ASSERT_TRUE(done);
    EXPECT_EQ(CopyOfDocument(), saved);
}

TEST_F(KinoraTest, StartUpChecksEndTheProgram) {
    CloseScreen();
    pc::HeadlessOptions old;
    old.cpuClass = 1;
    StartFresh(old);
    try {
        KinoraMain();
        FAIL() << "the program went on";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_NE(pc::TextOutput().find("ERROR: You need at least a '386!"), std::string::npos);
}

}  // namespace
