// The headless backend: virtual time that moves only when the program
// waits or polls, and input from a script of timed events.
#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/keyboard_us.h"
#include "platform/machine.h"
#include "platform/machine_core.h"
#include "platform/vga.h"

#include <algorithm>
#include <deque>

namespace pc {

namespace {

int64_t ClocksOfMs(int64_t ms) { return ms * kClockHz / 1000; }
int64_t MsOfClocks(int64_t clocks) { return (clocks * 1000 + kClockHz / 2) / kClockHz; }
// The first whole millisecond at or after a machine time.
int64_t MsAtOrAfter(int64_t clocks) { return (clocks * 1000 + kClockHz - 1) / kClockHz; }

enum class EventKind { Move, Press, Release, Key, Shift };

struct Event {
    int64_t time;
    EventKind kind;
    int16_t a, b;
};

std::deque<Event> events;
// Time of the next event added, in whole milliseconds (so that times
// built with At, After, Click and Text are exact conversions).
int64_t scriptMs = 0;
// Machine time at which the latest event was delivered.
int64_t lastDelivery = 0;
HeadlessOptions options;
WaitObserver observer = nullptr;
bool observing = false;

// Tells the observer, if any, that the program waits.
void Observe(bool idle) {
    if (observer == nullptr || observing) return;
    struct Guard {
        Guard() { observing = true; }
        ~Guard() { observing = false; }
    } guard;
    observer(idle);
}

void Deliver(const Event& event) {
    switch (event.kind) {
    case EventKind::Move:
        detail::InjectPointer(event.a, event.b);
        break;
    case EventKind::Press:
        detail::InjectButton(event.a, true);
        break;
    case EventKind::Release:
        detail::InjectButton(event.a, false);
        break;
    case EventKind::Key:
        detail::InjectKey(static_cast<uint8_t>(event.a), static_cast<uint8_t>(event.b));
        break;
    case EventKind::Shift:
        detail::InjectShiftFlags(static_cast<uint8_t>(event.a));
        break;
    }
}

// Moves virtual time to `time`, delivering the script's events and the
// interrupts on the way in time order (interrupts first at equal times).
void RunUntil(int64_t time) {
    while (!events.empty() && events.front().time <= time) {
        Event event = events.front();
        detail::AdvanceTo(std::max(event.time, Now()));
        events.pop_front();
        Deliver(event);
        lastDelivery = Now();
    }
    detail::AdvanceTo(time);
}

[[noreturn]] void ScriptUsedUp(const char* what) {
    throw ScriptExhausted(std::string("script used up while waiting for ") + (what ? what : "input") + " at " +
                          std::to_string(MsOfClocks(Now())) + " ms");
}

class HeadlessBackend : public detail::Backend {
public:
    void Idle(const char* what) override {
        Observe(true);
        int64_t now = Now();
        bool hooked = detail::TimerHooked();
        if (!events.empty()) {
            int64_t target = events.front().time;
            if (hooked) target = std::min(target, detail::NextTimerDue());
            RunUntil(std::max(target, now));
            return;
        }
        // Nothing will ever come: with only the BIOS clock running the
        // program would wait forever; a program running its own timer
        // handler may still be busy on its own for a while.
        if (!hooked) ScriptUsedUp(what);
        if (now > lastDelivery + ClocksOfMs(options.graceMs)) ScriptUsedUp(what);
        RunUntil(std::max(detail::NextTimerDue(), now));
    }

    void Poll() override {
        Observe(false);
        RunUntil(Now() + options.pollCostMicros * kClockHz / 1000000);
    }

    void WaitUntil(int64_t time) override {
        Observe(false);
        RunUntil(time);
    }

    bool OpenDisplay(std::string& reason) override {
        if (options.displayAvailable) return true;
        reason = "no display (headless option)";
        return false;
    }

    void CloseDisplay() override {}

    // The driver already holds the new position; there is no host pointer.
    void PointerSet(int16_t, int16_t) override {}

    [[noreturn]] void Halt(int code) override { throw ProgramExit{code}; }
};

HeadlessBackend headless;
detail::Backend* chosen = nullptr;

void AddEvent(EventKind kind, int a = 0, int b = 0) {
    Event event{ClocksOfMs(scriptMs), kind, static_cast<int16_t>(a), static_cast<int16_t>(b)};
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](int64_t time, const Event& e) { return time < e.time; });
    events.insert(at, event);
}

}  // namespace

Script& Script::At(int64_t ms) {
    scriptMs = ms;
    return *this;
}

Script& Script::After(int64_t ms) {
    scriptMs = std::max(scriptMs, MsAtOrAfter(Now())) + ms;
    return *this;
}

Script& Script::Move(int16_t x, int16_t y) {
    AddEvent(EventKind::Move, x, y);
    return *this;
}

Script& Script::Press(int button) {
    AddEvent(EventKind::Press, button);
    return *this;
}

Script& Script::Release(int button) {
    AddEvent(EventKind::Release, button);
    return *this;
}

Script& Script::Click(int16_t x, int16_t y, int button) {
    Move(x, y);
    ++scriptMs;
    Press(button);
    ++scriptMs;
    return Release(button);
}

Script& Script::Key(uint8_t ch, uint8_t scan) {
    AddEvent(EventKind::Key, ch, scan != 0 || ch == 0 ? scan : UsScanOfChar(ch));
    return *this;
}

Script& Script::Ext(uint8_t scan) {
    AddEvent(EventKind::Key, 0, scan);
    return *this;
}

Script& Script::Text(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) ++scriptMs;
        Key(static_cast<uint8_t>(text[i]));
    }
    return *this;
}

Script& Script::Shift(uint8_t flags) {
    AddEvent(EventKind::Shift, flags);
    return *this;
}

Script& Input() {
    static Script script;
    return script;
}

int PendingInput() { return static_cast<int>(events.size()); }

void SetWaitObserver(WaitObserver newObserver) { observer = newObserver; }

void StartHeadless(const HeadlessOptions& newOptions) {
    options = newOptions;
    detail::SetBackend(&headless);
    observer = nullptr;
    events.clear();
    scriptMs = 0;
    lastDelivery = 0;
    detail::DosSetRoot(options.dosRoot);
    detail::ResetMachine();
    detail::SetCpuClass(options.cpuClass);
    detail::MouseSetDriverPresent(options.mouseDriver);
    detail::HeapReset(options.heapBudget);
    detail::DosSetFixedDate(options.year, options.month, options.day);
    detail::SetBiosTicks(options.startTicks);
}

void SetDate(uint16_t year, uint8_t month, uint8_t day) { detail::DosSetFixedDate(year, month, day); }

void AdvanceMs(int64_t ms) { RunUntil(Now() + ClocksOfMs(ms)); }

bool HeadlessActive() { return &detail::CurrentBackend() == &headless; }

namespace detail {

Backend& CurrentBackend() { return chosen ? *chosen : headless; }
void SetBackend(Backend* backend) { chosen = backend; }

}  // namespace detail

}  // namespace pc
