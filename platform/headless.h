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
};

// Resets the whole machine (memory, registers, devices, heap accounting,
// script, clock) and selects the headless backend. Halt then throws
// ProgramExit; text written to the text screen is kept (see TextOutput).
void StartHeadless(const HeadlessOptions& options = HeadlessOptions());

// Scripted input. Each call adds one event at a virtual time: At(ms) sets
// the time of the following events (milliseconds from machine start),
// After(ms) moves it on from the previous event. Events at the same time
// arrive in the order given.
struct Script {
    Script& At(int64_t ms);
    Script& After(int64_t ms);
    Script& Move(int16_t x, int16_t y);       // pointer to (x, y)
    Script& Press(int button = 0);            // at the current position
    Script& Release(int button = 0);
    Script& Click(int16_t x, int16_t y, int button = 0);  // move, press, release 1 ms apart
    Script& Key(uint8_t ch, uint8_t scan = 0);            // a character key
    Script& Ext(uint8_t scan);                            // an extended key (0, scan)
    Script& Text(const std::string& text);                // one Key per character
    Script& Shift(uint8_t flags);                         // BIOS shift flags from now on
};
Script& Input();
// Events not yet delivered.
int PendingInput();

// Text written to the text screen since the start, and the exit code of
// the latest Halt (-1 when none).
const std::string& TextOutput();
void ClearTextOutput();

// Pretend a change of the date or let virtual time pass (delivering
// interrupts on the way).
void SetDate(uint16_t year, uint8_t month, uint8_t day);
void AdvanceMs(int64_t ms);

// Saves the current picture (with the cursor when asked) as a PNG file.
bool SaveScreenPng(const std::string& hostPath, bool withCursor = false);

bool HeadlessActive();

}  // namespace pc
