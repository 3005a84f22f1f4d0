// BIOS keyboard. Keys are kept in a BIOS-like buffer of (character, scan
// code) pairs; an extended key (arrows, Home, F1 ...) has character 0.
#pragma once
#include <cstdint>

namespace pc {

// Scan codes of extended keys (read as 0 followed by the code).
enum ScanCode : uint8_t {
    kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF5 = 63,
    kScanF6 = 64, kScanF7 = 65, kScanF8 = 66, kScanF9 = 67, kScanF10 = 68,
    kScanHome = 71, kScanUp = 72, kScanPageUp = 73, kScanLeft = 75,
    kScanRight = 77, kScanEnd = 79, kScanDown = 80, kScanPageDown = 81,
    kScanInsert = 82, kScanDelete = 83,
    kScanShiftF1 = 84, kScanCtrlF1 = 94, kScanAltF1 = 104,
    kScanCtrlLeft = 115, kScanCtrlRight = 116, kScanCtrlEnd = 117,
    kScanCtrlPageDown = 118, kScanCtrlHome = 119, kScanCtrlPageUp = 132,
    kScanF11 = 133, kScanF12 = 134,
};

// BIOS shift flags (interrupt 16h function 2).
enum ShiftFlag : uint8_t {
    kShiftRight = 0x01, kShiftLeft = 0x02, kShiftCtrl = 0x04, kShiftAlt = 0x08,
    kShiftScrollLock = 0x10, kShiftNumLock = 0x20, kShiftCapsLock = 0x40,
    kShiftInsert = 0x80,
};

// A key is waiting (a poll of the machine).
bool KeyAvailable();
// Reads one code: the character, or 0 and then, on the next call, the scan
// code of an extended key. Waits (idling) while no key is available.
uint8_t ReadKey();
uint8_t ShiftFlags();

}  // namespace pc
