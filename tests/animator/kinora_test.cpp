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
#include "document/ui/anim_file.h"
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

TEST_F(KinoraTest, KeysMoveBetweenFrames) {
    struct Case {
        const char* name;
        int frames, start;
        std::vector<std::pair<uint8_t, uint8_t>> keys;  // (char, scan); char 0 = extended
        uint8_t shift;
        int expected;
    };
    const std::vector<Case> cases = {
        {"up on frame 1", 10, 1, {{0, pc::kScanUp}}, 0, 1},
        {"minus on frame 1", 10, 1, {{'-', 0}}, 0, 1},
        {"left on frame 1", 10, 1, {{0, pc::kScanLeft}}, 0, 1},
        {"plus on the last frame", 10, 10, {{'+', 0}}, 0, 10},
        {"down on the last frame", 10, 10, {{0, pc::kScanDown}}, 0, 10},
        {"Home", 10, 6, {{0, pc::kScanHome}}, 0, 1},
        {"End", 10, 6, {{0, pc::kScanEnd}}, 0, 10},
        {"Page Up on frame 7", 500, 7, {{0, pc::kScanPageUp}}, 0, 1},
        {"Page Down on frame 495 of 500", 500, 495, {{0, pc::kScanPageDown}}, 0, 500},
        {"Page Down twice from 100", 500, 100, {{0, pc::kScanPageDown}, {0, pc::kScanPageDown}}, 0, 120},
        {"right alone", 10, 3, {{0, pc::kScanRight}}, 0, 4},
        {"shift + right", 10, 3, {{0, pc::kScanRight}}, pc::kShiftLeft, 10},
        {"shift + left", 10, 3, {{0, pc::kScanLeft}}, pc::kShiftRight, 1},
        {"plus, plus, minus", 10, 3, {{'+', 0}, {'+', 0}, {'-', 0}}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        OpenEditingScreen();
        seen = Seen();
        OnDialogShown() = Record;
        Frames(c.frames);
        MakeCurrentFrame(c.start);
        pc::Input().At(100).Shift(c.shift);
        for (auto [ch, scan] : c.keys) {
            if (ch == 0) pc::Input().After(200).Ext(scan); else pc::Input().After(200).Key(ch);
        }
        pc::Input().After(200).Shift(0);
        RunUntilQuit(3000);
        EXPECT_EQ(seen.frameNo, c.expected);
        CloseScreen();
    }
}

TEST_F(KinoraTest, RateAndStepsFieldsAreClampedAndShown) {
    Frames(3);
    struct Case {
        int16_t x, width;   // the field, relative to the main window
        int typed;
        const char* rateText;
        const char* stepsText;
        int rate, steps;
    };
    const int16_t rateX = 270, rateW = 2 * 8 + 18, stepsX = 380, stepsW = 3 * 8 + 18;
    const std::vector<Case> cases = {
        {rateX, rateW, 0, "1", "8", 1, 8},
        {rateX, rateW, 99, "70", "8", 70, 8},
        {rateX, rateW, 35, "35", "8", 35, 8},
        {stepsX, stepsW, 0, "35", "1", 35, 1},
        {stepsX, stepsW, 250, "35", "250", 35, 250},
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
        pc::Input().At(t).Click(static_cast<int16_t>(1 + c.x + c.width - 5), 1 + 46 + 6);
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

TEST_F(KinoraTest, StartAboveEndMovesEnd) {
    Frames(10);
    PlayEnd = 5;
    // START (at 115, 24): EnterNumber opens with the field being edited.
    pc::Input().At(200).Click(2 + 115 + 10, 1 + 24 + 6);
    pc::Input().After(300);
    for (int i = 0; i < 3; ++i) pc::Input().After(30).Key(8);
    pc::Input().After(30).Text("8").After(30).Key(13).After(100).Key(13);
    // END now accepts only 8 to 10: 5 is refused and the field keeps asking.
    pc::Input().At(2000).Click(2 + 170 + 10, 1 + 24 + 6);
    pc::Input().After(300);
    for (int i = 0; i < 3; ++i) pc::Input().After(30).Key(8);
    pc::Input().After(30).Text("9").After(30).Key(13).After(100).Key(13);
    RunUntilQuit(5000);
    EXPECT_EQ(seen.playStart, 8);
    EXPECT_EQ(seen.playEnd, 9);
}

TEST_F(KinoraTest, AddFrameCopiesOrMorphsAfterTheCurrentFrame) {
    Frames(5);
    OpenMainWindow();
    MakeCurrentFrame(3);
    PlayStart = 4;
    PlayEnd = 5;
    FrameNode* third = CurrentFrame;
    FrameNode* oldFourth = third->Next;
    pc::Input().At(100).Key('n');
    AddFrame();
    EXPECT_EQ(int(Header.FrameCount), 6);
    EXPECT_EQ(CurrentFrameNo, 3);
    EXPECT_EQ(CurrentFrame, third);
    FrameNode* added = third->Next;
    EXPECT_EQ(added->Prev, third);
    EXPECT_EQ(added->Next, oldFourth);
    EXPECT_EQ(oldFourth->Prev, added);
    EXPECT_EQ(FrameAt(5), oldFourth);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(int(added->Coords[j].X), int(third->Coords[j].X));
        EXPECT_EQ(int(added->Coords[j].Y), int(third->Coords[j].Y));
    }
    EXPECT_EQ(PlayStart, 4);
    EXPECT_EQ(PlayEnd, 6);
    EXPECT_EQ(NamedControl(MainWindow, MainControl::Steps)->text, std::to_string(third->Steps));
    EXPECT_EQ(FrameBar->total, 6);

    // Morphing: midpoints truncated toward zero.
    third->Coords[0] = {10, 3};
    added->Coords[0] = {-3, 8};
    third->Coords[1] = {-3, -4};
    added->Coords[1] = {-4, -4};
    pc::Input().After(300).Key('y');
    AddFrame();
    FrameNode* mid = third->Next;
    EXPECT_EQ(int(mid->Coords[0].X), 3);
    EXPECT_EQ(int(mid->Coords[0].Y), 5);
    EXPECT_EQ(int(mid->Coords[1].X), -3);
    EXPECT_EQ(int(mid->Coords[1].Y), -4);

    // On the last frame nothing is asked.
    MakeCurrentFrame(Header.FrameCount);
    const int dialogs = seen.dialogs;
    AddFrame();
    EXPECT_EQ(seen.dialogs, dialogs);
    EXPECT_EQ(int(Header.FrameCount), 8);
    EXPECT_EQ(pc::PendingInput(), 0);
    CloseWindow(MainWindow);
}

TEST_F(KinoraTest, AddFrameRefusals) {
    Frames(500);
    OpenMainWindow();
    pc::Input().At(100).Key(13);
    AddFrame();
    EXPECT_EQ(int(Header.FrameCount), 500);
    EXPECT_EQ(seen.dialogs, 1);

    // Less free memory than 4 C + 18 + 3 F + 10000 bytes: no frame is
    // added. The refusal's own message box then cannot save its background
    // (it needs more than the 10,000 bytes of slack), so the toolkit ends
    // the program with its memory failure.
    CloseWindow(MainWindow);
    FreeAnimation();
    Frames(2);
    OpenMainWindow();
    pc::SetHeapBudget(pc::HeapUsed() + 4 * 3 + 18 + 3 * 2 + 10000 - 1);
    pc::ClearTextOutput();
    try {
        AddFrame();
        ADD_FAILURE() << "the message box found memory for its background";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(int(Header.FrameCount), 2);
    EXPECT_EQ(FirstFrame->Next->Next, nullptr);
    EXPECT_NE(pc::TextOutput().find("Error: Memory exhaustion..."), std::string::npos);
    MainWindow = nullptr;
}


TEST_F(KinoraTest, DeleteFrameUnlinksAndClampsThePlayRange) {
    struct Case {
        const char* name;
        int frames, current;
        int playStart, playEnd;
        int expectNo;       // current number afterwards
        int expectFirstX;   // first point X of the new current frame (frame k has X k)
        int expectStart, expectEnd;
    };
    const std::vector<Case> cases = {
        {"first of three", 3, 1, 1, 3, 1, 2, 1, 2},
        {"last of three", 3, 3, 1, 3, 2, 2, 1, 2},
        {"middle of four", 4, 2, 1, 4, 2, 3, 1, 3},
        {"range at the end", 4, 2, 4, 4, 2, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(c.frames);
        OpenMainWindow();
        MakeCurrentFrame(c.current);
        PlayStart = static_cast<int16_t>(c.playStart);
        PlayEnd = static_cast<int16_t>(c.playEnd);
        const uint32_t before = pc::HeapUsed();
        pc::Input().After(200).Key('y');
        DeleteFrame();
        EXPECT_EQ(int(Header.FrameCount), c.frames - 1);
        EXPECT_EQ(CurrentFrameNo, c.expectNo);
        EXPECT_EQ(CurrentFrame, FrameAt(c.expectNo));
        EXPECT_EQ(CurrentCoords, CurrentFrame->Coords);
        EXPECT_EQ(int(CurrentFrame->Coords[0].X), c.expectFirstX);
        EXPECT_EQ(FirstFrame->Prev, nullptr);
        EXPECT_EQ(FrameAt(Header.FrameCount)->Next, nullptr);
        EXPECT_EQ(PlayStart, c.expectStart);
        EXPECT_EQ(PlayEnd, c.expectEnd);
        EXPECT_EQ(before - pc::HeapUsed(), 18u + 3 * 2 + 4 * 3);
        CloseWindow(MainWindow);
    }
    // The only frame stays.
    Frames(1);
    OpenMainWindow();
    pc::Input().After(200).Key(13);
    DeleteFrame();
    EXPECT_EQ(int(Header.FrameCount), 1);
    EXPECT_EQ(pc::PendingInput(), 0);
    CloseWindow(MainWindow);
}

TEST_F(KinoraTest, CopyFromFrameTakesPointsOnly) {
    Frames(4);
    OpenMainWindow();
    MakeCurrentFrame(4);
    CurrentFrame->Instances[1].Visible = 0;
    CurrentFrame->Instances[1].Z = 7;
    const int16_t undoX = UndoCoords[0].X;
    // Type 1 into the number box and accept.
    pc::Input().At(200).Key(8).After(30).Text("1").After(30).Key(13);
    CopyFromFrame();
    EXPECT_EQ(int(CurrentFrame->Coords[0].X), 1);
    EXPECT_EQ(int(CurrentFrame->Instances[1].Visible), 0);
    EXPECT_EQ(int(CurrentFrame->Instances[1].Z), 7);
    EXPECT_EQ(int(UndoCoords[0].X), undoX);
    EXPECT_EQ(pc::PendingInput(), 0);

    // Its own number changes nothing.
    MakeCurrentFrame(2);
    pc::Input().After(300).Key(13);
    CopyFromFrame();
    EXPECT_EQ(int(CurrentFrame->Coords[0].X), 2);
    EXPECT_EQ(pc::PendingInput(), 0);
    CloseWindow(MainWindow);
}

TEST_F(KinoraTest, LoadNavigateAddSavePlayAndQuitLikeAUser) {
    const ScratchDir dir("ks");  // fits the chooser's directory field
    ASSERT_EQ(pc::DosChangeDir(dir.Dos()), 0);
    Frames(3);
    SaveAnimation(nullptr, dir.Dos("WALK.ANI"));
    FreeAnimation();
    CloseScreen();
    OnDialogShown() = nullptr;

    // DISK, LOAD ANIM, type the name, Enter.
    pc::Input().At(300).Click(2 + 15 + 10, 1 + 24 + 6);
    pc::Input().After(400).Key('l');
    pc::Input().After(400).Text("WALK.ANI").Key(13);
    // Next frame, ADD without morphing.
    pc::Input().After(400).Key('+');
    pc::Input().After(300).Key('a').After(300).Key('n');
    // DISK, SAVE ANIM as OUT, close the menu.
    pc::Input().After(400).Click(2 + 15 + 10, 1 + 24 + 6);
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

    std::ifstream in(dir.Host("OUT.ANI"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Four frames of the root and one triangle.
    EXPECT_EQ(bytes.size(), 819u + 26 * 2 + 4u * (21 + 3 * 2 + 4 * 3));
    EXPECT_FALSE(AnimLoaded);
    EXPECT_EQ(pc::HeapUsed(), 0u);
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
