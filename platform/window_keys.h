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
#include <vector>

#include "platform/host_keys.h"

namespace pc::detail {

// A key going down (`repeat`: held, the host repeats it).
KeyPressMeaning TranslateKeyDown(const SDL_Keysym& key, bool repeat);

// Text typed (UTF-8): one key per character, as Latin-1 with the US
// keyboard's scan code; characters without a Latin-1 code and control
// characters are dropped.
std::vector<BiosKey> TranslateText(const char* utf8);

// The BIOS shift-flags byte for SDL's modifier state and the insert state.
uint8_t ShiftFlagsOf(uint16_t mod, bool insert);

}  // namespace pc::detail
