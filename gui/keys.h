// The keys the toolkit and the programs give a meaning of their own, as
// character codes of the keyboard. One home for each: the event engine,
// the dialogs and the programs all compare with these.
#pragma once
#include <cstdint>

constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEsc = 27;
// The first code of an extended key (arrows, Home, F1 ...); its scan code
// (pc::ScanCode) follows. See TakeExtendedKey in gui/events.h.
constexpr uint8_t KeyExtended = 0;

// The hot key of a control that has none. No key ever matches it, the
// character 255 included.
constexpr uint8_t NoHotKey = 255;
