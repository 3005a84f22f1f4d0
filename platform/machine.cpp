// The machine core: the clock, the interrupt flag and the timer vector,
// interrupt delivery, the display start latch at each retrace, the I/O
// port dispatch and the retrace waits.
//
// Interrupts are never asynchronous: time moves only inside AdvanceTo
// (called by the backends from Idle, Poll and the waits), and AdvanceTo runs
// every timer interrupt and every display start latch that falls in the
// span, one by one in time order, each at its own machine time.
#include "platform/backend.h"
#include "platform/heap.h"
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/machine_core.h"
#include "platform/timer.h"

#include <algorithm>

namespace pc {

namespace {

int64_t now = 0;
bool interruptsEnabled = true;
bool inHandler = false;
// Like the interrupt controller, at most one timer request is held while
// it cannot be delivered; periods that end meanwhile are lost, as on the
// real machine when a handler or a disabled section outlasts a period.
bool requestPending = false;
InterruptHandler timerVector = nullptr;

// Moves the clock forward to `time` without delivering interrupts, but
// with the display start latches of the retraces on the way: the VGA takes
// a new start address at the start of each retrace whatever the processor
// is doing.
void MoveTime(int64_t time) {
    if (time <= now) return;
    if (detail::VgaStartLatchPending()) {
        int64_t boundary = (now / kRefreshClocks + 1) * kRefreshClocks;
        while (boundary <= time && detail::VgaStartLatchPending()) {
            now = boundary;
            detail::VgaLatchStart(boundary);
            boundary += kRefreshClocks;
        }
    }
    now = time;
}

// Runs the timer vector for the pending request: interrupts disabled, no
// nested delivery, enabled again afterwards.
void DeliverTimerInterrupt() {
    requestPending = false;
    struct HandlerScope {
        HandlerScope() {
            inHandler = true;
            interruptsEnabled = false;
        }
        ~HandlerScope() {
            inHandler = false;
            interruptsEnabled = true;
        }
    } scope;
    InterruptHandler handler = timerVector ? timerVector : BiosTimerHandler();
    handler();
}

int64_t NextRetraceStart() { return (now / kRefreshClocks + 1) * kRefreshClocks; }

void WaitFor(int64_t time) {
    if (inHandler)
        detail::AdvanceTo(time);
    else
        detail::CurrentBackend().WaitUntil(time);
}

}  // namespace

int64_t Now() { return now; }

void Idle(const char* what) {
    if (inHandler) return;  // a handler never waits for input
    detail::CurrentBackend().Idle(what);
}

void Poll() {
    if (inHandler) return;
    detail::CurrentBackend().Poll();
}

void DisableInterrupts() { interruptsEnabled = false; }
void EnableInterrupts() {
    // Inside the handler the flag comes back when it returns; enabling
    // early must not allow nested delivery.
    if (!inHandler) interruptsEnabled = true;
}

InterruptHandler GetTimerVector() { return timerVector ? timerVector : BiosTimerHandler(); }
void SetTimerVector(InterruptHandler handler) { timerVector = handler ? handler : BiosTimerHandler(); }

void PortOut(uint16_t port, uint8_t value) {
    if (port >= 0x3C0 && port <= 0x3DF)
        detail::VgaPortOut(port, value);
    else if (port >= 0x40 && port <= 0x43)
        detail::TimerPortOut(port, value);
    // 20h (end of interrupt) needs nothing: delivery does not wait for it.
    // Other ports ignore writes.
}

uint8_t PortIn(uint16_t port) {
    if (port >= 0x3C0 && port <= 0x3DF) return detail::VgaPortIn(port);
    if (port >= 0x40 && port <= 0x43) return detail::TimerPortIn(port);
    if (port == 0x20) return 0;  // no request in service
    return 0xFF;
}

bool InRetrace() { return now % kRefreshClocks < kRetraceClocks; }

void WaitRetraceStart() {
    // Loop: an interrupt handler run during the wait may itself move time
    // past the retrace, which then counts as missed.
    while (!InRetrace()) WaitFor(NextRetraceStart());
}

void WaitRetraceEnd() {
    while (InRetrace()) WaitFor(now - now % kRefreshClocks + kRetraceClocks);
}

namespace detail {

bool InTimerHandler() { return inHandler; }

void MachineClockReset() {
    now = 0;
    interruptsEnabled = true;
    inHandler = false;
    requestPending = false;
    timerVector = BiosTimerHandler();
}

void AdvanceTo(int64_t time) {
    if (inHandler) {
        MoveTime(time);
        return;
    }
    for (;;) {
        if (requestPending && interruptsEnabled) {
            DeliverTimerInterrupt();
            // Periods that ended while the handler ran raise one request.
            if (TimerChannelDue() <= now) {
                requestPending = true;
                TimerSkipPast(now);
            }
            continue;
        }
        int64_t due = TimerChannelDue();
        if (due > time) break;
        if (requestPending) {
            // Disabled with a request already held: the rest are lost.
            TimerSkipPast(time);
            break;
        }
        MoveTime(due);
        requestPending = true;
        TimerSkipPast(std::max(due, now));
    }
    MoveTime(time);
}

int64_t NextTimerDue() {
    if (requestPending && interruptsEnabled) return now;
    return TimerChannelDue();
}

bool TimerHooked() { return GetTimerVector() != BiosTimerHandler(); }

void Backend::WaitUntil(int64_t time) { AdvanceTo(time); }

void InjectKey(uint8_t ch, uint8_t scan) { KeyboardInject(ch, scan); }
void InjectPointer(int16_t x, int16_t y) { MouseInjectPointer(x, y); }
void InjectButton(int button, bool down) { MouseInjectButton(button, down); }
void InjectShiftFlags(uint8_t flags) { KeyboardSetShiftFlags(flags); }

void ResetMachine() {
    MachineClockReset();
    TimerReset();
    RuntimeReset();
    VgaReset();
    GraphReset();
    MouseSetDriverPresent(true);
    MouseReset();
    KeyboardReset();
    HeapReset(kDefaultHeapBudget);
    DosReset();
}

}  // namespace detail

}  // namespace pc
