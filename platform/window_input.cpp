// The window backend's input: events of the window system to the mouse
// driver and the BIOS keyboard. The pointer maps through the picture's
// rectangle to editing-screen pixels; keys go through window_keys.cpp.
//
// The BIOS shift flags follow the modifier state that comes with each key
// event, in the order the events happened, so a click between a modifier's
// press and release sees it held. The window system reports the keys of
// its keyboard focus only: modifiers held when the focus arrives count as
// pressed then, and leaving the focus releases every key, so no modifier
// stays stuck on when it is let go in another window.
#include <algorithm>

#include "platform/internal.h"
#include "platform/window_backend.h"
#include "platform/window_keys.h"

namespace pc::detail {

namespace {

// Mouse coordinates are pixels of the editing screen, whatever mode shows.
constexpr int kPointerWidth = 640;
constexpr int kPointerHeight = 350;

}  // namespace

void WindowBackend::PointerSet(int16_t x, int16_t y) {
    // Move the host pointer only while it is over our window: it is the
    // user's, and elsewhere it is busy with other programs.
    if (window_ == nullptr || SDL_GetMouseFocus() != window_) return;
    // Movements made before the program set the pointer are out of
    // date; the one the warp itself produces carries no news.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    SDL_Rect r = PictureRect();
    if (r.w <= 0 || r.h <= 0) return;
    float scale = OutputScale();
    int wx = static_cast<int>((r.x + (x + 0.5) * r.w / kPointerWidth) / scale);
    int wy = static_cast<int>((r.y + (y + 0.5) * r.h / kPointerHeight) / scale);
    SDL_WarpMouseInWindow(window_, wx, wy);
    windowTouched_ = true;
    warpPending_ = true;
    warpX_ = wx;
    warpY_ = wy;
}

// Collects and handles what the window system has sent; true when there
// was anything.
bool WindowBackend::PumpEvents() {
    lastPump_ = HostClock::now();
    windowTouched_ = false;
    if (window_ == nullptr) return false;
    // One look at the connection, then what it brought.
    SDL_PumpEvents();
    SDL_Event event;
    bool any = false;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        HandleEvent(event);
        any = true;
    }
    return any;
}

void WindowBackend::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // The close button: the programs end on Esc.
        InjectKey(27, 1);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: dirty_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // SDL sends the key events of a focus change first (modifiers
            // found held on arrival, every key let go on leaving); the
            // lock keys may have changed in another window, and only the
            // overall state has them.
            UpdateShiftFlags(SDL_GetModState());
            break;
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        DropTextures();
        dirty_ = true;
        break;
    case SDL_KEYDOWN:
        KeyDown(e.key.keysym, e.key.repeat != 0);
        UpdateShiftFlags(e.key.keysym.mod);
        break;
    case SDL_KEYUP: UpdateShiftFlags(e.key.keysym.mod); break;
    case SDL_TEXTINPUT: TextInput(e.text.text); break;
    case SDL_MOUSEMOTION:
        if (e.motion.windowID != SDL_GetWindowID(window_)) break;
        if (warpPending_) {
            warpPending_ = false;
            if (e.motion.x == warpX_ && e.motion.y == warpY_) break;
        }
        Pointer(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.windowID != SDL_GetWindowID(window_)) break;
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (button < 0) break;
        if (!warpPending_) Pointer(e.button.x, e.button.y);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        buttonsHeld_ = down ? (buttonsHeld_ | (1u << button)) : (buttonsHeld_ & ~(1u << button));
        InjectButton(button, down);
        break;
    }
    default: break;
    }
}

void WindowBackend::KeyDown(const SDL_Keysym& key, bool repeat) {
    KeyPressMeaning meaning = TranslateKeyDown(key, repeat);
    dropText_ = meaning.dropText;
    if (meaning.toggleInsert) insertMode_ = !insertMode_;
    if (meaning.key) InjectKey(meaning.key->ch, meaning.key->scan);
    switch (meaning.action) {
    case HostAction::ToggleFullScreen: ToggleFullScreen(); break;
    case HostAction::SaveScreenshot: SaveScreenshot(); break;
    case HostAction::None: break;
    }
}

// Printable text follows the host's keyboard layout.
void WindowBackend::TextInput(const char* text) {
    if (dropText_) {
        dropText_ = false;
        return;
    }
    for (const BiosKey& key : TranslateText(text)) InjectKey(key.ch, key.scan);
}

// Host window position to the emulated pointer, through the picture's
// rectangle; the host cursor is hidden over the picture, where the
// emulated one takes its place.
void WindowBackend::Pointer(int wx, int wy) {
    if (window_ == nullptr) return;
    SDL_Rect r = PictureRect();
    if (r.w <= 0 || r.h <= 0) return;  // minimised
    float scale = OutputScale();
    float ox = static_cast<float>(wx) * scale;
    float oy = static_cast<float>(wy) * scale;
    bool inside = ox >= r.x && ox < r.x + r.w && oy >= r.y && oy < r.y + r.h;
    if (inside != cursorHidden_) {
        SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);
        cursorHidden_ = inside;
    }
    int x = static_cast<int>((ox - r.x) * kPointerWidth / r.w);
    int y = static_cast<int>((oy - r.y) * kPointerHeight / r.h);
    if (ox < r.x) x = 0;
    if (oy < r.y) y = 0;
    x = std::clamp(x, 0, kPointerWidth - 1);
    y = std::clamp(y, 0, kPointerHeight - 1);
    InjectPointer(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void WindowBackend::UpdateShiftFlags(uint16_t mod) {
    uint8_t flags = ShiftFlagsOf(mod, insertMode_);
    if (flags != shiftFlags_) {
        shiftFlags_ = flags;
        InjectShiftFlags(flags);
    }
}

}  // namespace pc::detail
