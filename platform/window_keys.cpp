// Host keys and text to BIOS keys and shift flags: the tables the window
// backend's input goes through.
#include "platform/window_keys.h"

#include "platform/keyboard.h"
#include "platform/keyboard_us.h"

namespace pc::detail {

namespace {

// Turns SDL key presses, typed text and modifier state into the BIOS keys and shift flags of the
// emulated PC, keeping no state between calls. A key press runs through a chain of tests in which
// the first match returns, so host shortcuts come ahead of the keys they would otherwise type.
// Presses that match nothing yield an empty meaning, and their characters arrive through the text
// path instead. The caller supplies the insert state, since SDL's modifiers do not hold it.
constexpr auto Key = KeyMeaning;
constexpr auto Extended = ExtendedMeaning;

// The navigation block, and the keypad while Num Lock is off.
struct Nav {
    SDL_Scancode key, pad;
    // Up, Down, Insert and Delete repeat their plain code in ctrlScan, so Ctrl makes no difference
    // to them.
    uint8_t scan, ctrlScan;
};
const Nav kNavigation[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, kScanUp, kScanUp},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, kScanDown, kScanDown},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, kScanLeft, kScanCtrlLeft},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, kScanRight, kScanCtrlRight},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, kScanHome, kScanCtrlHome},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, kScanEnd, kScanCtrlEnd},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, kScanPageUp, kScanCtrlPageUp},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, kScanPageDown, kScanCtrlPageDown},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, kScanInsert, kScanInsert},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, kScanDelete, kScanDelete},
};

}  // namespace

KeyPressMeaning TranslateKeyDown(const SDL_Keysym& key, bool repeat) {
    const uint16_t mod = key.mod;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool numLock = (mod & KMOD_NUM) != 0;
    const SDL_Scancode sc = key.scancode;

    const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    // Has to precede the switch below, which would turn Alt+Enter into a carriage return. Held
    // repeats are still swallowed here but do not toggle again.
    if (enter && alt) {
        KeyPressMeaning m;
        m.dropText = true;
        if (!repeat) m.action = HostAction::ToggleFullScreen;
        return m;
    }
    if (sc == SDL_SCANCODE_F12) {
        KeyPressMeaning m;
        if (!repeat) m.action = HostAction::SaveScreenshot;
        return m;
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift. F3 adds 2 to the
        // chosen base.
        int base = alt ? kScanAltF1 : ctrl ? kScanCtrlF1 : shift ? kScanShiftF1 : kScanF1;
        return Extended(static_cast<uint8_t>(base + (sc - SDL_SCANCODE_F1)));
    }
    if (sc == SDL_SCANCODE_F11) return Extended(alt ? 139 : ctrl ? 137 : shift ? 135 : kScanF11);

    for (const Nav& n : kNavigation) {
        // With Num Lock on, a keypad digit matches nothing here or below, so it counts only as
        // text.
        if (sc == n.key || (sc == n.pad && !numLock)) {
            KeyPressMeaning m = Extended(ctrl ? n.ctrlScan : n.scan);
            // Compares the plain scan code, so Ctrl+Insert and keypad 0 toggle too; holding the
            // key toggles once.
            m.toggleInsert = n.scan == kScanInsert && !repeat;
            return m;
        }
    }

    switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key(ctrl ? 10 : 13, 28);
    case SDL_SCANCODE_ESCAPE: return Key(27, 1);
    case SDL_SCANCODE_BACKSPACE: return Key(ctrl ? 127 : 8, 14);
    case SDL_SCANCODE_TAB: return shift ? Extended(15) : Key(9, 15);
    default: break;
    }

    // Ctrl+letter types the control character; left Alt+letter or digit
    // the extended code of the key. (Right Alt is left alone: on many
    // layouts it types characters.)
    SDL_Keycode sym = key.sym;
    // A layout without Latin letters still has the keys.
    if (sym > 127 && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) sym = 'a' + (sc - SDL_SCANCODE_A);
    // SDL numbers the digit row 1 to 9 and then 0, so 0 is the upper bound and needs its own case.
    if (sym > 127 && sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
        sym = sc == SDL_SCANCODE_0 ? '0' : '1' + (sc - SDL_SCANCODE_1);
    const bool leftAlt = (mod & KMOD_LALT) != 0;
    if (sym >= 'a' && sym <= 'z') {
        const uint8_t scan = UsScanOfChar(static_cast<uint8_t>(sym));
        KeyPressMeaning m;
        // Ctrl and Alt together match neither branch, so the empty meaning leaves any text to come
        // through.
        if (ctrl && !alt) {
            // For example, Ctrl+C gives 'c' - 'a' + 1 = 3.
            m = Key(static_cast<uint8_t>(sym - 'a' + 1), scan);
            m.dropText = true;
        } else if (leftAlt && !ctrl) {
            m = Extended(scan);
            m.dropText = true;
        }
        return m;
    }
    if (sym >= '0' && sym <= '9' && leftAlt && !ctrl) {
        // Alt+1 gives 120, Alt+9 gives 128, and Alt+0 follows as 129.
        KeyPressMeaning m = Extended(static_cast<uint8_t>(sym == '0' ? 129 : 120 + (sym - '1')));
        m.dropText = true;
        return m;
    }
    return {};
}

std::vector<BiosKey> TranslateText(const char* utf8) {
    std::vector<BiosKey> keys;
    // The loop has no step of its own and relies on NextCodePoint to move p; the text must end in
    // a zero byte.
    for (const char* p = utf8; *p != 0;) {
        if (std::optional<BiosKey> key = TypedCharacter(NextCodePoint(p))) keys.push_back(*key);
    }
    return keys;
}

uint8_t ShiftFlagsOf(uint16_t mod, bool insert) {
    uint8_t flags = 0;
    if (mod & KMOD_RSHIFT) flags |= kShiftRight;
    if (mod & KMOD_LSHIFT) flags |= kShiftLeft;
    if (mod & KMOD_CTRL) flags |= kShiftCtrl;
    if (mod & KMOD_ALT) flags |= kShiftAlt;
    if (mod & KMOD_SCROLL) flags |= kShiftScrollLock;
    if (mod & KMOD_NUM) flags |= kShiftNumLock;
    if (mod & KMOD_CAPS) flags |= kShiftCapsLock;
    if (insert) flags |= kShiftInsert;
    return flags;
}

}  // namespace pc::detail
