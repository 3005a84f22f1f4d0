// What a key pressed on the host means to the emulated PC, whichever
// backend took it: a BIOS key for the keyboard buffer, or something the
// backend does itself (full screen, a screenshot).
#pragma once
#include <cstdint>
#include <optional>

namespace pc::detail {

// One BIOS key: character and scan code (character 0: an extended key).
struct BiosKey {
    uint8_t ch;
    uint8_t scan;
    bool operator==(const BiosKey&) const = default;
};

// What the backend itself does with a key instead of passing it on.
enum class HostAction { None, ToggleFullScreen, SaveScreenshot };

struct KeyPressMeaning {
    std::optional<BiosKey> key;  // for the keyboard buffer, if any
    bool dropText = false;       // the text this press types is no key
    bool toggleInsert = false;   // the BIOS insert state flips
    HostAction action = HostAction::None;
};

// A press that puts one BIOS key into the buffer; an extended key (no
// character).
inline KeyPressMeaning KeyMeaning(uint8_t ch, uint8_t scan) {
    KeyPressMeaning m;
    m.key = BiosKey{ch, scan};
    return m;
}
inline KeyPressMeaning ExtendedMeaning(uint8_t scan) { return KeyMeaning(0, scan); }

// The next code point of a UTF-8 string, moving `p` past it; invalid bytes
// come out as 0xFFFD.
uint32_t NextCodePoint(const char*& p);

// A character typed as the BIOS gets it: Latin-1 with the US keyboard's
// scan code. None for control characters and for characters without a
// Latin-1 code.
std::optional<BiosKey> TypedCharacter(uint32_t codePoint);

}  // namespace pc::detail
