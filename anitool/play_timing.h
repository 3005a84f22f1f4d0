// The replayer's pace in host time. Playback shows Rate steps per 70
// replay ticks, and a tick falls on every second refresh of the 70 Hz
// display, so a step lasts 70 / Rate ticks of 2 x 17045 timer clocks
// (1,193,182 a second): 28.57 ms at Rate 70, 142.9 ms at the default 14.
#pragma once
#include <cstdint>

// The rate playback uses for a stored one: 0 or less plays as 1, above 70
// as 70.
int PlayedRate(int storedRate);

// Seconds from the start of a loop to the start of step s (0-based) at the
// played rate; and the same in hundredths of a second, rounded to the
// nearest, for GIF delays: accumulating these instead of adding up rounded
// step lengths keeps a loop's total within half a hundredth.
double StepStartSeconds(int playedRate, int64_t step);
int64_t StepStartHundredths(int playedRate, int64_t step);

// The replay tick, counted from the one at which the first step appears,
// at which step s (0-based, counted on over every pass) appears. Playback
// lets its k-th step go at tick ceil(70 k / Rate), flips each page in one
// tick before it lets the next step go, and shows a page two flips after
// it was drawn: step s is on screen from tick ceil(70 (s + 3) / Rate) - 1
// to ceil(70 (s + 4) / Rate) - 1 of playback. When Rate does not divide 70
// the steps last unequal whole ticks, in this order.
int64_t StepStartTick(int playedRate, int64_t step);

// Steps shown in one pass over frames first to last (1-based) of the
// document: a frame shows its Steps, one with Steps 0 or less none.
int64_t StepsInRange(int first, int last);
