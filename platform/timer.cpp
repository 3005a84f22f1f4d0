// Programmable interval timer, channel 0, and the BIOS time-of-day count.
//
// The channel is modelled by its period and the machine time at which the
// current period ends; every mode counts as the periodic square wave the
// programs use. Channels 1 and 2 are not emulated.
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/machine_core.h"
#include "platform/timer.h"

namespace pc {

namespace {

constexpr uint32_t kBiosPeriod = 65536;

uint32_t period = kBiosPeriod;
int64_t periodEnd = kBiosPeriod;
uint32_t biosTicks = 0;

// Port 40h access state: the access mode of the latest control word
// (1 low byte, 2 high byte, 3 low then high), which byte comes next, and a
// latched count being read.
uint8_t accessMode = 3;
bool writeHighNext = false;
uint8_t writtenLow = 0;
bool readHighNext = false;
bool countLatched = false;
uint16_t latchedCount = 0;

void BiosTimerTick() {
    if (++biosTicks >= kTicksPerDay) biosTicks = 0;
}

// The count the channel shows now (65,536 reads as 0).
uint16_t CurrentCount() {
    int64_t left = periodEnd - Now();
    if (left < 1) left = 1;
    if (left > period) left = period;
    return static_cast<uint16_t>(left);
}

void LoadCount(uint32_t count) { SetTimerPeriod(static_cast<uint16_t>(count)); }

}  // namespace

void SetTimerPeriod(uint16_t count) {
    period = count == 0 ? kBiosPeriod : count;
    periodEnd = Now() + period;
}

uint32_t TimerPeriod() { return period; }
int64_t NextTimerInterrupt() { return periodEnd; }
uint32_t BiosTicks() { return biosTicks; }
InterruptHandler BiosTimerHandler() { return &BiosTimerTick; }

namespace detail {

void TimerReset() {
    period = kBiosPeriod;
    periodEnd = kBiosPeriod;
    biosTicks = 0;
    accessMode = 3;
    writeHighNext = false;
    writtenLow = 0;
    readHighNext = false;
    countLatched = false;
    latchedCount = 0;
}

void SetBiosTicks(uint32_t ticks) { biosTicks = ticks % kTicksPerDay; }

int64_t TimerChannelDue() { return periodEnd; }

void TimerSkipPast(int64_t time) {
    if (periodEnd > time) return;
    int64_t periods = (time - periodEnd) / period + 1;
    periodEnd += periods * period;
}

void TimerPortOut(uint16_t port, uint8_t value) {
    if (port == 0x43) {
        if ((value >> 6) != 0) return;  // another channel (or read-back)
        uint8_t access = (value >> 4) & 3;
        if (access == 0) {
            latchedCount = CurrentCount();
            countLatched = true;
            readHighNext = false;
            return;
        }
        accessMode = access;
        writeHighNext = false;
        readHighNext = false;
        return;
    }
    if (port != 0x40) return;
    switch (accessMode) {
    case 1:
        LoadCount(value);
        break;
    case 2:
        LoadCount(static_cast<uint32_t>(value) << 8);
        break;
    default:
        if (!writeHighNext) {
            writtenLow = value;
            writeHighNext = true;
        } else {
            writeHighNext = false;
            LoadCount(writtenLow | static_cast<uint32_t>(value) << 8);
        }
        break;
    }
}

uint8_t TimerPortIn(uint16_t port) {
    if (port != 0x40) return 0xFF;
    uint16_t count = countLatched ? latchedCount : CurrentCount();
    uint8_t result;
    if (accessMode == 1) {
        result = count & 0xFF;
        countLatched = false;
    } else if (accessMode == 2) {
        result = count >> 8;
        countLatched = false;
    } else if (!readHighNext) {
        result = count & 0xFF;
        readHighNext = true;
    } else {
        result = count >> 8;
        readHighNext = false;
        countLatched = false;
    }
    return result;
}

}  // namespace detail

}  // namespace pc
