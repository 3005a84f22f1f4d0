// BIOS keyboard buffer, shift flags and the console's key read.
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace pc {

namespace {

struct KeyCode {
    uint8_t ch;
    uint8_t scan;
};

constexpr int kBufferSize = 16;
KeyCode buffer[kBufferSize];
int head = 0;
int count = 0;
uint8_t shiftFlags = 0;
// Second half of an extended key, returned by the next ReadKey.
uint8_t pendingScan = 0;
bool scanPending = false;

}  // namespace

bool KeyAvailable() {
    Poll();
    return scanPending || count > 0;
}

uint8_t ReadKey() {
    if (scanPending) {
        scanPending = false;
        return pendingScan;
    }
    while (count == 0) Idle("a key");
    KeyCode key = buffer[head];
    head = (head + 1) % kBufferSize;
    --count;
    if (key.ch == 0) {
        pendingScan = key.scan;
        scanPending = true;
    }
    return key.ch;
}

uint8_t ShiftFlags() {
    Poll();
    return shiftFlags;
}

int KeysWaiting() { return count; }

namespace detail {

void KeyboardReset() {
    head = 0;
    count = 0;
    shiftFlags = 0;
    pendingScan = 0;
    scanPending = false;
}

void KeyboardInject(uint8_t ch, uint8_t scan) {
    if (count == kBufferSize) return;  // full: the BIOS drops the key
    buffer[(head + count) % kBufferSize] = KeyCode{ch, scan};
    ++count;
}

void KeyboardSetShiftFlags(uint8_t flags) { shiftFlags = flags; }

}  // namespace detail

}  // namespace pc
