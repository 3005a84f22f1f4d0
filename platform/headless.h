// The headless backend: the same machine with a virtual clock and scripted
// input, for tests. Start a fresh machine at the start of every test.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

struct HeadlessOptions {
    int cpuClass = 2;                 // 0 8086, 1 80286, 2 80386+
    bool mouseDriver = true;          // false: the driver does not answer
    uint32_t heapBudget = 16u * 1024u * 1024u;
    uint16_t year = 2026;             // system date
    uint8_t month = 12, day = 16;
    uint32_t startTicks = 0;          // BIOS tick count at start
    // Virtual time a program may idle for after the script is used up
    // before the run fails with ScriptExhausted.
    int64_t graceMs = 5000;
    // Virtual cost of one poll of the machine.
    int64_t pollCostMicros = 100;
    bool displayAvailable = true;     // false: graphics initialisation fails
    // Host directory that is the root of drive C: (empty: the host's own
    // root). A run given a directory of its own can neither read nor write
    // anything outside it, whatever paths the program is given; drive C:
    // then starts in that root.
    std::string dosRoot;
};

// Resets the whole machine (memory, registers, devices, heap accounting,
// script, clock) and selects the headless backend. Halt then throws
// ProgramExit; text written to the text screen is kept (see TextOutput).
void StartHeadless(const HeadlessOptions& options = HeadlessOptions());

// Scripted input. Each call adds one event at a virtual time: At(ms) sets
// the time of the following events (milliseconds from machine start),
// After(ms) moves it on from the previous event (or from the current
// virtual time when that is later). Events at the same time arrive in the
// order given; an event whose time has already passed arrives at the next
// poll. An event is delivered when virtual time reaches it: a key goes into
// the BIOS keyboard buffer (dropped when the buffer is full, as the BIOS
// does), a move or button goes to the mouse driver.
struct Script {
    Script& At(int64_t ms);
    Script& After(int64_t ms);
    Script& Move(int16_t x, int16_t y);       // pointer to (x, y)
    Script& Press(int button = 0);            // at the current position
    Script& Release(int button = 0);
    // Move at the current time, press 1 ms later, release 1 ms after that;
    // the time of later events moves on by the 2 ms.
    Script& Click(int16_t x, int16_t y, int button = 0);
    // A character key. Scan 0 picks the US keyboard's scan code of the
    // character (0 for characters it has none for).
    Script& Key(uint8_t ch, uint8_t scan = 0);
    Script& Ext(uint8_t scan);                            // an extended key (0, scan)
    // One Key per character, 1 ms apart (the first at the current time;
    // the time of later events moves on to the last one), so that a long
    // text never overflows the keyboard buffer of a program that idles.
    Script& Text(const std::string& text);
    Script& Shift(uint8_t flags);                         // BIOS shift flags from now on
};
Script& Input();
// Events not yet delivered.
int PendingInput();

// Input made as a run goes rather than scripted up front (random runs):
// the observer is called at every wait of the program, before the machine
// moves on: with idle true when the program waits for input or an
// interrupt (Idle), false when it polls while busy or waits for a moment
// of the display. It may add events to the script, look at the program's
// state and throw to end the run. It is not called again while it runs.
// StartHeadless removes it.
using WaitObserver = void (*)(bool idle);
void SetWaitObserver(WaitObserver observer);
// Keys in the BIOS keyboard buffer that the program has not read, counted
// without a poll of the machine.
int KeysWaiting();

// Text written to the text screen since the start, and the exit code of
// the latest Halt (-1 when none).
const std::string& TextOutput();
void ClearTextOutput();
int LastExitCode();

// Pretend a change of the date or let virtual time pass (delivering
// interrupts and scripted input on the way).
void SetDate(uint16_t year, uint8_t month, uint8_t day);
void AdvanceMs(int64_t ms);

// Saves the current picture (with the cursor when asked) as a PNG file,
// creating its directory when needed.
bool SaveScreenPng(const std::string& hostPath, bool withCursor = false);

bool HeadlessActive();

}  // namespace pc
