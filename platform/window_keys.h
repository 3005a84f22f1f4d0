// Internal to the window backend: what a host key or typed text means to
// the emulated PC. Pure functions of SDL's key description, so that every
// rule can be checked without a window.
//
// Keys that type text (letters, digits, punctuation) are not taken from
// the key press but from the text the host's layout makes of it, which
// SDL sends as a separate event after the press; the press only tells
// whether that text is to be dropped (it was a Ctrl or Alt combination).
#pragma once
#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pc::detail {

// One BIOS key: character and scan code (character 0: an extended key).
struct BiosKey {
    uint8_t ch;
    uint8_t scan;
    bool operator==(const BiosKey&) const = default;
};

// What the window itself does with a key instead of passing it on.
enum class HostAction { None, ToggleFullScreen, SaveScreenshot };

struct KeyPressMeaning {
    std::optional<BiosKey> key;  // for the keyboard buffer, if any
    bool dropText = false;       // the text this press types is no key
    bool toggleInsert = false;   // the BIOS insert state flips
    HostAction action = HostAction::None;
};

// A key going down (`repeat`: held, the host repeats it).
KeyPressMeaning TranslateKeyDown(const SDL_Keysym& key, bool repeat);

// Text typed (UTF-8): one key per character, as Latin-1 with the US
// keyboard's scan code; characters without a Latin-1 code and control
// characters are dropped.
std::vector<BiosKey> TranslateText(const char* utf8);

// The BIOS shift-flags byte for SDL's modifier state and the insert state.
uint8_t ShiftFlagsOf(uint16_t mod, bool insert);

}  // namespace pc::detail
