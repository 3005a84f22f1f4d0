// The BIOS keyboard and the mouse driver.
#include "platform/internal.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/vga.h"
#include "tests/platform/core_support.h"

#include <string>
#include <vector>

namespace {

using core_test::Machine;
using core_test::Ms;

using KeyboardTest = Machine;
using MouseTest = Machine;

// Queues scripted key and pointer events on the headless machine and checks what the keyboard and
// mouse calls then report. The fixture starts a fresh machine before each test. Events go in
// through pc::Input() and take effect when the clock advances, on pc::Poll(), or through a query
// such as pc::MouseState. ReadAll drains the keyboard buffer into one list, so a whole script can
// be compared at once.
std::vector<int> ReadAll() {
    std::vector<int> codes;
    while (pc::KeyAvailable()) codes.push_back(pc::ReadKey());
    return codes;
}

TEST_F(KeyboardTest, ExtendedKeysReadAsZeroThenTheScanCode) {
    struct Case {
        const char* name;
        void (*script)();
        std::vector<int> codes;
    } cases[] = {
        {"character", [] { pc::Input().Key('x'); }, {'x'}},
        {"F1", [] { pc::Input().Ext(pc::kScanF1); }, {0, 59}},
        {"arrows between characters",
         [] { pc::Input().Key('a').Ext(pc::kScanLeft).Ext(pc::kScanCtrlPageUp).Key(27); },
         {'a', 0, 75, 0, 132, 27}},
        {"key with an explicit scan", [] { pc::Input().Key(13, 28).Key(0, pc::kScanDelete); }, {13, 0, 83}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting per case keeps the clock and buffer of one script out of the next.
        pc::StartHeadless();
        c.script();
        EXPECT_EQ(ReadAll(), c.codes);
    }
}

TEST_F(KeyboardTest, KeyAvailableStaysTrueForTheSecondHalf) {
    pc::Input().Ext(pc::kScanHome);
    // One Ext press takes two reads: 0, then the scan code. A caller that stops after the 0 leaves
    // the second half in the buffer, where the next read would take it for a character.
    EXPECT_TRUE(pc::KeyAvailable());
    EXPECT_EQ(pc::ReadKey(), 0);
    EXPECT_TRUE(pc::KeyAvailable());
    EXPECT_EQ(pc::ReadKey(), pc::kScanHome);
    EXPECT_FALSE(pc::KeyAvailable());
}

TEST_F(KeyboardTest, ReadKeyIdlesUntilTheKeyArrives) {
    // The test never advances the clock: ReadKey finds no key and moves time on by itself, so
    // Now() ends at exactly 200 ms.
    pc::Input().At(200).Key('q');
    EXPECT_EQ(pc::ReadKey(), 'q');
    EXPECT_EQ(pc::Now(), Ms(200));
}

TEST_F(KeyboardTest, FullBufferDropsFurtherKeys) {
    // Nothing is read in between, so the keys 'a' to 't' pile up. Only 16 fit: 'a' to 'p' stay and
    // 'q' to 't' are lost; older keys are not overwritten.
    for (int i = 0; i < 20; ++i) pc::Input().Key(static_cast<uint8_t>('a' + i));
    std::vector<int> expected;
    for (int i = 0; i < 16; ++i) expected.push_back('a' + i);
    EXPECT_EQ(ReadAll(), expected);
}

TEST_F(KeyboardTest, ShiftFlagsFollowTheScript) {
    // At counts from the machine's start, not from the previous event: the flags are gone after
    // two advances of 10 ms.
    pc::Input().At(10).Shift(pc::kShiftCtrl | pc::kShiftLeft).At(20).Shift(0);
    EXPECT_EQ(pc::ShiftFlags(), 0);
    pc::AdvanceMs(10);
    EXPECT_EQ(pc::ShiftFlags(), pc::kShiftCtrl | pc::kShiftLeft);
    pc::AdvanceMs(10);
    EXPECT_EQ(pc::ShiftFlags(), 0);
}

TEST_F(MouseTest, ResetAnswersAndRestoresThePowerOnState) {
    int16_t buttons = 0;
    // The narrow range and the shown cursor give the resets something to undo. If the range
    // survived, the scripted moves below would stop at 10 and 20 instead of 0 and 639.
    pc::MouseSetHorizontalRange(10, 20);
    pc::MouseShow();
    EXPECT_EQ(pc::MouseReset(buttons), -1);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(pc::MouseSoftReset(), -1);
    EXPECT_FALSE(pc::MouseCursorVisible());
    int16_t x, y;
    uint16_t state;
    pc::MouseState(x, y, state);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 175);
    EXPECT_EQ(state, 0);
    pc::Input().Move(-5, 1000);
    pc::MouseState(x, y, state);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 349);
    pc::Input().Move(2000, -3);
    pc::MouseState(x, y, state);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
}

