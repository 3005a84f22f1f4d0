// Host keys to BIOS keys, without a window: the key presses the window
// backend passes on (or keeps for itself), the text typed through the
// host's layout, the shift flags, and the US scan codes both backends give
// to characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/keyboard_us.h"
#include "platform/window_keys.h"

namespace {

using pc::detail::BiosKey;
using pc::detail::HostAction;

// SDL's modifier word also carries the lock states, so this value means Num Lock off too; the
// keypad rows depend on that.
constexpr uint16_t kNone = KMOD_NONE;

// One press and what must come of it. The rows fill the fields by position, so a new field has to
// go in at the same place in each row.
struct Press {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    // True for the host's auto-repeat of a held key. It decides the result for Insert, Alt+Enter
    // and F12, which act on the first press and not on the repeats.
    bool repeat;
    // Expected: the key (ch, scan), or none when `key` is false.
    bool key;
    // A `ch` of 0 marks a key told only by its scan code, such as F1 with 0 and 59. When `key` is
    // false both values are fillers and are not compared.
    uint8_t ch, scan;
    // The press has used up its character, so text arriving for it must be ignored. Otherwise
    // Ctrl+A would give code 1 and could give a typed letter as well.
    bool dropText;
    // Tells the caller to flip its insert state. It comes along with the key 0/82, not in place of
    // it.
    bool toggleInsert;
    // What the window does itself. Alt+Enter and F12 give an action on the first press and no BIOS
    // key; held down they give neither.
    HostAction action;
};

// Table test of TranslateKeyDown. Each row checks the key, the text flag, the insert flag and the
// action together, so a change to one modifier rule shows up in its side effects too.
TEST(WindowKeys, KeyPressesGiveTheirBiosKeyOrNone) {
    const auto None = HostAction::None;
    // The function keys run in blocks of scan codes: plain from 59, Shift from 84, Ctrl from 94
    // and Alt from 104, so Alt+F3 is 104 + 2 = 106. F11 lies outside these blocks, at 133, 135,
    // 137 and 139. Left Alt with the digits 1 to 9 and then 0 runs from 120 to 129. Ctrl with a
    // letter gives its place in the alphabet, 1 for A and 26 for Z, with the letter's own scan
    // code.
    const Press presses[] = {
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, false, true, 13, 28, false, false, None},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNone, false, true, 13, 28, false, false, None},
        {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, false, true, 10, 28, false, false, None},
        {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, false, true, 27, 1, false, false, None},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, false, true, 8, 14, false, false, None},
        {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RCTRL, false, true, 127, 14, false, false, None},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, false, true, 9, 15, false, false, None},
        {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, false, true, 0, 15, false, false, None},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, kNone, false, true, 0, 59, false, false, None},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, kNone, false, true, 0, 68, false, false, None},
        {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT, false, true, 0, 84, false, false, None},
        {"Ctrl+F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_LCTRL, false, true, 0, 95, false, false, None},
        {"Alt+F3", SDL_SCANCODE_F3, SDLK_F3, KMOD_LALT, false, true, 0, 106, false, false, None},
        {"F11", SDL_SCANCODE_F11, SDLK_F11, kNone, false, true, 0, 133, false, false, None},
        {"Shift+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LSHIFT, false, true, 0, 135, false, false, None},
        {"Ctrl+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL, false, true, 0, 137, false, false, None},
        {"Alt+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LALT, false, true, 0, 139, false, false, None},
        {"Up", SDL_SCANCODE_UP, SDLK_UP, kNone, false, true, 0, 72, false, false, None},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNone, false, true, 0, 81, false, false, None},
        {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, false, true, 0, 115, false, false, None},
        {"Ctrl+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL, false, true, 0, 116, false, false, None},
        {"Ctrl+Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL, false, true, 0, 119, false, false, None},
        {"Ctrl+End", SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL, false, true, 0, 117, false, false, None},
        {"Ctrl+Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL, false, true, 0, 132, false, false, None},
        {"Ctrl+Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_LCTRL, false, true, 0, 118, false, false, None},
        {"Ctrl+Up has no Ctrl code", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, false, true, 0, 72, false, false, None},
        // The keypad moves while Num Lock is off and types digits (as
        // text) while it is on.
        {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, kNone, false, true, 0, 72, false, false, None},
        {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, false, false, 0, 0, false, false, None},
        {"keypad . is Delete", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNone, false, true, 0, 83, false, false, None},
        // Insert flips the insert state once per press, not per repeat.
        {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, false, true, 0, 82, false, true, None},
        {"Insert held", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, true, true, 0, 82, false, false, None},
        {"keypad 0 is Insert", SDL_SCANCODE_KP_0, SDLK_KP_0, kNone, false, true, 0, 82, false, true, None},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, false, true, 0, 83, false, false, None},
        // Letters and digits come as text; with Ctrl or the left Alt the
        // press itself is the key and the text is dropped.
        {"a", SDL_SCANCODE_A, SDLK_a, kNone, false, false, 0, 0, false, false, None},
        {"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, false, false, 0, 0, false, false, None},
        {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, false, true, 1, 30, true, false, None},
        {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, false, true, 26, 44, true, false, None},
        {"left Alt+X", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, false, true, 0, 45, true, false, None},
        {"right Alt+X types (AltGr)", SDL_SCANCODE_X, SDLK_x, KMOD_RALT, false, false, 0, 0, false, false, None},
        {"Ctrl+left Alt+X", SDL_SCANCODE_X, SDLK_x, KMOD_LCTRL | KMOD_LALT, false, false, 0, 0, false, false, None},
        {"left Alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, false, true, 0, 120, true, false, None},
        {"left Alt+9", SDL_SCANCODE_9, SDLK_9, KMOD_LALT, false, true, 0, 128, true, false, None},
        {"left Alt+0", SDL_SCANCODE_0, SDLK_0, KMOD_LALT, false, true, 0, 129, true, false, None},
        {"digit", SDL_SCANCODE_5, SDLK_5, kNone, false, false, 0, 0, false, false, None},
        // A layout without Latin letters: the key's place decides.
        {"Ctrl+Cyrillic on Q", SDL_SCANCODE_Q, 0x0439, KMOD_LCTRL, false, true, 17, 16, true, false, None},
        {"left Alt+Cyrillic on Q", SDL_SCANCODE_Q, 0x0439, KMOD_LALT, false, true, 0, 16, true, false, None},
        // Modifiers alone are no keys: they only change the shift flags.
        {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, false, false, 0, 0, false, false, None},
        {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, false, false, 0, 0, false, false, None},
        {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, false, false, 0, 0, false, false, None},
        // Keys the window keeps for itself.
        {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false, false, 0, 0, true, false,
         HostAction::ToggleFullScreen},
        {"Alt+Enter held", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true, false, 0, 0, true, false, None},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, kNone, false, false, 0, 0, false, false, HostAction::SaveScreenshot},
        {"F12 held", SDL_SCANCODE_F12, SDLK_F12, kNone, true, false, 0, 0, false, false, None},
    };
    for (const Press& p : presses) {
        // Names the row in each failure message, since the checks below share the same source
        // lines for the whole table.
        SCOPED_TRACE(p.name);
        // The braces zero the fields that are not set below, so no row depends on leftover stack
        // contents.
        SDL_Keysym keysym{};
        keysym.scancode = p.scancode;
        keysym.sym = p.sym;
        keysym.mod = p.mod;
        // The modifiers travel inside the keysym, so the result depends on these two arguments and
        // the test needs neither a window nor real keyboard state.
        const pc::detail::KeyPressMeaning m = pc::detail::TranslateKeyDown(keysym, p.repeat);
        // This has to be an ASSERT: the next checks read through `m.key`, which is undefined when
        // the optional is empty. A mismatch here ends the whole test, so later rows are not tried.
        ASSERT_EQ(m.key.has_value(), p.key);
        if (p.key) {
            EXPECT_EQ(m.key->ch, p.ch);
            EXPECT_EQ(m.key->scan, p.scan);
        }
        // Checked for rows without a key as well. Alt+Enter, for example, gives no key but must
        // still drop its text.
        EXPECT_EQ(m.dropText, p.dropText);
        EXPECT_EQ(m.toggleInsert, p.toggleInsert);
        EXPECT_EQ(m.action, p.action);
    }
}

// Checks the other way in for characters: TranslateText decodes UTF-8, keeps what fits Latin-1 and
// adds the US scan code. Shifted characters get the scan code of the key they sit on, so 'Z' has
// 44 just as 'z' does.
TEST(WindowKeys, TypedTextBecomesLatin1WithUsScanCodes) {
    struct Case {
        const char* name;
        // The bytes C3 A9 decode to 3 * 64 + 0x29 = 0xE9, while E2 82 AC is 0x20AC, above 0xFF,
        // and is dropped. After a broken sequence decoding picks up again at the next good byte,
        // so the '(' behind a lone C3 survives. Some literals are split in two because a hex
        // escape would otherwise swallow a following 'b' or 'c' as another digit.
        const char* utf8;
        // The keys in typing order. The whole vector is compared, so a missing, extra or swapped
        // key fails the case.
        std::vector<BiosKey> keys;
    } cases[] = {
        {"ASCII", "aZ1 ~", {{'a', 30}, {'Z', 44}, {'1', 2}, {' ', 57}, {'~', 41}}},
        // Latin-1 letters have no key of their own on the US keyboard.
        {"Latin-1", "\xC3\xA9\xC3\xBF", {{0xE9, 0}, {0xFF, 0}}},
        {"outside Latin-1 dropped", "a\xE2\x82\xAC" "b", {{'a', 30}, {'b', 48}}},
        {"control characters dropped", "\t\x7F\xC2\x85x", {{'x', 45}}},
        {"broken UTF-8 dropped", "\xC3(\xFF" "c", {{'(', 10}, {'c', 46}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::detail::TranslateText(c.utf8), c.keys) << c.name;
    }
}

// The two Shift keys have a flag each, while left and right Ctrl share one and so do left and
// right Alt. Flags of keys held together are combined by OR.
TEST(WindowKeys, ShiftFlagsTellLeftFromRightShift) {
    struct Case {
        uint16_t mod;
        // SDL has no modifier bit for the insert state, so it comes as a separate argument beside
        // the modifier word.
        bool insert;
        uint8_t flags;
    } cases[] = {
        {KMOD_NONE, false, 0},
        {KMOD_LSHIFT, false, pc::kShiftLeft},
        {KMOD_RSHIFT, false, pc::kShiftRight},
        {KMOD_LSHIFT | KMOD_RSHIFT, false, pc::kShiftLeft | pc::kShiftRight},
        {KMOD_LCTRL, false, pc::kShiftCtrl},
        {KMOD_RCTRL, false, pc::kShiftCtrl},
        {KMOD_LALT, false, pc::kShiftAlt},
        {KMOD_RALT, false, pc::kShiftAlt},
        {KMOD_LALT | KMOD_LCTRL | KMOD_LSHIFT, false, pc::kShiftAlt | pc::kShiftCtrl | pc::kShiftLeft},
        {KMOD_CAPS, false, pc::kShiftCapsLock},
        {KMOD_NUM, false, pc::kShiftNumLock},
        {KMOD_SCROLL, false, pc::kShiftScrollLock},
        {KMOD_NONE, true, pc::kShiftInsert},
        // Keys the PC has no flag for change nothing.
        {KMOD_LGUI | KMOD_MODE, false, 0},
    };
    for (const Case& c : cases) {
        // The whole byte is compared, so a stray bit fails as surely as a missing one.
        EXPECT_EQ(pc::detail::ShiftFlagsOf(c.mod, c.insert), c.flags) << "mod " << c.mod << " insert " << c.insert;
    }
}

TEST(WindowKeys, UsScanCodesOfCharacters) {
    // Every key of the four character rows, plain and shifted.
    const char* const plain[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    // Must match `plain` in length, position by position: the loop ends at the terminator of the
    // plain string and reads this one at the same index. An escaped quote counts as one character.
    const char* const shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    // Scan code of the first character in each row; the rest follow one by one. In the second row
    // 'q' is 16 and ']' is 16 + 11 = 27. The back quote closes the third row because its code, 41,
    // comes after the quote's 40.
    const int firstScan[] = {2, 16, 30, 43};
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; plain[row][i] != 0; ++i) {
            EXPECT_EQ(pc::UsScanOfChar(static_cast<uint8_t>(plain[row][i])), firstScan[row] + i) << plain[row][i];
            EXPECT_EQ(pc::UsScanOfChar(static_cast<uint8_t>(shifted[row][i])), firstScan[row] + i) << shifted[row][i];
        }
    }
    // Codes outside the four rows. Control codes lead back to their letter, 17 to the Q key at 16,
    // but 8, 9, 13 and 27 belong to Backspace, Tab, Enter and Esc. Characters without a key give
    // 0. That includes 127, although a Ctrl+Backspace press carries 14: there the scan code comes
    // from the press, not the character.
    struct Case {
        uint8_t ch;
        uint8_t scan;
    } cases[] = {
        {' ', 57}, {27, 1}, {8, 14}, {9, 15}, {13, 28}, {1, 30}, {17, 16}, {26, 44},
        {0, 0}, {127, 0}, {0xE9, 0}, {0xFF, 0},
    };
    // The cast to int prints the code as a number; a uint8_t would be streamed as a raw character.
    for (const Case& c : cases) EXPECT_EQ(pc::UsScanOfChar(c.ch), c.scan) << int(c.ch);
}

}  // namespace
