// The page's key events to BIOS keys and shift flags: the tables the
// browser backend's input goes through.
#include "platform/web_keys.h"

#include "platform/keyboard.h"
#include "platform/keyboard_us.h"

namespace pc::detail {

namespace {

constexpr auto Key = KeyMeaning;
constexpr auto Extended = ExtendedMeaning;

// The navigation keys (and the keypad with Num Lock off, which the page
// names the same).
struct Nav {
    const char* key;
    uint8_t scan, ctrlScan;
};
const Nav kNavigation[] = {
    {"ArrowUp", kScanUp, kScanUp},
    {"ArrowDown", kScanDown, kScanDown},
    {"ArrowLeft", kScanLeft, kScanCtrlLeft},
    {"ArrowRight", kScanRight, kScanCtrlRight},
    {"Home", kScanHome, kScanCtrlHome},
    {"End", kScanEnd, kScanCtrlEnd},
    {"PageUp", kScanPageUp, kScanCtrlPageUp},
    {"PageDown", kScanPageDown, kScanCtrlPageDown},
    {"Insert", kScanInsert, kScanInsert},
    {"Delete", kScanDelete, kScanDelete},
};

// "F1" to "F12": the number, else 0.
int FunctionKeyNumber(const std::string& key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int n = 0;
    for (size_t i = 1; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return 0;
        n = n * 10 + (key[i] - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

// "KeyA" to "KeyZ": the lower-case letter, else 0.
char LetterOfCode(const std::string& code) {
    return code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z'
               ? static_cast<char>(code[3] - 'A' + 'a')
               : 0;
}

// "Digit0" to "Digit9": the digit, else 0.
char DigitOfCode(const std::string& code) {
    return code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9' ? code[5] : 0;
}

}  // namespace

KeyPressMeaning TranslateWebKeyDown(const WebKeyEvent& e) {
    const std::string& key = e.key;
    if (key == "Enter" && e.alt) {
        KeyPressMeaning m;
        if (!e.repeat) m.action = HostAction::ToggleFullScreen;
        return m;
    }
    const int f = FunctionKeyNumber(key);
    if (f == 12) {
        KeyPressMeaning m;
        if (!e.repeat) m.action = HostAction::SaveScreenshot;
        return m;
    }
    if (f >= 1 && f <= 10) {
        int base = e.alt ? kScanAltF1 : e.ctrl ? kScanCtrlF1 : e.shift ? kScanShiftF1 : kScanF1;
        return Extended(static_cast<uint8_t>(base + f - 1));
    }
    if (f == 11) return Extended(e.alt ? 139 : e.ctrl ? 137 : e.shift ? 135 : kScanF11);

    for (const Nav& n : kNavigation) {
        if (key == n.key) {
            KeyPressMeaning m = Extended(e.ctrl ? n.ctrlScan : n.scan);
            m.toggleInsert = n.scan == kScanInsert && !e.repeat;
            return m;
        }
    }
    if (key == "Enter") return Key(e.ctrl ? 10 : 13, 28);
    if (key == "Escape") return Key(27, 1);
    if (key == "Backspace") return Key(e.ctrl ? 127 : 8, 14);
    if (key == "Tab") return e.shift ? Extended(15) : Key(9, 15);

    // Ctrl+letter types the control character; left Alt+letter or digit
    // the extended code of the key. Taken from the physical key, so a
    // layout without Latin letters still has them.
    const char letter = LetterOfCode(e.code);
    if (letter != 0 && e.ctrl && !e.alt) return Key(static_cast<uint8_t>(letter - 'a' + 1), UsScanOfChar(letter));
    if (letter != 0 && e.leftAlt && !e.ctrl) return Extended(UsScanOfChar(letter));
    const char digit = DigitOfCode(e.code);
    if (digit != 0 && e.leftAlt && !e.ctrl) return Extended(static_cast<uint8_t>(digit == '0' ? 129 : 120 + (digit - '1')));

    // A character of the host's layout (AltGr combinations included).
    const char* p = key.c_str();
    const uint32_t c = key.empty() ? 0 : NextCodePoint(p);
    if (c != 0 && *p == 0 && !(e.ctrl && !e.alt)) {
        if (std::optional<BiosKey> typed = TypedCharacter(c)) {
            KeyPressMeaning m;
            m.key = typed;
            return m;
        }
    }
    return {};
}

uint8_t WebModifierOf(const std::string& code) {
    if (code == "ShiftLeft") return kWebShiftLeft;
    if (code == "ShiftRight") return kWebShiftRight;
    if (code == "ControlLeft") return kWebCtrlLeft;
    if (code == "ControlRight") return kWebCtrlRight;
    if (code == "AltLeft") return kWebAltLeft;
    if (code == "AltRight") return kWebAltRight;
    return 0;
}

uint8_t WebShiftFlags(uint8_t held, bool insert) {
    uint8_t flags = 0;
    if (held & kWebShiftRight) flags |= kShiftRight;
    if (held & kWebShiftLeft) flags |= kShiftLeft;
    if (held & (kWebCtrlLeft | kWebCtrlRight)) flags |= kShiftCtrl;
    if (held & (kWebAltLeft | kWebAltRight)) flags |= kShiftAlt;
    if (insert) flags |= kShiftInsert;
    return flags;
}

}  // namespace pc::detail
