// Typed characters to BIOS keys, shared by the backends that take text
// from the host's keyboard layout.
#include "platform/host_keys.h"

#include "platform/keyboard_us.h"

namespace pc::detail {

uint32_t NextCodePoint(const char*& p) {
    auto byte = [](const char* q) { return static_cast<unsigned char>(*q); };
    uint32_t c = byte(p++);
    if (c < 0x80) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    c &= 0x3Fu >> more;
    for (int i = 0; i < more; ++i) {
        if ((byte(p) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (byte(p++) & 0x3F);
    }
    return c;
}

std::optional<BiosKey> TypedCharacter(uint32_t c) {
    if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0) || c > 0xFF) return std::nullopt;
    return BiosKey{static_cast<uint8_t>(c), UsScanOfChar(static_cast<uint8_t>(c))};
}

}  // namespace pc::detail
