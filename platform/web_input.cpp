// The browser backend's input: the page's events to the mouse driver and
// the BIOS keyboard. The page's handlers run while the program is unwound;
// they only queue what came and wake the machine, which takes the queue
// when it next catches up with the page's clock. The pointer maps through
// the canvas's rectangle to editing-screen pixels; keys go through
// web_keys.cpp. The browser's own use of the keys the machine takes (F1
// help, F3 find, Alt the menu, the cursor keys scrolling ...) is prevented
// while the canvas has the keyboard.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/internal.h"
#include "platform/web_backend.h"
#include "platform/web_keys.h"

namespace pc::detail {

namespace {

// Mouse coordinates are pixels of the editing screen, whatever mode shows.
constexpr int kPointerWidth = 640;
constexpr int kPointerHeight = 350;
constexpr const char* kCanvas = "#screen";

EM_JS(void, WebWake, (), { Module.page.wake(); });
// The canvas's rectangle in the page's client coordinates: x, y, w, h.
EM_JS(void, WebCanvasRect, (double* rect), {
    var r = Module.page.canvasRect();
    HEAPF64[rect >> 3] = r.left;
    HEAPF64[(rect >> 3) + 1] = r.top;
    HEAPF64[(rect >> 3) + 2] = r.width;
    HEAPF64[(rect >> 3) + 3] = r.height;
});

WebBackend& B() { return TheWebBackend(); }

void QueueShiftFlags() {
    B().Queue({WebInput::Shift, WebShiftFlags(B().Held(), B().InsertMode()), 0});
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    if (const uint8_t bit = WebModifierOf(e->code)) {
        B().SetHeld(B().Held() | bit);
        QueueShiftFlags();
        return EM_TRUE;  // Alt alone would open the browser's menu
    }
    WebKeyEvent event;
    event.key = e->key;
    event.code = e->code;
    event.shift = e->shiftKey;
    event.ctrl = e->ctrlKey;
    event.alt = e->altKey;
    event.leftAlt = (B().Held() & kWebAltLeft) != 0 || (e->altKey && (B().Held() & kWebAltRight) == 0);
    event.repeat = e->repeat;
    const KeyPressMeaning meaning = TranslateWebKeyDown(event);
    if (meaning.toggleInsert) {
        B().ToggleInsert();
        QueueShiftFlags();
    }
    if (meaning.key) B().Queue({WebInput::Key, meaning.key->ch, meaning.key->scan});
    if (meaning.action != HostAction::None) B().Queue({WebInput::Action, static_cast<int16_t>(meaning.action), 0});
    // What the machine takes is not the browser's.
    return meaning.key || meaning.action != HostAction::None ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* e, void*) {
    if (const uint8_t bit = WebModifierOf(e->code)) {
        B().SetHeld(B().Held() & ~bit);
        QueueShiftFlags();
        return EM_TRUE;
    }
    return EM_FALSE;
}

// The page's client position to the emulated pointer, through the canvas's
// rectangle; outside it, the nearest edge.
bool PointerOf(double clientX, double clientY, int16_t& x, int16_t& y, bool& inside) {
    double r[4];
    WebCanvasRect(r);
    if (r[2] <= 0 || r[3] <= 0) return false;
    const double fx = (clientX - r[0]) * kPointerWidth / r[2];
    const double fy = (clientY - r[1]) * kPointerHeight / r[3];
    inside = fx >= 0 && fy >= 0 && fx < kPointerWidth && fy < kPointerHeight;
    x = static_cast<int16_t>(std::clamp(static_cast<int>(std::floor(fx)), 0, kPointerWidth - 1));
    y = static_cast<int16_t>(std::clamp(static_cast<int>(std::floor(fy)), 0, kPointerHeight - 1));
    return true;
}

// Moves over the whole page: the pointer follows inside the canvas, and
// outside it while a button held there is still down (a drag).
EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void*) {
    int16_t x, y;
    bool inside;
    if (!PointerOf(e->clientX, e->clientY, x, y, inside)) return EM_FALSE;
    if (inside || B().ButtonsHeld() != 0) B().Queue({WebInput::Pointer, x, y});
    return EM_FALSE;
}

int ButtonOf(unsigned short button) { return button == 0 ? 0 : button == 2 ? 1 : -1; }

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void*) {
    const int button = ButtonOf(e->button);
    int16_t x, y;
    bool inside;
    if (button < 0 || !PointerOf(e->clientX, e->clientY, x, y, inside)) return EM_FALSE;
    B().Queue({WebInput::Pointer, x, y});
    B().Queue({WebInput::Button, static_cast<int16_t>(button), 1});
    return EM_TRUE;
}

// Let go anywhere on the page: a button pressed on the canvas comes up.
EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void*) {
    const int button = ButtonOf(e->button);
    if (button < 0 || (B().ButtonsHeld() & (1 << button)) == 0) return EM_FALSE;
    B().Queue({WebInput::Button, static_cast<int16_t>(button), 0});
    return EM_FALSE;
}

// Leaving the page's focus lets go of every key and button, so that none
// stays stuck when it is let go elsewhere.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    B().SetHeld(0);
    QueueShiftFlags();
    for (int button = 0; button < 2; ++button) {
        if (B().ButtonsHeld() & (1 << button)) B().Queue({WebInput::Button, static_cast<int16_t>(button), 0});
    }
    return EM_FALSE;
}

}  // namespace

void WebBackend::InstallHandlers() {
    emscripten_set_keydown_callback(kCanvas, nullptr, EM_FALSE, OnKeyDown);
    emscripten_set_keyup_callback(kCanvas, nullptr, EM_FALSE, OnKeyUp);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouseDown);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouseMove);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouseUp);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
}

void WebBackend::Queue(const WebInput& input) {
    // The buttons are counted as they are queued, so that a release is
    // matched with its press whenever the machine takes them.
    if (input.kind == WebInput::Button) {
        buttonsHeld_ = input.b ? (buttonsHeld_ | (1 << input.a)) : (buttonsHeld_ & ~(1 << input.a));
    }
    queued_.push_back(input);
    WebWake();
}

// A button's change ends what is taken at once: the rest waits for the
// next look, so that the program sees a click's press and its release in
// two polls of the mouse, as it would from a hand however quick.
void WebBackend::TakeInput() {
    size_t taken = 0;
    while (taken < queued_.size()) {
        const WebInput in = queued_[taken++];
        switch (in.kind) {
            case WebInput::Key: InjectKey(static_cast<uint8_t>(in.a), static_cast<uint8_t>(in.b)); break;
            case WebInput::Pointer: InjectPointer(in.a, in.b); break;
            case WebInput::Button: InjectButton(in.a, in.b != 0); break;
            case WebInput::Shift: InjectShiftFlags(static_cast<uint8_t>(in.a)); break;
            case WebInput::Action:
                if (static_cast<HostAction>(in.a) == HostAction::SaveScreenshot) SaveScreenshot();
                if (static_cast<HostAction>(in.a) == HostAction::ToggleFullScreen) ToggleFullScreen();
                break;
        }
        if (in.kind == WebInput::Button) break;
    }
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(taken));
}

// The browser cannot move the user's pointer; the emulated one moves
// (the driver holds the new position) until the user's next move.
void WebBackend::PointerSet(int16_t, int16_t) {}

}  // namespace pc::detail
