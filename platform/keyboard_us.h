// The US keyboard as the BIOS reports it: which key (scan code) types a
// character. Both backends use it, the headless one for scripted keys and
// the window for what the host's layout typed, so a program sees the same
// pair for the same character whichever backend runs it.
#pragma once
#include <cstdint>

namespace pc {

// Scan code of the key that types `ch` on a US keyboard, plain or with
// Shift: printable ASCII, Esc, Backspace, Tab, Enter, and the control
// characters 1 to 26 on their letter keys. 0 for a character no key types
// (Latin-1 above 127 among them).
uint8_t UsScanOfChar(uint8_t ch);

}  // namespace pc
