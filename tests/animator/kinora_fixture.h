// The shell's tests: a fresh start with the editing screen open and a
// small animation, and what the program showed whenever a dialog opened.
#pragma once
#include <gtest/gtest.h>

#include "animator/animator_shell.h"
#include "document/anim_model.h"
#include "document/arrays.h"
#include "platform/headless.h"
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
    static void MakeCurrentFrame(int n) {
        CurrentFrameNo = static_cast<int16_t>(n);
        CurrentFrame = FrameAt(n);
        SnapshotFrame();
    }
    // Runs the main loop until the quit question, which the script answers
    // with "y" at `quitAt` ms; returns what the program showed then.
    static void RunUntilQuit(int64_t quitAt) {
        pc::Input().At(quitAt).Key(27).After(200).Key('y');
        MainLoop();
        EXPECT_EQ(pc::PendingInput(), 0);
        EXPECT_EQ(MainWindow, nullptr);
    }
};
