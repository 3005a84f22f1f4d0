// Internal to the browser backend: what a key press on the page means to
// the emulated PC. Pure functions of the page's key event (its `key` and
// `code` names and modifier flags), so that every rule can be checked
// without a browser; the file is built natively too, for its tests.
//
// A key that types text is taken from the page's `key`, the character the
// host's layout makes of it, with the US keyboard's scan code; the other
// keys are taken by their names. The page reports the keypad with Num Lock
// off under the navigation keys' names, so both reach the same BIOS keys.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host_keys.h"

namespace pc::detail {

// The page's key event, as far as it matters here.
struct WebKeyEvent {
    std::string key;   // "a", "A", "Enter", "ArrowUp", "F1" ...
    std::string code;  // the physical key: "KeyA", "Digit1", "AltLeft" ...
    bool shift = false, ctrl = false, alt = false;
    // The left Alt key is held (the right one, AltGr on many layouts,
    // types characters).
    bool leftAlt = false;
    bool repeat = false;
};

// A key going down.
KeyPressMeaning TranslateWebKeyDown(const WebKeyEvent& event);

// The modifier keys held, by the page's `code` names.
enum WebModifier : uint8_t {
    kWebShiftLeft = 1, kWebShiftRight = 2, kWebCtrlLeft = 4, kWebCtrlRight = 8,
    kWebAltLeft = 16, kWebAltRight = 32,
};
// The bit of a modifier key's `code` (0 for any other key).
uint8_t WebModifierOf(const std::string& code);
// The BIOS shift-flags byte for the modifiers held and the insert state.
uint8_t WebShiftFlags(uint8_t held, bool insert);

}  // namespace pc::detail
