// Internal: what the machine core and its two backends (headless and SDL
// window) say to each other. Only platform/ includes this.
#pragma once
#include <cstdint>
#include <string>

namespace pc::detail {

class Backend {
public:
    virtual ~Backend() = default;
    // Wait for input or an interrupt (see pc::Idle) and advance the machine.
    virtual void Idle(const char* what) = 0;
    // A busy program polls (see pc::Poll) and the machine advances.
    virtual void Poll() = 0;
    // The graphics library is initialised / closed. False with a reason when
    // no display can be had.
    virtual bool OpenDisplay(std::string& reason) = 0;
    virtual void CloseDisplay() = 0;
    // The program moved the pointer (mouse function 4).
    virtual void PointerSet(int16_t x, int16_t y) = 0;
    // Halt: headless throws, the window closes and the process exits.
    [[noreturn]] virtual void Halt(int code) = 0;
    // A program waits for a machine time (the retrace waits of machine.h,
    // outside an interrupt handler). Returns with Now() >= time, having
    // delivered interrupts and input on the way. The default only advances
    // the machine (AdvanceTo); the window backend overrides it to sleep in
    // real time until then, the headless one to deliver scripted input too.
    virtual void WaitUntil(int64_t time);
};

// The backend in use (the headless one unless BootWindow chose the window).
Backend& CurrentBackend();
void SetBackend(Backend* backend);

// Machine core services for the backends.
// Delivers, in time order, every timer interrupt and display-start latch
// due up to `time`, then sets the machine time to `time` (never backwards).
void AdvanceTo(int64_t time);
// Machine time of the next timer interrupt.
int64_t NextTimerDue();
// True while a program has replaced the BIOS timer handler.
bool TimerHooked();
// Input arriving from the user (or the script) at the current time.
void InjectKey(uint8_t ch, uint8_t scan);
void InjectPointer(int16_t x, int16_t y);   // absolute, before range clamping
void InjectButton(int button, bool down);
void InjectShiftFlags(uint8_t flags);
// Resets every device of the machine to its power-on state.
void ResetMachine();

}  // namespace pc::detail
