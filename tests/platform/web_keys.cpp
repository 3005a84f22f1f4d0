// The page's key events to BIOS keys, without a browser: the keys the
// browser backend passes on (or keeps for itself, or leaves to the
// browser), and the shift flags of the modifier keys held.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/web_keys.h"

namespace {

using pc::detail::HostAction;
using pc::detail::WebKeyEvent;

enum Mods : unsigned { kPlain = 0, kShift = 1, kCtrl = 2, kAlt = 4, kLeftAlt = 8, kRepeat = 16 };

struct Press {
    const char* key;
    const char* code;
    unsigned mods;
    // Expected: the key (ch, scan), or none when `given` is false.
    bool given;
    uint8_t ch, scan;
    bool toggleInsert;
    HostAction action;
};

WebKeyEvent EventOf(const Press& p) {
    WebKeyEvent e;
    e.key = p.key;
    e.code = p.code;
    e.shift = (p.mods & kShift) != 0;
    e.ctrl = (p.mods & kCtrl) != 0;
    e.alt = (p.mods & (kAlt | kLeftAlt)) != 0;
    e.leftAlt = (p.mods & kLeftAlt) != 0;
    e.repeat = (p.mods & kRepeat) != 0;
    return e;
}

TEST(WebKeys, KeyPressesGiveTheirBiosKeyOrNone) {
    const auto None = HostAction::None;
    const Press presses[] = {
        {"Enter", "Enter", kPlain, true, 13, 28, false, None},
        {"Enter", "NumpadEnter", kPlain, true, 13, 28, false, None},
        {"Enter", "Enter", kCtrl, true, 10, 28, false, None},
        {"Escape", "Escape", kPlain, true, 27, 1, false, None},
        {"Backspace", "Backspace", kPlain, true, 8, 14, false, None},
        {"Backspace", "Backspace", kCtrl, true, 127, 14, false, None},
        {"Tab", "Tab", kPlain, true, 9, 15, false, None},
        {"Tab", "Tab", kShift, true, 0, 15, false, None},
        {"F1", "F1", kPlain, true, 0, 59, false, None},
        {"F4", "F4", kPlain, true, 0, 62, false, None},
        {"F10", "F10", kPlain, true, 0, 68, false, None},
        {"F1", "F1", kShift, true, 0, 84, false, None},
        {"F2", "F2", kCtrl, true, 0, 95, false, None},
        {"F3", "F3", kLeftAlt, true, 0, 106, false, None},
        {"F11", "F11", kPlain, true, 0, 133, false, None},
        {"F11", "F11", kAlt, true, 0, 139, false, None},
        {"ArrowUp", "ArrowUp", kPlain, true, 0, 72, false, None},
        {"ArrowDown", "ArrowDown", kPlain, true, 0, 80, false, None},
        {"ArrowLeft", "ArrowLeft", kCtrl, true, 0, 115, false, None},
        {"ArrowRight", "ArrowRight", kPlain, true, 0, 77, false, None},
        {"Home", "Home", kCtrl, true, 0, 119, false, None},
        {"End", "End", kPlain, true, 0, 79, false, None},
        {"PageUp", "PageUp", kCtrl, true, 0, 132, false, None},
        {"PageDown", "PageDown", kPlain, true, 0, 81, false, None},
        // The keypad with Num Lock off has the navigation keys' names; with
        // it on, digits.
        {"ArrowUp", "Numpad8", kPlain, true, 0, 72, false, None},
        {"8", "Numpad8", kPlain, true, '8', 9, false, None},
        {"Insert", "Insert", kPlain, true, 0, 82, true, None},
        {"Insert", "Insert", kRepeat, true, 0, 82, false, None},
        {"Delete", "Delete", kPlain, true, 0, 83, false, None},
        // Characters as the layout types them, with the US key's scan code.
        {"a", "KeyA", kPlain, true, 'a', 30, false, None},
        {"A", "KeyA", kShift, true, 'A', 30, false, None},
        {"z", "KeyY", kPlain, true, 'z', 44, false, None},  // a German layout's Z
        {"?", "Slash", kShift, true, '?', 53, false, None},
        {" ", "Space", kPlain, true, ' ', 57, false, None},
        {"\xC3\xA9", "Digit2", kPlain, true, 0xE9, 0, false, None},  // é on a French layout
        {"@", "KeyQ", kCtrl | kAlt, true, '@', 3, false, None},      // AltGr+Q on a German layout
        {"\xE2\x82\xAC", "KeyE", kCtrl | kAlt, false, 0, 0, false, None},  // the euro sign: no Latin-1
        // Ctrl+letter: the control character, from the physical key.
        {"c", "KeyC", kCtrl, true, 3, 46, false, None},
        {"\xD1\x81", "KeyC", kCtrl, true, 3, 46, false, None},  // a Cyrillic layout
        // Left Alt+letter or digit: the extended code.
        {"x", "KeyX", kLeftAlt, true, 0, 45, false, None},
        {"1", "Digit1", kLeftAlt, true, 0, 120, false, None},
        {"0", "Digit0", kLeftAlt, true, 0, 129, false, None},
        // The backend's own keys.
        {"Enter", "Enter", kLeftAlt, false, 0, 0, false, HostAction::ToggleFullScreen},
        {"Enter", "Enter", kLeftAlt | kRepeat, false, 0, 0, false, None},
        {"F12", "F12", kPlain, false, 0, 0, false, HostAction::SaveScreenshot},
        {"F12", "F12", kRepeat, false, 0, 0, false, None},
        // Left to the browser.
        {"Meta", "MetaLeft", kPlain, false, 0, 0, false, None},
        {"CapsLock", "CapsLock", kPlain, false, 0, 0, false, None},
        {"Unidentified", "", kPlain, false, 0, 0, false, None},
        {"", "", kPlain, false, 0, 0, false, None},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(std::string(p.key) + " (" + p.code + ") mods " + std::to_string(p.mods));
        const pc::detail::KeyPressMeaning m = pc::detail::TranslateWebKeyDown(EventOf(p));
        ASSERT_EQ(m.key.has_value(), p.given);
        if (p.given) {
            EXPECT_EQ(m.key->ch, p.ch);
            EXPECT_EQ(m.key->scan, p.scan);
        }
        EXPECT_EQ(m.toggleInsert, p.toggleInsert);
        EXPECT_EQ(m.action, p.action);
    }
}

TEST(WebKeys, ModifiersHeldGiveTheShiftFlags) {
    using namespace pc::detail;
    struct Case {
        const char* codes[3];
        bool insert;
        uint8_t flags;
    };
    const Case cases[] = {
        {{"ShiftLeft"}, false, pc::kShiftLeft},
        {{"ShiftRight"}, false, pc::kShiftRight},
        {{"ShiftLeft", "ShiftRight"}, false, pc::kShiftLeft | pc::kShiftRight},
        {{"ControlRight"}, false, pc::kShiftCtrl},
        {{"AltLeft", "ControlLeft"}, false, pc::kShiftAlt | pc::kShiftCtrl},
        {{"AltRight"}, true, pc::kShiftAlt | pc::kShiftInsert},
        {{"KeyA", "MetaLeft"}, false, 0},
    };
    for (const Case& c : cases) {
        uint8_t held = 0;
        for (const char* code : c.codes)
            if (code != nullptr) held |= WebModifierOf(code);
        EXPECT_EQ(WebShiftFlags(held, c.insert), c.flags) << c.codes[0];
    }
    // One Ctrl let go while the other is held: still held.
    const uint8_t both = WebModifierOf("ControlLeft") | WebModifierOf("ControlRight");
    EXPECT_EQ(WebShiftFlags(both & ~WebModifierOf("ControlLeft"), false), pc::kShiftCtrl);
}

}  // namespace
