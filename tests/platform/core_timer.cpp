// Machine clock, timer interrupts, retrace waits and the display start
// latch.
#include "platform/timer.h"
#include "platform/vga.h"
#include "tests/platform/core_support.h"

#include <string>
#include <vector>

namespace {

using core_test::Machine;
using core_test::Ms;

using TimerTest = Machine;

// Moves the machine clock to chosen points and checks the exact times at which timer interrupts,
// retrace waits and display start changes take effect. Handlers are plain functions without a
// context argument, so they log into variables at file level, and the tests compare those logs
// with computed times. These variables outlive the fixture's fresh machine: a test has to clear
// the ones it uses before it hooks a handler. Times are in machine clocks, and a handler that
// waits moves the same clock.
std::vector<int64_t> entries;  // machine time at each handler entry
pc::InterruptHandler previous = nullptr;
int depth = 0, deepest = 0;

void Record() { entries.push_back(pc::Now()); }

void Reset() {
    entries.clear();
    previous = nullptr;
    depth = deepest = 0;
}

// After the command byte on 0x43, the timer takes the count on 0x40 as two bytes, low one first:
// 3040 is 0x0BE0, so E0h and then 0Bh.
void ProgramByPorts(uint16_t count) {
    pc::PortOut(0x43, 0x36);
    pc::PortOut(0x40, count & 0xFF);
    pc::PortOut(0x40, count >> 8);
}

struct PeriodCase {
    const char* name;
    uint16_t count;
    bool byPorts;
    // Wider than the count, because a count of 0 stands for 65536.
    int64_t period;
};

TEST_F(TimerTest, HookedVectorRunsOncePerProgrammedPeriodAtItsDueTime) {
    const PeriodCase cases[] = {
        {"typed 1000", 1000, false, 1000},
        {"ports 3040", 3040, true, 3040},
        {"typed 0 is 65536", 0, false, 65536},
        {"ports 0 is 65536", 0, true, 65536},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        pc::StartHeadless();
        Reset();
        pc::detail::AdvanceTo(500);  // the period starts when programmed
        pc::SetTimerVector(&Record);
        if (c.byPorts)
            ProgramByPorts(c.count);
        else
            pc::SetTimerPeriod(c.count);
        EXPECT_EQ(pc::TimerPeriod(), static_cast<uint32_t>(c.period));
        EXPECT_EQ(pc::NextTimerInterrupt(), 500 + c.period);
        // Half a period beyond the fifth interrupt, so a sixth cannot slip in. With a period of
        // 1000 they fall at 1500 to 5500, and the clock stops at 6000.
        pc::detail::AdvanceTo(500 + 5 * c.period + c.period / 2);
        ASSERT_EQ(entries.size(), 5u);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(entries[k], 500 + (k + 1) * c.period) << k;
        EXPECT_EQ(pc::BiosTicks(), 0u);  // the BIOS handler was not chained
    }
}

void ChainEveryThird() {
    Record();
    // Calls through previous, which must be set before this handler is hooked. Of 30 entries,
    // every third is passed on, which makes 10 BIOS ticks.
    if (entries.size() % 3 == 0) previous();
}

TEST_F(TimerTest, HandlerChainsToTheBiosHandlerWhichCountsTicks) {
    Reset();
    EXPECT_FALSE(pc::detail::TimerHooked());
    previous = pc::GetTimerVector();
    EXPECT_EQ(previous, pc::BiosTimerHandler());
    pc::SetTimerVector(&ChainEveryThird);
    EXPECT_TRUE(pc::detail::TimerHooked());
    pc::SetTimerPeriod(3040);
    pc::detail::AdvanceTo(30 * 3040);
    EXPECT_EQ(entries.size(), 30u);
    EXPECT_EQ(pc::BiosTicks(), 10u);

    // Unhooked again: the BIOS period and handler count on their own.
    pc::SetTimerVector(previous);
    pc::SetTimerPeriod(0);
    pc::detail::AdvanceTo(pc::Now() + 4 * 65536);
    EXPECT_EQ(pc::BiosTicks(), 14u);
    EXPECT_EQ(entries.size(), 30u);
}

// The playback's pacing: six periods of 3040 clocks, then wait for the
// retrace and restart the period there.
int interruptCounter = 0;
std::vector<int64_t> ticks;
void PacedHandler() {
    // Six periods end at 18240, past the retrace at 17045, so the wait runs to 34090. Restarting
    // the period there puts the next sixth interrupt at 52330, again just past a retrace (51135),
    // hence a tick on every second one. A request raised during the wait must not survive the
    // restart: it would count as the first of six, the sixth would come at 49290, and the tick
    // would land on 51135.
    if (++interruptCounter < 6) return;
    interruptCounter = 0;
    pc::WaitRetraceStart();
    pc::SetTimerPeriod(3040);
    ticks.push_back(pc::Now());
}

TEST_F(TimerTest, HandlerWaitingForRetraceTicksOnEverySecondRetrace) {
    interruptCounter = 0;
    ticks.clear();
    pc::SetTimerVector(&PacedHandler);
    pc::SetTimerPeriod(3040);
    pc::detail::AdvanceTo(pc::kClockHz);  // one second
    ASSERT_GE(ticks.size(), 30u);
    EXPECT_EQ(ticks[0], 2 * pc::kRefreshClocks);  // first wait: 18240 -> 34090
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i] % pc::kRefreshClocks, 0) << i;
        EXPECT_EQ(ticks[i] - ticks[i - 1], 2 * pc::kRefreshClocks) << i;
    }
}

