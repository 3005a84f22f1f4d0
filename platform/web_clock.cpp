// The browser backend's time: machine time follows the page's clock
// (performance.now), but only moves inside Idle, Poll and the waits, as the
// machine core expects. Waiting is giving the processor back to the
// browser: the program is unwound (Asyncify) until the time it waits for
// or until input arrives, so an idle page costs next to nothing, and a
// program that polls in a loop of its own is made to let the page breathe.
// The picture is shown at emulated retraces (web_picture.cpp).
#include <emscripten.h>

#include <algorithm>

#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/web_backend.h"

namespace pc::detail {

namespace {

EM_JS(double, WebPageNow, (), { return performance.now(); });
// Sleeps until the timeout or, when `wake`, the page's next input event.
EM_JS(void, WebWait, (double ms, int wake), {
    Asyncify.handleSleep(function(wakeUp) { Module.page.wait(ms, wake != 0, wakeUp); });
});

// How long an idle program sleeps when no timer interrupt is awaited.
constexpr int64_t kLongIdle = kClockHz / 2;
// A program that polls this often without idling is waiting in a loop of
// its own; from then on it gives the browser the processor now and then.
constexpr int kBusyPollLimit = 500;
// The longest a busy program keeps the processor from the page.
constexpr double kBusyMs = 20;

}  // namespace

void WebBackend::Start() {
    originPage_ = WebPageNow();
    originMachine_ = pc::Now();
    lastYield_ = originPage_;
}

int64_t WebBackend::PageNow() const {
    double ms = WebPageNow() - originPage_;
    return originMachine_ + static_cast<int64_t>(ms * kClockHz / 1000.0);
}

void WebBackend::SleepUntil(int64_t time, bool wake) {
    double ms = static_cast<double>(time - PageNow()) * 1000.0 / kClockHz;
    WebWait(std::max(ms, 0.0), wake ? 1 : 0);
    lastYield_ = WebPageNow();
}

void WebBackend::Catch() {
    AdvanceTo(PageNow());
    TakeInput();
}

void WebBackend::Idle(const char*) {
    WriteDriveBack();
    const int64_t awaited = NextTimerDue();
    Catch();
    if (PictureChanged()) {
        // Show the picture as it stands at the coming retrace.
        int64_t retrace = (pc::Now() / kRefreshClocks + 1) * kRefreshClocks;
        SleepUntil(retrace, false);
        Catch();
        Present();
    }
    // As in the window: a program that came late finds the interrupt it
    // waits for delivered while catching up, and goes back to work at once.
    const bool hooked = TimerHooked() || buttonsHeld_ != 0;
    const bool awaitedCame = pc::Now() >= awaited && hooked;
    if (!awaitedCame && queued_.empty()) {
        // Until input arrives, or the next timer interrupt where the
        // program may be waiting for it (its own handler runs, or a mouse
        // button is held and the toolkit repeats). BIOS ticks that pass
        // while asleep are counted on waking.
        int64_t deadline = NextTimerDue();
        if (!hooked) deadline = std::max(deadline, pc::Now() + kLongIdle);
        SleepUntil(deadline, true);
    }
    Catch();
    PresentIfRetracePassed();
    busyPolls_ = 0;
}

void WebBackend::Poll() {
    Catch();
    const double now = WebPageNow();
    if (++busyPolls_ > kBusyPollLimit || now - lastYield_ >= kBusyMs) {
        // The browser runs its events and paints; a millisecond is the
        // least the page's timers give.
        WebWait(busyPolls_ > kBusyPollLimit ? 1 : 0, 0);
        lastYield_ = WebPageNow();
        Catch();
    }
    PresentIfRetracePassed();
}

// The page wakes a little late, later than a retrace lasts: the machine
// goes to exactly the time waited for; the next Idle or Poll catches up.
void WebBackend::WaitUntil(int64_t time) {
    if (time > PageNow()) SleepUntil(time, false);
    AdvanceTo(time);
    TakeInput();
    PresentIfRetracePassed();
}

}  // namespace pc::detail