TEST_F(MouseTest, ShowHideCounter) {
    enum Op { Show, Hide, ModeSet, Reset };
    // Visibility follows a counter that is -1 after a reset and shows the cursor at 0. Show never
    // lifts it above 0, so after two Shows one Hide is enough (0, 0, -1). Hides do add up: the
    // second gives -2, the next Show only -1, still hidden, and one more Show brings 0. A mode set
    // or reset goes back to -1, whatever came before.
    struct Step {
        Op op;
        bool visible;
    } steps[] = {
        {Show, true},  {Show, true},  {Hide, false},   {Hide, false}, {Show, false},
        {Show, true},  {ModeSet, false}, {Show, true}, {Reset, false}, {Show, true},
    };
    int16_t buttons;
    pc::MouseReset(buttons);
    EXPECT_FALSE(pc::MouseCursorVisible());
    int i = 0;
    for (const Step& s : steps) {
        uint64_t generation = pc::DisplayGeneration();
        bool before = pc::MouseCursorVisible();
        switch (s.op) {
        case Show: pc::MouseShow(); break;
        case Hide: pc::MouseHide(); break;
        case ModeSet: pc::detail::MouseVideoModeSet(); break;
        case Reset: pc::MouseReset(buttons); break;
        }
        EXPECT_EQ(pc::MouseCursorVisible(), s.visible) << "step " << i;
        EXPECT_EQ(pc::detail::MouseCursorShown(), s.visible) << "step " << i;
        // The picture changes exactly when the cursor appears or goes.
        EXPECT_EQ(pc::DisplayGeneration() != generation, before != s.visible) << "step " << i;
        ++i;
    }
}

TEST_F(MouseTest, VisibleCursorMovesChangeThePicture) {
    int16_t buttons;
    pc::MouseReset(buttons);
    uint64_t generation = pc::DisplayGeneration();
    pc::MouseSetPosition(100, 50);  // hidden: nothing to redraw
    EXPECT_EQ(pc::DisplayGeneration(), generation);
    pc::MouseShow();
    // Showing the cursor changes the picture too, so the generation is taken again to see the move
    // alone.
    generation = pc::DisplayGeneration();
    pc::Input().Move(101, 50);
    pc::Poll();
    EXPECT_NE(pc::DisplayGeneration(), generation);
    int16_t x, y;
    pc::detail::MouseCursorPosition(x, y);
    EXPECT_EQ(x, 101);
    EXPECT_EQ(y, 50);
}

