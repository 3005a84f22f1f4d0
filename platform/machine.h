// The emulated PC: its clock, interrupts, ports, and the way a program
// waits. Everything the programs know about time and waiting goes through
// here, so the same code runs in a real window (real time, sleeping while
// idle) and headless (virtual time, advanced only by waits and polls).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace pc {

// Timer input clock of the PC: 1,193,182 Hz. Machine time is counted in
// these clocks from the start of the machine.
constexpr int64_t kClockHz = 1193182;
// One display refresh of the emulated VGA (70 Hz), in timer input clocks:
// 17045. Everything that paces itself by the display (the playback timer
// among them) uses this one value.
constexpr int64_t kRefreshClocks = kClockHz / 70;
// Length of the vertical retrace pulse at the start of each refresh.
constexpr int64_t kRetraceClocks = 76;

// Current machine time in timer input clocks.
int64_t Now();

// The program has nothing to do until something happens: input arrives or
// an interrupt is delivered. The window backend sleeps (presenting a
// changed picture at the next retrace first); the headless backend advances
// virtual time to the next scripted input or timer interrupt. `what` names
// what the program waits for; a headless run whose script is used up fails
// with it.
void Idle(const char* what);

// A poll of the machine by a program that is busy (checking for a key in a
// drawing loop, reading the mouse). Delivers due interrupts and input. The
// headless backend advances virtual time by a small fixed cost; the window
// backend sleeps briefly when the program polls without ever idling.
void Poll();

// Interrupt flag. Interrupts are only ever delivered inside Idle, Poll and
// the wait calls below, never asynchronously; while disabled, delivery is
// postponed until they are enabled and the machine is next polled.
void DisableInterrupts();
void EnableInterrupts();

// Vector of the timer interrupt (interrupt 8). The default vector is the
// BIOS handler, which counts the time-of-day ticks. A handler runs with
// interrupts disabled and must end quickly; it may call the retrace waits
// below and SetTimerCount.
using InterruptHandler = void (*)();
InterruptHandler GetTimerVector();
void SetTimerVector(InterruptHandler handler);
// The BIOS's own timer handler (what GetTimerVector returns at start).
InterruptHandler BiosTimerHandler();

// I/O ports. Emulated: VGA sequencer 3C4h/3C5h, graphics controller
// 3CEh/3CFh, CRT controller 3D4h/3D5h, input status 3DAh, DAC 3C7h-3C9h,
// attribute controller 3C0h/3C1h, timer 40h and 43h, interrupt controller
// 20h. Other ports read FFh and ignore writes.
void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);

// Vertical retrace (port 3DAh bit 3) without spinning: wait until the
// retrace is active (returns at once when it already is) / until it is over
// (returns at once when it is not active).
void WaitRetraceStart();
void WaitRetraceEnd();
bool InRetrace();

// Processor class as the run time detects it: 0 = 8086, 1 = 80286,
// 2 = 80386 or later.
int CpuClass();

// Text screen (standard output).
void TextWrite(const std::string& text);
void TextWriteLine(const std::string& text);
// Clears the text screen (a terminal on standard output; nothing when the
// output goes to a file or pipe, or headless).
void TextClearScreen();

// Ends the program with the exit code. Headless, this unwinds to the test
// as a pc::ProgramExit exception instead of ending the process.
[[noreturn]] void Halt(int code);

struct ProgramExit {
    int code;
};

// Thrown headless when the program waits for input after the script is
// used up (after a grace period of virtual time). what() names the wait.
struct ScriptExhausted : std::runtime_error {
    explicit ScriptExhausted(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pc
