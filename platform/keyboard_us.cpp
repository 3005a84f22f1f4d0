// The US keyboard's character keys, row by row, and their scan codes.
#include "platform/keyboard_us.h"

namespace pc {

uint8_t UsScanOfChar(uint8_t ch) {
    // The four rows of character keys, plain and shifted, and the scan
    // code of each row's first key.
    static const char* const plain[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const char* const shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    static const uint8_t firstScan[] = {2, 16, 30, 43};
    switch (ch) {
    case 27: return 1;
    case 8: return 14;
    case 9: return 15;
    case 13: return 28;
    case ' ': return 57;
    default: break;
    }
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; plain[row][i] != 0; ++i) {
            if (ch == static_cast<uint8_t>(plain[row][i]) || ch == static_cast<uint8_t>(shifted[row][i]))
                return static_cast<uint8_t>(firstScan[row] + i);
        }
    }
    // Control letters share the letter's key.
    if (ch >= 1 && ch <= 26) return UsScanOfChar(static_cast<uint8_t>('a' + ch - 1));
    return 0;
}

}  // namespace pc
