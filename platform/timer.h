// Programmable interval timer, channel 0, as the programs see it. Ports 40h
// and 43h reach the same state; these are the typed forms.
#pragma once
#include <cstdint>

namespace pc {

// Programs channel 0 (mode 3, low byte then high byte). 0 stands for
// 65,536, the BIOS's period of about 18.2 interrupts a second. The new
// period starts now.
void SetTimerPeriod(uint16_t count);
// The period in input clocks (1 to 65,536).
uint32_t TimerPeriod();
// Machine time at which the next timer interrupt is due.
int64_t NextTimerInterrupt();

// BIOS time-of-day tick count (interrupt 1Ah function 0): incremented by
// the BIOS timer handler, wraps to 0 after 1,573,040 ticks (midnight).
uint32_t BiosTicks();
constexpr uint32_t kTicksPerDay = 0x1800B0;

}  // namespace pc
