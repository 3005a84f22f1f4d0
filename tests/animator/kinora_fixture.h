// The shell's tests: a fresh start with the editing screen open and a
// small animation; input scripted as steps through the real loops, with
// screen points taken from the main window's named controls; what the
// program showed whenever a dialog opened.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animator/animator_shell.h"
#include "document/anim_model.h"
#include "document/arrays.h"
#include "gui/control_names.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "support/fresh_start.h"
#include "support/test_animation.h"

// What the program showed when a dialog opened.
struct Seen {
    int frameNo = -1;
    int frameCount = -1;
    int playStart = -1, playEnd = -1;
    int rate = -1;
    int dialogs = 0;
};
inline Seen seen;
inline void Record(Window*) {
    seen.frameNo = CurrentFrameNo;
    seen.frameCount = AnimLoaded ? Header.FrameCount : 0;
    seen.playStart = PlayStart;
    seen.playEnd = PlayEnd;
    seen.rate = Header.Rate;
    ++seen.dialogs;
}

struct Spot {
    int16_t x, y;
};

// One input of a script: a character, an extended key (0 and its scan
// code), the shift keys held from now on, a click, a quick click (pressed
// and released between two polls, so that no poll sees the button held),
// or a drag from one point to another.
struct Step {
    enum Kind { Char, Extended, ShiftKeys, Click, QuickClick, Drag } kind;
    uint8_t code;
    Spot at, to;
};
inline Step K(uint8_t ch) { return {Step::Char, ch, {}, {}}; }
inline Step X(uint8_t scan) { return {Step::Extended, scan, {}, {}}; }
inline Step S(uint8_t flags) { return {Step::ShiftKeys, flags, {}, {}}; }
inline Step C(Spot at) { return {Step::Click, 0, at, {}}; }
inline Step Q(Spot at) { return {Step::QuickClick, 0, at, {}}; }
inline Step D(Spot from, Spot to) { return {Step::Drag, 0, from, to}; }

// Adds the steps to the script, `gap` ms apart (every key event of the
// main loop empties the keyboard, so keys come one by one).
inline void AddSteps(pc::Script& s, const std::vector<Step>& steps, int64_t gap = 300) {
    for (const Step& step : steps) {
        s.After(gap);
        switch (step.kind) {
        case Step::Char: s.Key(step.code); break;
        case Step::Extended: s.Ext(step.code); break;
        case Step::ShiftKeys: s.Shift(step.code); break;
        case Step::Click: s.Click(step.at.x, step.at.y); break;
        case Step::QuickClick: s.Move(step.at.x, step.at.y).After(1).Press().Release(); break;
        case Step::Drag:
            s.Move(step.at.x, step.at.y).After(1).Press().After(50).Move(step.to.x, step.to.y);
            s.After(50).Release();
            break;
        }
    }
}

class KinoraTest : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        OpenEditingScreen();
        seen = Seen();
        OnDialogShown() = Record;
    }
    // n frames of one triangle; frame k has its first point at (k, 0).
    static void Frames(int n) {
        LoadTestAnimation(ShapesAnim({Shape{{{1, 0}, {10, 0}, {1, 10}}, 15, 1, 0, 1}}, n, 1, 0));
    }
    // n frames of a triangle and a square that differ in all a frame
    // holds: frame k has Steps 2k, every point moved by (k, -k) from where
    // it lies in frame 0, the triangle at depth 10k and visible only in odd
    // frames, the square visible at depth -k.
    static AnimDef VariedFrames(int n) {
        AnimDef def;
        def.faces = {FaceDef{3, 1, 15, false}, FaceDef{4, 2, 12, false}};
        def.frames.clear();
        const std::vector<Coord> base = {{0, 0}, {9, 0}, {0, 9}, {-20, -20}, {-10, -20}, {-10, -10}, {-20, -10}};
        for (int k = 1; k <= n; ++k) {
            FrameDef frame;
            frame.steps = int16_t(2 * k);
            for (const Coord& c : base) frame.coords.push_back(Coord{int16_t(c.X + k), int16_t(c.Y - k)});
            frame.instances = {InstanceEntry{uint8_t(k % 2), int16_t(10 * k)}, InstanceEntry{1, int16_t(-k)}};
            def.frames.push_back(frame);
        }
        return def;
    }
    static void MakeCurrentFrame(int n) {
        CurrentFrameNo = static_cast<int16_t>(n);
        CurrentFrame = FrameAt(n);
        SnapshotFrame();
    }
    // A screen point (dx, dy) into a control of the main window; the
    // window is opened for the look when it is not open.
    static Spot MainSpot(MainControl name, int dx, int dy) {
        const bool open = MainWindow != nullptr;
        if (!open) OpenMainWindow();
        const Control* c = NamedControl(MainWindow, name);
        const Spot spot{int16_t(MainWindow->x + c->x + dx), int16_t(MainWindow->y + c->y + dy)};
        if (!open) CloseWindow(MainWindow);
        return spot;
    }
    static int16_t Width(MainControl name) {
        const bool open = MainWindow != nullptr;
        if (!open) OpenMainWindow();
        const int16_t width = NamedControl(MainWindow, name)->width;
        if (!open) CloseWindow(MainWindow);
        return width;
    }
    // Runs the main loop until the quit question, which the script answers
    // with "y" at `quitAt` ms; returns what the program showed then.
    static void RunUntilQuit(int64_t quitAt) {
        pc::Input().At(quitAt).Key(27).After(200).Key('y');
        MainLoop();
        EXPECT_EQ(pc::PendingInput(), 0);
        EXPECT_EQ(MainWindow, nullptr);
    }
    // Runs the main loop over the steps (from 300 ms, 300 ms apart), then
    // quits: Esc and "y". Running out of input (the loops waiting for more
    // than the script has) is a failure, not an end of the test.
    static void RunSteps(const std::vector<Step>& steps, int64_t gap = 300) {
        pc::Script& s = pc::Input().At(300);
        AddSteps(s, steps, gap);
        s.After(400).Key(27).After(300).Key('y');
        try {
            MainLoop();
        } catch (const pc::ScriptExhausted& e) {
            ADD_FAILURE() << "the loops waited for more: " << e.what();
        }
        EXPECT_EQ(pc::PendingInput(), 0);
    }
};

// The dialogs kinora shows, as the recorder keeps them.
inline const ShownDialog kQuitQuestion{"Request", "Are you sure you wish to quit?", {"_YES", "_NO"}};
