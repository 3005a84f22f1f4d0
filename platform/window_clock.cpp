// The window backend's time: machine time follows the host's monotonic
// clock, but only moves inside Idle, Poll and the waits, as the machine
// core expects. An idle program sleeps until input or the next interrupt it
// may be waiting for; a program that polls in a loop of its own is slowed
// down instead of burning a core. The picture is shown at emulated
// retraces (window_picture.cpp), never in between.
#include <algorithm>
#include <thread>

#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/window_backend.h"
#include "platform/window_wait.h"

namespace pc::detail {

namespace {

// A program that polls this often without idling is waiting in a loop of
// its own (a held button, say); it is slowed down so as not to burn a core.
constexpr int kBusyPollLimit = 500;
// Polls closer together than this count as spinning.
constexpr auto kSpinGap = std::chrono::microseconds(100);
// How often a busy program's polls look at the window system.
constexpr auto kPumpInterval = std::chrono::milliseconds(1);
// How long an idle program sleeps when no timer interrupt is awaited.
constexpr int64_t kLongIdle = kClockHz / 2;

}  // namespace

void WindowBackend::Start() {
    originHost_ = HostClock::now();
    originMachine_ = pc::Now();
    lastPump_ = originHost_;
    lastPollEnd_ = originHost_;
}

void WindowBackend::Idle(const char* what) {
    const int64_t awaited = NextTimerDue();
    Catch();
    if (PictureChanged()) {
        // Show the picture as it stands at the coming retrace.
        int64_t retrace = (pc::Now() / kRefreshClocks + 1) * kRefreshClocks;
        SleepUntil(retrace);
        Catch();
        Present();
    }
    // A program that came late (the host gave it no processor for a
    // while) finds the interrupt it waits for delivered while catching up.
    // It goes back to work at once: sleeping on to the next one would
    // deliver two where it waited for one, and playback, which counts
    // them, would drop a step.
    const bool awaitedCame = pc::Now() >= awaited && (TimerHooked() || buttonsHeld_ != 0);
    // Until an event arrives, or the next timer interrupt is due where
    // the program may be waiting for it: its own handler runs, or a
    // mouse button is held (a toolkit repeats arrow buttons every few
    // BIOS ticks). Otherwise ticks that pass while asleep are counted
    // on waking, and waking for each would only cost time.
    int64_t deadline = NextTimerDue();
    if (!TimerHooked() && buttonsHeld_ == 0) {
        deadline = std::max(deadline, pc::Now() + kLongIdle);
    }
    // What the backend did itself (presenting, warping the pointer) may
    // have brought events in; collect them before sleeping.
    bool arrived = false;
    if (window_ != nullptr && (windowTouched_ || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))) {
        Catch();
        arrived = PumpEvents();
    }
    bool ready = false;
    while (!arrived && !awaitedCame) {
        int64_t left = deadline - HostNow();
        if (left <= 0) break;
        // Round up: waking early would only mean another round.
        int ms = static_cast<int>(std::min<int64_t>((left * 1000 + kClockHz - 1) / kClockHz, 1000));
        if (window_ != nullptr) {
            if (WaitForWindowEvents(window_, ms)) {
                ready = true;
                break;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    }
    Catch();
    if (ready) {
        PumpEvents();
    } else if (!arrived && !awaitedCame) {
        // Nothing came in while waiting: as good as a look.
        lastPump_ = HostClock::now();
    }
    PresentIfRetracePassed();
    busyPolls_ = 0;
    lastPollEnd_ = HostClock::now();
}

void WindowBackend::Poll() {
    auto start = HostClock::now();
    if (++busyPolls_ > kBusyPollLimit && start - lastPollEnd_ < kSpinGap) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        start = HostClock::now();
    }
    Catch();
    if (start - lastPump_ >= kPumpInterval) PumpEvents();
    PresentIfRetracePassed();
    lastPollEnd_ = HostClock::now();
}

// The host wakes a little late, later than a retrace lasts (76 clocks, 64
// microseconds): catching up with the host clock here would miss every
// retrace. The next Idle or Poll catches up.
void WindowBackend::WaitUntil(int64_t time) {
    SleepUntil(time);
    AdvanceTo(time);
    if (HostClock::now() - lastPump_ >= kPumpInterval) PumpEvents();
    PresentIfRetracePassed();
}

int64_t WindowBackend::HostNow() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(HostClock::now() - originHost_).count();
    int64_t seconds = ns / 1000000000;
    int64_t rest = ns % 1000000000;
    return originMachine_ + seconds * kClockHz + rest * kClockHz / 1000000000;
}

WindowBackend::HostClock::time_point WindowBackend::HostTimeOf(int64_t time) const {
    int64_t clocks = std::max<int64_t>(time - originMachine_, 0);
    int64_t seconds = clocks / kClockHz;
    int64_t rest = clocks % kClockHz;
    int64_t ns = seconds * 1000000000 + (rest * 1000000000 + kClockHz - 1) / kClockHz;
    return originHost_ + std::chrono::nanoseconds(ns);
}

void WindowBackend::SleepUntil(int64_t time) { std::this_thread::sleep_until(HostTimeOf(time)); }

void WindowBackend::Catch() { AdvanceTo(HostNow()); }

}  // namespace pc::detail
