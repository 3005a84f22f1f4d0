// Start-up checks, opening and closing the editing screen, device wrappers.
#include <gtest/gtest.h>

#include <string>

#include "gui/screen.h"
#include "gui/window.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/timer.h"
#include "screen_fixture.h"

namespace {

// Runs f and returns the exit code it ended the program with (-1: none).
template <typename F>
int ExitCodeOf(F f) {
    // The headless platform ends a program by throwing pc::ProgramExit, so the test process
    // survives the exit and can read the code. An exception of another type passes through to the
    // test framework and fails the test.
    try {
        f();
    } catch (const pc::ProgramExit& exit) {
        return exit.code;
    }
    return -1;
}

// Both failures end with exit code 0, so the message is what tells them apart. The last case has
// the hardware it needs, so CheckHardware must return normally and print nothing.
TEST(CheckHardware, EndsWithTheFirstMissingPieceOfHardware) {
    const std::string oldCpu = "\nERROR: You need at least a '386!\n\n";
    const std::string noMouse = "\nERROR: You need to install a mouse-driver!\n\n";
    struct Case {
        int cpuClass;
        bool mouseDriver;
        int exitCode;
        std::string text;
    } cases[] = {
        {0, true, 0, oldCpu},
        {1, true, 0, oldCpu},
        {1, false, 0, oldCpu},  // the processor is tested first
        {2, false, 0, noMouse},
        {2, true, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cpu " + std::to_string(c.cpuClass) + " mouse " + std::to_string(c.mouseDriver));
        pc::HeadlessOptions options;
        options.cpuClass = c.cpuClass;
        options.mouseDriver = c.mouseDriver;
        // Processor class and mouse driver are options of the machine, so each case needs a
        // machine of its own. This also keeps the text of one case out of the next.
        StartFresh(options);
        EXPECT_EQ(ExitCodeOf([] { CheckHardware(); }), c.exitCode);
        EXPECT_EQ(pc::TextOutput(), c.text);
    }
}

// A plain TEST, because the SetUp of ScreenTest would already have called InitScreen on a machine
// with a working display.
TEST(InitScreen, EndsWhenTheGraphicsCannotStart) {
    pc::HeadlessOptions options;
    options.displayAvailable = false;
    StartFresh(options);
    EXPECT_EQ(ExitCodeOf([] { InitScreen(); }), 0);
    EXPECT_EQ(pc::TextOutput(), "BGI error...\n");
    // The failed start must leave the state that the rest of the program reads as "no screen":
    // flag off and no Gui.
    EXPECT_FALSE(ScreenOpen);
    EXPECT_EQ(Gui, nullptr);
}

// Gives the variables values other than their start values first, so one that the reset forgets
// shows up. The mouse position needs no such line, since InitScreen has already moved it to (100,
// 50).
TEST(InitScreenModule, RestoresTheStartValues) {
    StartFresh();
    InitScreen();
    MouseButton = 1;
    GraphMode = 7;
    BackgroundColour = 4;
    TitleColour = 2;
    TextColour = 3;
    InitScreenModule();
    EXPECT_EQ(Gui, nullptr);
    EXPECT_FALSE(ScreenOpen);
    EXPECT_EQ(MouseX, 0);
    EXPECT_EQ(MouseY, 0);
    EXPECT_EQ(PrevMouseX, 0);
    EXPECT_EQ(PrevMouseY, 0);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(GraphMode, 1);
    EXPECT_EQ(BackgroundColour, 0);
    EXPECT_EQ(TitleColour, 9);
    EXPECT_EQ(TextColour, 15);
}

TEST_F(ScreenTest, InitScreenOpensTheEditingScreen) {
    EXPECT_TRUE(ScreenOpen);
    // BIOS mode 0x10 is the 640 x 350 graphics mode with 16 colours, hence the highest coordinates
    // 639 and 349 below.
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x10);
    ASSERT_NE(Gui, nullptr);
    EXPECT_EQ(Gui->topWindow, nullptr);
    EXPECT_EQ(Gui->maxX, 639);
    EXPECT_EQ(Gui->maxY, 349);
    EXPECT_FALSE(Gui->tracking);
    EXPECT_EQ(Gui->currentControl, nullptr);
    EXPECT_EQ(Gui->cursor, 1);
    EXPECT_EQ(Gui->lastPressTick, 0u);
    EXPECT_EQ(Gui->pressInterval, 0u);
    // The cursor is already shown at this point, so a full count of colour 0 relies on ScreenPixel
    // reading the picture without the cursor.
    EXPECT_EQ(CountColour(0, 0, 639, 349, 0), 640 * 350);

    // The cursor is shown at (100, 50), and the globals agree.
    EXPECT_TRUE(pc::MouseCursorVisible());
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
    pc::MouseState(x, y, buttons);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(MouseX, 100);
    EXPECT_EQ(MouseY, 50);
    EXPECT_EQ(PrevMouseX, 100);
    EXPECT_EQ(PrevMouseY, 50);

    // Colour 3 is a medium grey; register 59 (colour 11) one step below 7.
    uint8_t r, g, b, r7, g7, b7;
    pc::DacRegister(3, r, g, b);
    EXPECT_EQ(r, 28);
    EXPECT_EQ(g, 28);
    EXPECT_EQ(b, 28);
    // Colours reach the DAC through the palette, so the register behind colour 7 is looked up
    // instead of assumed.
    pc::DacRegister(pc::DacIndexOf(7), r7, g7, b7);
    // With a red level of 0 there would be no step below, and the comparison with r7 - 1 would
    // expect -1.
    ASSERT_GT(r7, 0);
    pc::DacRegister(59, r, g, b);
    EXPECT_EQ(r, r7 - 1);
    EXPECT_EQ(g, g7 - 1);
    EXPECT_EQ(b, b7 - 1);
    EXPECT_EQ(pc::DacIndexOf(11), 59);

    EXPECT_NE(CursorImage, nullptr);
    EXPECT_NE(UpArrowImage, nullptr);
    EXPECT_NE(DownArrowImage, nullptr);
}

TEST_F(ScreenTest, CloseScreenWithoutWindowsReturnsToText) {
    // Counted while the screen is open. Closing it must leave the number of blocks on this heap
    // unchanged, even though Gui goes back to null.
    uint32_t blocks = pc::HeapBlocks();
    CloseScreen();
    EXPECT_FALSE(ScreenOpen);
    EXPECT_EQ(Gui, nullptr);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);
    EXPECT_EQ(pc::HeapBlocks(), blocks);
}

// Three windows, each 80 pixels right and 50 down from the one before. At 260 x 150 they overlap:
// the first two share columns 120 to 300 and rows 80 to 180, so a wrong order of restoring damages
// the picture.
class StackedWindows : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        PaintStripes();
        // Taken with the screen open and no window yet, so what the windows allocate later is the
        // whole difference.
        baseHeap = pc::HeapUsed();
        beneath[0] = pc::ScreenIndices();
        const int16_t places[3][2] = {{40, 30}, {120, 80}, {200, 130}};
        for (int i = 0; i < 3; ++i) {
            // The middle window alone gets a close button, so both forms of the title bar have to
            // come back correctly.
            OpenWindow(windows[i], places[i][0], places[i][1], 260, 150, i == 1 ? WinCloseButton : 0,
                       "Layer " + std::to_string(i + 1));
            Control* c = nullptr;
            AddControl(windows[i], c, Button, 20, 40, 80, 0, "_Fine");
            AddControl(windows[i], c, CheckBox, 20, 70, 1, 0, "Tick");
            ShowWindow(windows[i]);
            // beneath[n] is the screen with n windows open and the newest one active. Closing
            // window n must therefore bring back beneath[n] exactly.
            beneath[i + 1] = pc::ScreenIndices();
        }
    }
    Window* windows[3] = {};
    std::vector<uint8_t> beneath[4];
    uint32_t baseHeap = 0;
};

TEST_F(StackedWindows, EachCloseRestoresTheScreenBeneath) {
    ASSERT_EQ(Gui->topWindow, windows[2]);
    // If the third window had drawn nothing, the comparison after closing it would succeed without
    // proving a thing.
    EXPECT_NE(beneath[3], beneath[2]);
    // CloseWindow sets the variable it is given to null. Here that is a copy, so windows[2] keeps
    // the old address and must not be used afterwards.
    Window* top = windows[2];
    CloseWindow(top);
    EXPECT_EQ(top, nullptr);
    EXPECT_EQ(Gui->topWindow, windows[1]);
    // The window below is active again, title bar and all.
    EXPECT_TRUE(pc::ScreenIndices() == beneath[2]);
    CloseAllWindows();
    EXPECT_EQ(Gui->topWindow, nullptr);
    EXPECT_TRUE(pc::ScreenIndices() == beneath[0]);
    EXPECT_EQ(pc::HeapUsed(), baseHeap);
    EXPECT_TRUE(pc::MouseCursorVisible());
}