void NestingProbe() {
    ++depth;
    // An interrupt delivered during the wait below would enter with depth still at 1 and leave 2
    // here.
    deepest = std::max(deepest, depth);
    Record();
    pc::WaitRetraceStart();  // only moves time; no delivery inside
    --depth;
}

TEST_F(TimerTest, HandlerOutlastingItsPeriodIsNotReenteredAndLeavesOneRequest) {
    Reset();
    pc::SetTimerVector(&NestingProbe);
    pc::SetTimerPeriod(100);
    // The clock ends well past this target. The entry at 17200 is 155 clocks into the refresh,
    // outside the retrace, so its wait runs to 34090, where the request raised meanwhile is
    // delivered.
    pc::detail::AdvanceTo(17300);
    EXPECT_EQ(deepest, 1);
    // 100: waits until 17045; the periods that ended meanwhile raised one
    // request, delivered at once (in retrace, no wait); then on the period
    // grid again.
    const std::vector<int64_t> expected = {100, 17045, 17100, 17200, 34090};
    EXPECT_EQ(entries, expected);
}

TEST_F(TimerTest, DisabledInterruptsHoldOneRequestUntilEnabledAndPolled) {
    Reset();
    pc::SetTimerVector(&Record);
    pc::SetTimerPeriod(1000);
    pc::DisableInterrupts();
    pc::detail::AdvanceTo(5500);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(pc::Now(), 5500);
    pc::EnableInterrupts();
    EXPECT_TRUE(entries.empty());  // enabling alone delivers nothing
    // Advancing to the current time moves nothing but delivers what is pending. The five periods
    // that ended by 5500 give one entry, and the next comes at 6000, not 6500: late delivery does
    // not shift the period.
    pc::detail::AdvanceTo(pc::Now());
    EXPECT_EQ(entries, std::vector<int64_t>{5500});
    pc::detail::AdvanceTo(7000);
    EXPECT_EQ(entries, (std::vector<int64_t>{5500, 6000, 7000}));
}

TEST_F(TimerTest, BiosTicksWrapAtMidnight) {
    pc::HeadlessOptions options;
    options.startTicks = pc::kTicksPerDay - 2;
    pc::StartHeadless(options);
    EXPECT_EQ(pc::BiosTicks(), pc::kTicksPerDay - 2);
    const uint32_t expected[] = {pc::kTicksPerDay - 1, 0, 1};
    for (int k = 0; k < 3; ++k) {
        pc::detail::AdvanceTo((k + 1) * 65536);
        EXPECT_EQ(pc::BiosTicks(), expected[k]) << k;
    }
    // And counts on from 0, one tick per BIOS period.
    pc::AdvanceMs(1000);
    // One second is no whole number of BIOS periods, so the expected count comes from the clock,
    // with the unfinished period cut off by the division.
    EXPECT_EQ(pc::BiosTicks(), 1u + static_cast<uint32_t>((pc::Now() - 3 * 65536) / 65536));
}

