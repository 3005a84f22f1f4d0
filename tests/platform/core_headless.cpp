// The headless backend: scripted input in virtual time, idling, polling,
// the end of the script, Halt and the start options.
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/png.h"
#include "platform/timer.h"
#include "platform/vga.h"
#include "support/paths.h"
#include "tests/platform/core_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using core_test::Machine;
using core_test::Ms;

using HeadlessTest = Machine;

// CountCall is hooked as a bare function pointer and carries no state, so the count lives here;
// tests that hook it set it to 0 first.
int hookedCalls = 0;
void CountCall() { ++hookedCalls; }

// Idle is called until the script is empty, and the clock is noted after each return. When hooked,
// 100 ms is both a timer call and the arrival of 'a', yet it ends one wait only.
TEST_F(HeadlessTest, IdleAdvancesToTheNextEventOrHookedInterrupt) {
    struct Case {
        const char* name;
        bool hooked;
        std::vector<int64_t> idleEnds;  // Now() after each Idle
    } cases[] = {
        // The BIOS clock alone does not end an idle wait.
        {"bios vector", false, {Ms(100), Ms(250)}},
        // A hooked timer does: every 50 ms.
        {"hooked vector", true, {Ms(50), Ms(100), Ms(150), Ms(200), Ms(250)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::StartHeadless();
        hookedCalls = 0;
        if (c.hooked) {
            pc::SetTimerVector(&CountCall);
            // The period counts clock ticks in 16 bits, so the case holds only while Ms(50) stays
            // below 65536.
            pc::SetTimerPeriod(static_cast<uint16_t>(Ms(50)));
        }
        pc::Input().At(100).Key('a').At(250).Key('b');
        std::vector<int64_t> ends;
        // The loop has to stop with the last event: with the BIOS vector, one more Idle on the
        // used-up script would throw ScriptExhausted.
        while (pc::PendingInput() > 0) {
            pc::Idle("test");
            ends.push_back(pc::Now());
        }
        EXPECT_EQ(ends, c.idleEnds);
        EXPECT_EQ(pc::ReadKey(), 'a');
        EXPECT_EQ(pc::ReadKey(), 'b');
        EXPECT_EQ(hookedCalls, c.hooked ? 5 : 0);
        // The BIOS handler counted in either case while unhooked.
        EXPECT_EQ(pc::BiosTicks(), c.hooked ? 0u : static_cast<uint32_t>(Ms(250) / 65536));
    }
}

TEST_F(HeadlessTest, ScriptTimesFollowAtAfterClickAndText) {
    // At 10 ms a click (move, press 11, release 12), After 5 -> 17 ms text
    // "ab" (17, 18), then Enter at 18 ms; an event added for an earlier
    // time is ordered before them.
    pc::Input().At(10).Click(5, 6).After(5).Text("ab").Key(13).At(3).Move(1, 1);
    EXPECT_EQ(pc::PendingInput(), 7);
    // The rows build on each other in rising time. The count is 7 until the early move goes at 3
    // ms, stays 3 from 12 to 16 ms because After(5) counts from the release at 12, and drops from
    // 2 to 0 at 18 ms, where 'b' and Enter arrive together.
    struct Step {
        int64_t ms;
        int pending;
    } steps[] = {{2, 7}, {3, 6}, {10, 5}, {11, 4}, {12, 3}, {16, 3}, {17, 2}, {18, 0}};
    for (const Step& s : steps) {
        pc::detail::CurrentBackend().WaitUntil(Ms(s.ms));
        EXPECT_EQ(pc::PendingInput(), s.pending) << s.ms << " ms";
    }
    int16_t count, x, y;
    pc::MousePressInfo(0, count, x, y);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    std::string typed;
    while (pc::KeyAvailable()) typed += static_cast<char>(pc::ReadKey());
    EXPECT_EQ(typed, "ab\r");
}

// The key at 10 ms is past once the clock shows 100 ms, so After(20) means 120 ms and not 30.
TEST_F(HeadlessTest, AfterCountsFromNowWhenThePreviousEventIsPast) {
    pc::Input().At(10).Key('x');
    pc::AdvanceMs(100);
    EXPECT_EQ(pc::PendingInput(), 0);
    pc::Input().After(20).Key('y');
    pc::Idle("test");
    EXPECT_EQ(pc::Now(), Ms(120));
    // A time already passed arrives at the next poll.
    pc::Input().At(5).Key('z');
    int64_t before = pc::Now();
    pc::Poll();
    EXPECT_EQ(pc::PendingInput(), 0);
    // The late key does not turn the clock back; the only change is the cost of the poll itself,
    // here 100 microseconds.
    EXPECT_EQ(pc::Now(), before + 100 * pc::kClockHz / 1000000);
}

TEST_F(HeadlessTest, PollCostsTheConfiguredVirtualTime) {
    for (int64_t micros : {100, 250, 5000}) {
        pc::HeadlessOptions options;
        options.pollCostMicros = micros;
        pc::StartHeadless(options);
        for (int i = 0; i < 10; ++i) pc::Poll();
        // The cost is cut to whole ticks before it is multiplied: each poll adds a whole number of
        // ticks, and a lost fraction is not carried over to the next.
        EXPECT_EQ(pc::Now(), 10 * (micros * pc::kClockHz / 1000000)) << micros;
    }
}

TEST_F(HeadlessTest, UsedUpScriptWithBiosVectorFailsAtOnceNamingTheWait) {
    pc::Input().At(40).Key('k');
    EXPECT_EQ(pc::ReadKey(), 'k');
    // With the BIOS vector and no events left, nothing could end this wait, so the second ReadKey
    // throws instead of hanging.
    try {
        pc::ReadKey();
        FAIL() << "no exception";
    } catch (const pc::ScriptExhausted& e) {
        EXPECT_EQ(std::string(e.what()), "script used up while waiting for a key at 40 ms");
    }
    EXPECT_EQ(pc::Now(), Ms(40));  // no time passed
}

TEST_F(HeadlessTest, UsedUpScriptWithHookedVectorFailsAfterTheGrace) {
    pc::HeadlessOptions options;
    options.graceMs = 1000;
    pc::StartHeadless(options);
    hookedCalls = 0;
    pc::SetTimerVector(&CountCall);
    pc::SetTimerPeriod(3040);
    pc::Input().At(50).Key('q');
    std::string message;
    int idles = 0;
    try {
        for (;;) {
            pc::Idle("the next replay tick");
            ++idles;
        }
    } catch (const pc::ScriptExhausted& e) {
        // The milliseconds in the message are rounded to the nearest, which is why half of
        // kClockHz is added before the division in the last check.
        message = e.what();
    }
    // The program kept running on its timer past the last event...
    EXPECT_GT(pc::Now(), Ms(1050));
    // The grace ends at 50 + 1000 ms, but waits end on timer calls, so the clock may pass that
    // limit by up to one period of 3040 ticks.
    EXPECT_LE(pc::Now(), Ms(1050) + 3040);
    EXPECT_EQ(hookedCalls, pc::Now() / 3040);
    EXPECT_GT(idles, 300);
    // ...and then failed, naming the wait.
    EXPECT_EQ(message, "script used up while waiting for the next replay tick at " +
                           std::to_string((pc::Now() * 1000 + pc::kClockHz / 2) / pc::kClockHz) + " ms");
}

TEST_F(HeadlessTest, HaltEndsTheProgramWithItsCodeAndKeepsTheText) {
    for (int code : {0, 1, 203}) {
        pc::StartHeadless();
        // -1 means no exit yet; from the second round on this also shows that the restart cleared
        // the previous code.
        EXPECT_EQ(pc::LastExitCode(), -1);
        pc::TextWrite("closing ");
        pc::TextWriteLine("text");
        try {
            pc::Halt(code);
        } catch (const pc::ProgramExit& e) {
            EXPECT_EQ(e.code, code);
        }
        EXPECT_EQ(pc::LastExitCode(), code);
        EXPECT_EQ(pc::TextOutput(), "closing text\n");
        pc::ClearTextOutput();
        EXPECT_EQ(pc::TextOutput(), "");
    }
}

TEST_F(HeadlessTest, StartOptionsReachTheMachine) {
    pc::HeadlessOptions options;
    options.cpuClass = 1;
    options.heapBudget = 5000;
    options.startTicks = 1234;
    options.displayAvailable = false;
    options.year = 1999;
    options.month = 3;
    options.day = 4;
    // The key arrives at 10 ms and is left unread, so the restart has a moved clock and a waiting
    // key to clear.
    pc::Input().At(10).Key('a');
    pc::AdvanceMs(20);
    pc::StartHeadless(options);
    EXPECT_TRUE(pc::HeadlessActive());
    EXPECT_EQ(pc::Now(), 0);
    EXPECT_EQ(pc::PendingInput(), 0);
    EXPECT_EQ(pc::CpuClass(), 1);
    EXPECT_EQ(pc::MemAvail(), 5000u);
    EXPECT_EQ(pc::BiosTicks(), 1234u);
    std::string reason;
    EXPECT_FALSE(pc::detail::CurrentBackend().OpenDisplay(reason));
    EXPECT_EQ(reason, "no display (headless option)");
    uint16_t year;
    uint8_t month, day, dayOfWeek;
    pc::DosGetDate(year, month, day, dayOfWeek);
    EXPECT_EQ(year, 1999);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 4);
    pc::SetDate(2000, 1, 2);
    pc::DosGetDate(year, month, day, dayOfWeek);
    EXPECT_EQ(year * 10000 + month * 100 + day, 20000102);

    pc::StartHeadless();
    EXPECT_FALSE(pc::KeyAvailable());  // the key of the earlier run is gone
    EXPECT_EQ(pc::CpuClass(), 2);
    EXPECT_TRUE(pc::detail::CurrentBackend().OpenDisplay(reason));
}

TEST_F(HeadlessTest, ScreenPngHoldsThePictureWithOrWithoutTheCursor) {
    pc::BiosSetVideoMode(0x13);
    // DAC levels run from 0 to 63, so 63 becomes the full 0xFF of the red pixel checked below.
    pc::BiosSetDacRegister(1, 63, 0, 0);
    for (uint32_t x = 0; x < 320; x += 3) pc::VideoWrite8(100 * 320 + x, 1);
    int16_t buttons;
    pc::MouseReset(buttons);
    pc::MouseShow();
    pc::MouseSetPosition(20, 20);
    const std::string dir = OutputPath("core_new_dir");
    // With the directory gone, the first save has to create it.
    std::filesystem::remove_all(dir);
    for (bool withCursor : {false, true}) {
        SCOPED_TRACE(withCursor);
        const std::string path = dir + (withCursor ? "/cursor.png" : "/plain.png");
        ASSERT_TRUE(pc::SaveScreenPng(path, withCursor));
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(pc::ReadPng(path, width, height, pixels));
        EXPECT_EQ(width, pc::ScreenWidth());
        EXPECT_EQ(height, pc::ScreenHeight());
        EXPECT_EQ(pixels, pc::ScreenRGB(withCursor));
        EXPECT_EQ(pixels[100 * 320 + 3], 0xFF0000u);
    }
    // Without this the loop would also pass if both calls ignored the cursor flag alike.
    EXPECT_NE(pc::ScreenRGB(true), pc::ScreenRGB(false));
}

}  // namespace