TEST_F(StackedWindows, CloseScreenClosesThemAll) {
    EXPECT_GT(pc::HeapUsed(), baseHeap);
    CloseAllWindows();
    EXPECT_TRUE(pc::ScreenIndices() == beneath[0]);
    // Again with everything open, through CloseScreen itself.
    for (Window*& w : windows) {
        // Reuses the array, whose old pointers are stale after CloseAllWindows; OpenWindow puts
        // new ones in. All three windows lie at the same place, so each covers the one below
        // completely.
        OpenWindow(w, 100, 100, 100, 60, 0, "Again");
        ShowWindow(w);
    }
    CloseScreen();
    EXPECT_FALSE(ScreenOpen);
    EXPECT_EQ(Gui, nullptr);
    // The base was measured with the screen open, so the windows must be gone and closing the
    // screen itself must not change the heap use.
    EXPECT_EQ(pc::HeapUsed(), baseHeap);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);
}

TEST_F(ScreenTest, MouseWrappersFollowTheDriver) {
    pc::Input().At(10).Move(300, 200);
    // The move is due 10 ms from now, so time has to pass before the driver reports it.
    pc::AdvanceMs(20);
    ReadMouse();
    EXPECT_EQ(MouseX, 300);
    EXPECT_EQ(MouseY, 200);
    EXPECT_EQ(PrevMouseX, 100);  // only the poll of the event engine moves these

    // Two hides need two shows: the count goes from 0 to -1, -2, -1 and back to 0, and the cursor
    // is visible at 0 alone.
    HideMouse();
    EXPECT_FALSE(pc::MouseCursorVisible());
    HideMouse();
    ShowMouse();
    EXPECT_FALSE(pc::MouseCursorVisible());  // the driver counts
    ShowMouse();
    EXPECT_TRUE(pc::MouseCursorVisible());

    ResetMouse();
    EXPECT_TRUE(pc::MouseCursorVisible());
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
    pc::MouseState(x, y, buttons);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(MouseX, 100);
    EXPECT_EQ(MouseY, 50);
}

TEST_F(ScreenTest, KeyboardAndClockWrappers) {
    pc::Input().At(5).Text("abc").Ext(pc::kScanF1).Shift(pc::kShiftCtrl | pc::kShiftLeft);
    pc::AdvanceMs(10);
    ASSERT_TRUE(pc::KeyAvailable());
    // Three characters and one extended key are waiting, so a flush that takes a single key would
    // fail. The shift state is not part of the buffer and has to survive.
    FlushKeyboard();
    EXPECT_FALSE(pc::KeyAvailable());
    EXPECT_EQ(GetShiftState(), pc::kShiftCtrl | pc::kShiftLeft);

    uint32_t start = GetTicks();
    pc::AdvanceMs(1100);  // about 20 ticks at 18.2 a second
    uint32_t elapsed = GetTicks() - start;
    // 1.1 seconds at 18.2 ticks make 20.02. The start may lie anywhere within a tick, so one tick
    // either way is accepted.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LE(elapsed, 21u);
}

TEST(GetTicks, WrapsAtMidnight) {
    pc::HeadlessOptions options;
    // Two ticks before midnight. Six ticks later the counter stands near 4, and 4 + kTicksPerDay -
    // (kTicksPerDay - 2) gives the 6 that really passed.
    options.startTicks = pc::kTicksPerDay - 2;
    StartFresh(options);
    uint32_t before = GetTicks();
    pc::AdvanceMs(330);  // six ticks
    uint32_t after = GetTicks();
    EXPECT_LT(after, 10u);
    // Differences taken across midnight, as the callers do.
    int32_t elapsed = static_cast<int32_t>(after + pc::kTicksPerDay - before);
    EXPECT_GE(elapsed, 5);
    EXPECT_LE(elapsed, 7);
}

TEST_F(ScreenTest, WaitRetraceReturnsJustAfterARetrace) {
    for (int i = 0; i < 3; ++i) {
        // The steps of 3, 8 and 13 ms make the calls begin at different points of the refresh.
        pc::AdvanceMs(3 + i * 5);  // somewhere inside a refresh
        int64_t before = pc::Now();
        WaitRetrace();
        int64_t now = pc::Now();
        EXPECT_FALSE(pc::InRetrace());
        EXPECT_GT(now, before);
        // The longest wait starts just too late for one pulse and lasts through the next. The 200
        // clocks leave room for the polling itself.
        EXPECT_LE(now - before, pc::kRefreshClocks + pc::kRetraceClocks + 200);
        // The end of the pulse at the start of a refresh.
        int64_t intoRefresh = now % pc::kRefreshClocks;
        // The pulse fills the first kRetraceClocks of each refresh, so the remainder tells how
        // long ago it ended.
        EXPECT_GE(intoRefresh, pc::kRetraceClocks);
        EXPECT_LE(intoRefresh, pc::kRetraceClocks + 200);
    }
    // Interrupts are on again: the BIOS clock keeps counting.
    uint32_t start = GetTicks();
    // 200 ms are more than three ticks, so a clock that still runs must have advanced.
    pc::AdvanceMs(200);
    EXPECT_GT(GetTicks(), start);
}

}  // namespace