TEST_F(TimerTest, RetraceWaitsLandOnRefreshBoundaries) {
    const int64_t R = pc::kRefreshClocks;
    struct Case {
        // Retrace fills the first 76 clocks of each refresh. Waiting for its start returns at once
        // inside it (75 stays 75) and otherwise goes to the next multiple of R (76 goes to R).
        // Waiting for its end does the reverse: 75 goes to 76, and 76 stays.
        int64_t start, afterStart, afterEnd;
    } cases[] = {
        {0, 0, 76},           {1, 1, 76},           {75, 75, 76},
        {76, R, 76},          {R - 1, R, R - 1},    {R, R, R + 76},
        {R + 10, R + 10, R + 76}, {5 * R + 100, 6 * R, 5 * R + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        pc::StartHeadless();
        pc::detail::AdvanceTo(c.start);
        EXPECT_EQ(pc::InRetrace(), c.start % R < 76);
        EXPECT_EQ((pc::PortIn(0x3DA) & 8) != 0, pc::InRetrace());
        pc::WaitRetraceStart();
        EXPECT_EQ(pc::Now(), c.afterStart);
        EXPECT_TRUE(pc::InRetrace());

        // The first wait may have moved the clock, so the second one gets a machine of its own.
        pc::StartHeadless();
        pc::detail::AdvanceTo(c.start);
        pc::WaitRetraceEnd();
        EXPECT_EQ(pc::Now(), c.afterEnd);
        EXPECT_FALSE(pc::InRetrace());
    }
}

TEST_F(TimerTest, RetraceWaitDeliversTheInterruptsOnTheWay) {
    Reset();
    pc::SetTimerVector(&Record);
    pc::detail::AdvanceTo(100);
    pc::SetTimerPeriod(5000);
    pc::WaitRetraceStart();
    EXPECT_EQ(pc::Now(), pc::kRefreshClocks);
    EXPECT_EQ(entries, (std::vector<int64_t>{5100, 10100, 15100}));
}

std::vector<std::string> events;
void RecordFlip(int64_t time, uint16_t start, void*) {
    events.push_back("flip " + std::to_string(start) + " @" + std::to_string(time));
}
void RecordInterrupt() { events.push_back("irq @" + std::to_string(pc::Now())); }
// Writes only the high byte of the start; the low byte is still 0 from WriteStart(0x4000), so the
// result is 16384 again. The flip is reported although the value is unchanged: a write is enough.
// On the second entry the clock is already in retrace, so the wait returns at once and no flip
// falls inside it.
void FlipInHandler() {
    RecordInterrupt();
    pc::PortOut(0x3D4, 0x0C);
    pc::PortOut(0x3D5, 0x40);
    pc::WaitRetraceStart();
    events.push_back("after wait @" + std::to_string(pc::Now()));
}

void WriteStart(uint16_t start) {
    pc::PortOut(0x3D4, 0x0C);
    pc::PortOut(0x3D5, start >> 8);
    pc::PortOut(0x3D4, 0x0D);
    pc::PortOut(0x3D5, start & 0xFF);
}

TEST_F(TimerTest, DisplayStartIsLatchedAtTheNextRetraceInTimeOrderWithInterrupts) {
    const int64_t R = pc::kRefreshClocks;
    events.clear();
    pc::SetFlipObserver(&RecordFlip, nullptr);
    pc::SetTimerVector(&RecordInterrupt);
    pc::SetTimerPeriod(static_cast<uint16_t>(R));  // due at R and 2R, like the retraces
    pc::detail::AdvanceTo(10);                        // in retrace: too late for this one
    WriteStart(0x4000);
    // One clock short of the third retrace and the third interrupt, so neither gets into the log.
    pc::detail::AdvanceTo(3 * R - 1);
    EXPECT_EQ(pc::LatchedDisplayStart(), 0x4000);
    const std::vector<std::string> expected = {
        "flip 16384 @" + std::to_string(R),
        "irq @" + std::to_string(R),
        "irq @" + std::to_string(2 * R),
    };
    EXPECT_EQ(events, expected);

    // A start written inside a handler is latched at the retrace the
    // handler waits for. The handler outlasts its period: the periods that
    // ended during its wait raise one more interrupt, at once.
    events.clear();
    pc::SetTimerVector(&FlipInHandler);
    pc::SetTimerPeriod(1000);
    pc::detail::AdvanceTo(pc::Now() + 1000);
    const std::vector<std::string> inHandler = {
        "irq @" + std::to_string(3 * R - 1 + 1000),
        "flip 16384 @" + std::to_string(4 * R),
        "after wait @" + std::to_string(4 * R),
        "irq @" + std::to_string(4 * R),
        "after wait @" + std::to_string(4 * R),
    };
    EXPECT_EQ(events, inHandler);
    pc::SetFlipObserver(nullptr, nullptr);
}

TEST_F(TimerTest, TimerCountReadsBackThroughTheLatch) {
    pc::SetTimerPeriod(3040);
    pc::detail::AdvanceTo(1000);
    // The latch freezes the count at 3040 - 1000 = 2040 while the timer runs on; a live read at
    // 1500 would give 1540. The two reads below return F8h, then 07h.
    pc::PortOut(0x43, 0x00);  // latch channel 0
    pc::detail::AdvanceTo(1500);
    uint16_t count = pc::PortIn(0x40);
    count |= static_cast<uint16_t>(pc::PortIn(0x40) << 8);
    EXPECT_EQ(count, 3040 - 1000);
    EXPECT_EQ(pc::PortIn(0x41), 0xFF);  // other ports read FFh
    EXPECT_EQ(pc::PortIn(0x300), 0xFF);
}

}  // namespace