TEST_F(MouseTest, PressAndReleaseCountersPerButtonClearWhenQueried) {
    int16_t buttons;
    pc::MouseReset(buttons);
    // Button 0 goes down three times, last at (70, 80), and up twice, last at (30, 40). Button 1
    // goes down once at (50, 60) and stays down. The advance of 10 ms below carries the script
    // past its After(5).
    pc::Input().Click(10, 20).Click(30, 40).Move(50, 60).Press(1).After(5).Move(70, 80).Press(0);
    pc::AdvanceMs(10);
    struct Query {
        bool press;
        int16_t button;
        int16_t count, x, y;
    } queries[] = {
        {true, 0, 3, 70, 80},   {true, 0, 0, 70, 80},   // cleared, position kept
        {false, 0, 2, 30, 40},  {false, 0, 0, 30, 40},
        {true, 1, 1, 50, 60},   {false, 1, 0, 0, 0},
        {true, 2, 0, 0, 0},     // no such button
    };
    for (const Query& q : queries) {
        // Starting from -1 shows that the call writes its outputs even when the answer is 0.
        int16_t count = -1, x = -1, y = -1;
        uint16_t state = q.press ? pc::MousePressInfo(q.button, count, x, y)
                                 : pc::MouseReleaseInfo(q.button, count, x, y);
        SCOPED_TRACE(std::string(q.press ? "press " : "release ") + std::to_string(q.button));
        EXPECT_EQ(state, 3);  // both buttons are down now
        EXPECT_EQ(count, q.count);
        EXPECT_EQ(x, q.x);
        EXPECT_EQ(y, q.y);
    }
    int16_t x, y;
    uint16_t state;
    pc::Input().Release(1);
    pc::MouseState(x, y, state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 80);
}

TEST_F(MouseTest, RangesConfineThePointer) {
    int16_t buttons;
    pc::MouseReset(buttons);
    pc::MouseSetPosition(300, 300);
    struct Case {
        int16_t minX, maxX, minY, maxY;  // as passed (maybe swapped)
        int16_t setX, setY;              // MouseSetPosition
        int16_t moveX, moveY;            // scripted pointer
        // The pointer carries over from case to case, so their order matters. It starts at (300,
        // 300); the first ranges pull it to (200, 300), setting (50, 10) gives (100, 10), and
        // moving to (250, 20) gives (200, 20). That point lies inside the second case's ranges and
        // is its afterRange value.
        int16_t afterRangeX, afterRangeY, afterSetX, afterSetY, afterMoveX, afterMoveY;
    } cases[] = {
        {100, 200, 0, 349, 50, 10, 250, 20, 200, 300, 100, 10, 200, 20},
        {200, 100, 50, 10, 150, 30, 0, 0, 200, 20, 150, 30, 100, 10},  // swapped limits
        {0, 639, 0, 349, 639, 349, 5, 6, 100, 10, 639, 349, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minX);
        int16_t x, y;
        uint16_t state;
        pc::MouseSetHorizontalRange(c.minX, c.maxX);
        pc::MouseSetVerticalRange(c.minY, c.maxY);
        pc::MouseState(x, y, state);
        EXPECT_EQ(x, c.afterRangeX);
        EXPECT_EQ(y, c.afterRangeY);
        pc::MouseSetPosition(c.setX, c.setY);
        pc::MouseState(x, y, state);
        EXPECT_EQ(x, c.afterSetX);
        EXPECT_EQ(y, c.afterSetY);
        pc::Input().Move(c.moveX, c.moveY);
        pc::MouseState(x, y, state);
        EXPECT_EQ(x, c.afterMoveX);
        EXPECT_EQ(y, c.afterMoveY);
    }
}

TEST_F(MouseTest, AbsentDriverAnswersNothing) {
    pc::HeadlessOptions options;
    options.mouseDriver = false;
    // The fixture has already started a machine with default options, so it is started again
    // without the driver.
    pc::StartHeadless(options);
    int16_t buttons = 7;
    EXPECT_EQ(pc::MouseReset(buttons), 0);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(pc::MouseSoftReset(), 0);
    pc::MouseShow();
    EXPECT_FALSE(pc::MouseCursorVisible());
    EXPECT_FALSE(pc::detail::MouseCursorShown());
    pc::Input().Click(10, 10);
    pc::AdvanceMs(5);
    int16_t count = -1, x = -1, y = -1;
    EXPECT_EQ(pc::MousePressInfo(0, count, x, y), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace
