// The event engine. One poll reads the mouse driver and the keyboard once,
// lets the control under the mouse (or the one a hot key names) react, and
// reports what the caller has to act on as one EventKind. The control
// concerned is left in Gui->currentControl, the key in Gui->lastKey.
#include "gui/events.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "gui/keys.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"

namespace {

// Raw input codes of PollInput.
enum RawInput : uint8_t {
    RawNothing = 0, RawPress = 1, RawRelease = 2, RawHeld = 3, RawKey = 4, RawMoved = 10,
};

// Not a key for EditField: only clamps the cursor and refreshes a number's
// value. (The character 255 does the same there: nothing.)
constexpr uint8_t KeyRefresh = 255;

// A text is never longer than this, whatever a field's maxLength says.
constexpr size_t MaxFieldText = 40;
constexpr int MaxGroup = sizeof(Control::group) / sizeof(Control::group[0]);

// Raw code of the latest PollEvent's input, for WaitEvent.
uint8_t LastRaw = RawNothing;

// The scan code of the extended key the latest poll read, until it is
// taken or the next poll drops it.
uint8_t PendingScan = 0;

bool IsField(const Control* control) {
    return control != nullptr && (control->kind == TextField || control->kind == NumberField);
}

bool IsButtonLike(const Control* control) {
    return control->kind == Button || control->kind == DropButton;
}

bool Contains(const Control* control, int relX, int relY) {
    return control->x <= relX && relX < control->x + control->width &&
           control->y <= relY && relY < control->y + control->height;
}

// An arrow button is held down and repeats with the clock.
bool RepeatPending() {
    return Gui != nullptr && Gui->tracking && Gui->currentControl != nullptr &&
           Gui->currentControl->kind == ArrowButton;
}

bool FieldBeingEdited() {
    return Gui->tracking && IsField(Gui->currentControl);
}

int16_t ToInt16(double value) {
    value = std::clamp(value, double(std::numeric_limits<int16_t>::min()),
                       double(std::numeric_limits<int16_t>::max()));
    return static_cast<int16_t>(value);
}

int16_t ToInt16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// A decimal 32-bit number with optional leading blanks and sign; anything
// else (the empty text included, or a number out of range) reads as 0.
int32_t ParseNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return 0;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return 0;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(value);
}

void ScrollBarPress(Window* window, Control* bar, int relX, int relY) {
    int offset = bar->thumbOffset;
    int length = bar->thumbLength;
    int point = bar->vertical ? relY : relX;
    int start = bar->vertical ? bar->y + offset + 1 : bar->x + offset + 3;
    int end = bar->vertical ? bar->y + offset + length + 1 : bar->x + offset + length + 3;
    if (point < start) {
        SetScrollBar(window, bar, ToInt16(int32_t(bar->position) - bar->page), bar->total, bar->page);
    } else if (point > end) {
        SetScrollBar(window, bar, ToInt16(int32_t(bar->position) + bar->page), bar->total, bar->page);
    } else {
        DragThumb(window, bar);
    }
}

EventKind PressRule(Window* window, int relX, int relY) {
    if (FieldBeingEdited()) {
        Gui->tracking = false;
        ToggleCursor();
    }
    if (relX < 0 || relX > window->width || relY < 0 || relY > window->height) return ClickOutside;

    Control* before = Gui->currentControl;
    for (Control* c = window->firstControl; c != nullptr; c = c->next) {
        if (!c->enabled || !Contains(c, relX, relY)) continue;
        Gui->currentControl = c;
        switch (c->kind) {
            case Button:
            case DropButton:
                Gui->tracking = true;
                c->state = 1;
                DrawControl(window, c);
                return NoEvent;
            case ToggleButton:
                c->state ^= 1;
                if (c->groupSize == 0) {
                    DrawControl(window, c);
                } else {
                    SelectInGroup(window, c);
                }
                return Toggled;
            case CheckBox:
                c->state ^= 1;
                DrawControl(window, c);
                return Toggled;
            case RadioButton:
                if (c->state) continue;
                SelectInGroup(window, c);
                return NoEvent;
            case ListItem:
                Gui->tracking = true;
                if (!c->state) {
                    SelectInGroup(window, c);
                    return Changed;
                }
                if (before == c && int32_t(Gui->pressInterval) < int32_t(DoublePressTicks)) {
                    return Activated;
                }
                return NoEvent;
            case TextField:
            case NumberField: {
                Gui->tracking = true;
                int cursor = (relX - c->x - 4) / 8 + 1;
                Gui->cursor = static_cast<uint8_t>(std::clamp(cursor, 0, 255));
                c->state = 1;
                EditField(window, c, KeyRefresh);
                ToggleCursor();
                return NoEvent;
            }
            case ArrowButton:
                Gui->tracking = true;
                c->state = 1;
                DrawControl(window, c);
                return Changed;
            case ScrollBar:
                if (!c->active) continue;
                Gui->tracking = false;
                ScrollBarPress(window, c, relX, relY);
                return Changed;
            default:  // title bar, label and unknown kinds take no press
                continue;
        }
    }
    return MouseDown;
}

EventKind ReleaseRule(Window* window) {
    Control* c = Gui->currentControl;
    if (!Gui->tracking || c == nullptr) return MouseUp;
    if (IsButtonLike(c)) {
        Gui->tracking = false;
        if (!c->state) return NoEvent;  // released away from the button
        c->state = 0;
        DrawControl(window, c);
        return c->id == CloseButtonId ? CloseRequest : Activated;
    }
    if (c->kind == ArrowButton) {
        Gui->tracking = false;
        c->state = 0;
        DrawControl(window, c);
        return NoEvent;
    }
    return MouseUp;
}

EventKind HeldRule(Window* window, int relX, int relY) {
    Control* c = Gui->currentControl;
    if (!Gui->tracking || c == nullptr) return MouseHeld;
    if (IsButtonLike(c)) {
        // The button shows pressed only while the mouse is over it.
        bool inside = Contains(c, relX, relY);
        if (inside && !c->state) {
            c->state = 1;
            DrawControl(window, c);
            return NoEvent;
        }
        if (!inside && c->state) {
            c->state = 0;
            DrawControl(window, c);
            return NoEvent;
        }
        return MouseHeld;
    }
    if (c->kind == ArrowButton) {
        // Unsigned difference: the repeat goes on across the midnight wrap
        // of the tick counter.
        if (GetTicks() - Gui->lastPressTick >= ArrowRepeatTicks) {
            Gui->lastPressTick = GetTicks();
            return Changed;
        }
        return NoEvent;
    }
    return MouseHeld;
}

EventKind KeyRule(Window* window) {
    uint8_t key = pc::ReadKey();
    Gui->lastKey = key;
    // The scan code is there with the 0: reading it never waits.
    if (key == KeyExtended) PendingScan = pc::ReadKey();
    if (FieldBeingEdited()) {
        Control* field = Gui->currentControl;
        if (key == KeyEnter || key == KeyEsc) {
            Gui->tracking = false;
            field->state = 0;
            ToggleCursor();
            return Activated;
        }
        ToggleCursor();
        EditField(window, field, key);
        ToggleCursor();
        // An extended key was the field's, whether it had a use for it or
        // not: the program's own key rules see only a 0.
        PendingScan = 0;
        return KeyPress;
    }

    // An extended key is no character, and "none" is no hot key.
    if (key == KeyExtended || key == NoHotKey) return KeyPress;
    uint8_t upper = (key >= 'a' && key <= 'z') ? uint8_t(key - 'a' + 'A') : key;
    Control* target = window->firstControl;
    while (target != nullptr && !(target->enabled && target->hotKey == upper)) target = target->next;
    if (target == nullptr) return KeyPress;

    if (target->kind == Button) {
        Gui->currentControl = target;
        Gui->tracking = true;
        target->state = 1;
        return ReleaseRule(window);
    }
    return PressRule(window, target->x, target->y);
}

}  // namespace

uint8_t PollInput() {
    PrevMouseX = MouseX;
    PrevMouseY = MouseY;
    int16_t count = 0, x = 0, y = 0;

    pc::MousePressInfo(MouseButton, count, x, y);
    if (count > 0) {
        MouseX = x;
        MouseY = y;
        if (Gui != nullptr) {
            Gui->pressInterval = GetTicks() - Gui->lastPressTick;
            Gui->lastPressTick = GetTicks();
        }
        return RawPress;
    }

    pc::MouseReleaseInfo(MouseButton, count, x, y);
    if (count > 0) {
        MouseX = x;
        MouseY = y;
        return RawRelease;
    }

    uint16_t buttons = 0;
    pc::MouseState(x, y, buttons);
    if (buttons & (MouseButton + 1)) {
        MouseX = x;
        MouseY = y;
        return RawHeld;
    }

    if (pc::KeyAvailable()) return RawKey;

    ReadMouse();
    return (MouseX != PrevMouseX || MouseY != PrevMouseY) ? RawMoved : RawNothing;
}

EventKind PollEvent() {
    // A scan code the caller did not take with the event it came with is
    // gone now.
    PendingScan = 0;
    uint8_t raw = PollInput();
    // Without a window a waiting key is left where it is: nothing was used.
    LastRaw = (Gui == nullptr || Gui->topWindow == nullptr) ? uint8_t(RawNothing) : raw;
    if (Gui == nullptr || Gui->topWindow == nullptr) return NoEvent;
    Window* window = Gui->topWindow;
    int relX = MouseX - window->x;
    int relY = MouseY - window->y;
    switch (raw) {
        case RawPress: return PressRule(window, relX, relY);
        case RawRelease: return ReleaseRule(window);
        case RawHeld: return HeldRule(window, relX, relY);
        case RawKey: return KeyRule(window);
        case RawMoved: return MouseMove;
        default: return NoEvent;
    }
}

EventKind WaitEvent() {
    for (;;) {
        EventKind kind = PollEvent();
        if (kind != NoEvent) return kind;
        // A press, release or key that gave nothing to report may have
        // more input queued behind it: look again before idling. Otherwise
        // (nothing came, or a held button waits for its next repeat) the
        // machine may sleep until input or the next clock tick.
        if (LastRaw == RawPress || LastRaw == RawRelease || LastRaw == RawKey) continue;
        if (LastRaw == RawHeld && RepeatPending()) {
            // A held arrow button waits for the clock, not for input: wait
            // a display refresh (the idle wait of some machines ends only
            // with input, which would stop the repeat).
            WaitRetrace();
            continue;
        }
        pc::Idle("an event");
    }
}

uint8_t TakeExtendedKey() {
    const uint8_t scan = PendingScan;
    PendingScan = 0;
    return scan;
}

void FocusField(Window* window, Control* control) {
    if (window == nullptr || control == nullptr || Gui == nullptr || Gui->tracking || !IsField(control)) {
        return;
    }
    Gui->tracking = true;
    Gui->currentControl = control;
    Gui->cursor = 255;
    control->state = 1;
    EditField(window, control, KeyRefresh);
    ToggleCursor();
}

void EditField(Window* window, Control* control, uint8_t key) {
    if (control == nullptr || Gui == nullptr) return;
    std::string& text = control->text;
    int length = int(text.size());
    int cursor = std::clamp(int(Gui->cursor), 1, length + 1);
    bool redraw = true;

    if (key == KeyExtended) {
        switch (TakeExtendedKey()) {
            case pc::kScanHome: cursor = 1; redraw = false; break;
            case pc::kScanEnd: cursor = length + 1; redraw = false; break;
            case pc::kScanLeft: if (cursor > 1) --cursor; redraw = false; break;
            case pc::kScanRight: if (cursor < length + 1) ++cursor; redraw = false; break;
            case pc::kScanDelete: if (cursor <= length) text.erase(size_t(cursor - 1), 1); break;
            default: break;
        }
    } else if (key == KeyBackspace) {
        if (!text.empty() && cursor > 1) {
            text.erase(size_t(cursor - 2), 1);
            --cursor;
        }
    } else if (key < 32 || key > 126) {
        redraw = false;
    } else {
        bool accepted = control->kind == TextField || (key >= '0' && key <= '9');
        size_t limit = std::min<size_t>(control->maxLength, MaxFieldText);
        if (accepted && text.size() < limit) {
            text.insert(size_t(cursor - 1), 1, char(key));
            ++cursor;
        }
    }
    Gui->cursor = static_cast<uint8_t>(cursor);

    if (control->kind == NumberField) control->value = ParseNumber(text);
    if (redraw) DrawControl(window, Gui->currentControl);
}

void ToggleCursor() {
    if (Gui == nullptr || Gui->topWindow == nullptr || Gui->currentControl == nullptr) return;
    const Window* window = Gui->topWindow;
    const Control* control = Gui->currentControl;
    HideMouse();
    gfx::PutImage(int16_t(window->x + control->x + Gui->cursor * 8 - 2),
                  int16_t(window->y + control->y + 3), CursorImage, 1);
    ShowMouse();
}

void DragThumb(Window* window, Control* control) {
    const int16_t startX = MouseX;
    const int16_t startY = MouseY;
    const int16_t startPosition = control->position;
    // A track shorter than a pixel cannot be dragged along; treat it as
    // one pixel rather than divide by zero.
    const int track = std::max(1, control->vertical ? control->height - 3 : control->width - 7);
    const int total = std::max<int>(1, control->total);
    const double perPixel = double(total) / double(track);

    control->state = 1;
    DrawControl(window, control);
    for (;;) {
        int d = control->vertical ? MouseY - startY : MouseX - startX;
        double moved = std::trunc(d * perPixel);
        SetScrollBar(window, control, ToInt16(startPosition + moved), control->total, control->page);
        uint8_t raw = PollInput();
        if (raw == RawRelease) break;
        // Nothing new to follow: let the machine idle until the mouse moves
        // or the button comes up.
        if ((raw == RawHeld || raw == RawNothing) && MouseX == PrevMouseX && MouseY == PrevMouseY) {
            pc::Idle("the end of a scroll-bar drag");
        }
    }
    control->state = 0;
    DrawControl(window, control);
}

void SelectInGroup(Window* window, Control* control) {
    control->state = 1;
    DrawControl(window, control);
    const int size = std::min<int>(control->groupSize, MaxGroup);
    int i = 0;
    for (Control* c = window->firstControl; c != nullptr && i < size; c = c->next) {
        if (c->id != control->group[i]) continue;
        if (c->state) {
            c->state = 0;
            DrawControl(window, c);
        }
        ++i;
    }
}
