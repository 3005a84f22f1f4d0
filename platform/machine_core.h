// Internal: how the files of the machine core (clock, interrupts, timer,
// run time, headless backend) reach each other. Only platform/ includes
// this.
#pragma once
#include <cstdint>

namespace pc::detail {

// machine.cpp: time 0, interrupts enabled, BIOS vector, nothing pending.
void MachineClockReset();
// True while the timer vector runs (its waits only move time on).
bool InTimerHandler();

// timer.cpp: channel 0 back to the BIOS period, counting from time 0.
void TimerReset();
void SetBiosTicks(uint32_t ticks);
// Machine time of the next end of a period of channel 0 (the request it
// raises may still be held back while interrupts are disabled).
int64_t TimerChannelDue();
// Channel 0 counts on: its next period end moves past `time`.
void TimerSkipPast(int64_t time);

// runtime.cpp: processor class, kept text and exit code to start-up.
void RuntimeReset();

}  // namespace pc::detail
