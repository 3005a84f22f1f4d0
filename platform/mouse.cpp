// The mouse driver: pointer position confined to ranges, button state,
// press and release counters per button, the show/hide counter.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/mouse.h"

#include <algorithm>

namespace pc {

namespace {

constexpr int kButtons = 2;
// Ranges after a reset: the whole editing screen.
constexpr int16_t kScreenMaxX = 639;
constexpr int16_t kScreenMaxY = 349;

// Counts build up until a query for the button reads and clears them. The positions stay, so a
// second query answers count 0 with the same x and y.
struct ButtonRecord {
    int16_t presses = 0, releases = 0;
    int16_t pressX = 0, pressY = 0;
    int16_t releaseX = 0, releaseY = 0;
};

bool driverPresent = true;
int16_t posX = 0, posY = 0;
int16_t minX = 0, maxX = kScreenMaxX, minY = 0, maxY = kScreenMaxY;
// Bit n is set while button n is down. A program's own reset of the driver leaves held buttons
// set; the machine's reset clears them.
uint16_t buttonBits = 0;
ButtonRecord records[kButtons];
// Visible while 0; hide decrements, show increments up to 0.
int hideCounter = -1;

bool Shown() { return driverPresent && hideCounter == 0; }

// Puts the pointer at (x, y) confined to the ranges; a visible cursor
// that moves changes the picture.
void PlacePointer(int x, int y) {
    // std::clamp needs min <= max, which the range setters ensure by sorting their arguments.
    int16_t nx = static_cast<int16_t>(std::clamp<int>(x, minX, maxX));
    int16_t ny = static_cast<int16_t>(std::clamp<int>(y, minY, maxY));
    if (nx == posX && ny == posY) return;
    posX = nx;
    posY = ny;
    if (Shown()) detail::VgaMarkChanged();
}

// Leaves the held buttons and the driver's presence as they are. The pointer goes to (640 / 2, 350
// / 2) = (320, 175).
void ResetDriverState() {
    hideCounter = -1;
    minX = 0;
    maxX = kScreenMaxX;
    minY = 0;
    maxY = kScreenMaxY;
    posX = (kScreenMaxX + 1) / 2;
    posY = (kScreenMaxY + 1) / 2;
    for (ButtonRecord& record : records) record = ButtonRecord();
}

uint16_t ButtonQuery(int16_t button, bool press, int16_t& count, int16_t& x, int16_t& y) {
    Poll();
    count = x = y = 0;
    if (!driverPresent) return 0;
    // An unknown button still gets the current button bits, with count and position 0, and clears
    // no counter. The check also keeps the index inside records.
    if (button < 0 || button >= kButtons) return buttonBits;
    ButtonRecord& record = records[button];
    if (press) {
        count = record.presses;
        x = record.pressX;
        y = record.pressY;
        record.presses = 0;
    } else {
        count = record.releases;
        x = record.releaseX;
        y = record.releaseY;
        record.releases = 0;
    }
    return buttonBits;
}

}  // namespace

int16_t MouseReset(int16_t& buttons) {
    if (!driverPresent) {
        buttons = 0;
        return 0;
    }
    // Taken before the reset, which sets the counter to -1 and would make Shown() false.
    bool wasShown = Shown();
    ResetDriverState();
    if (wasShown) detail::VgaMarkChanged();
    buttons = kButtons;
    return -1;
}

int16_t MouseSoftReset() {
    int16_t buttons;
    return MouseReset(buttons);
}

void MouseShow() {
    if (!driverPresent || hideCounter >= 0) return;
    if (++hideCounter == 0) detail::VgaMarkChanged();
}

void MouseHide() {
    if (!driverPresent) return;
    // Compares the counter before the decrement, so only the hide that takes the cursor away marks
    // the picture. Two hides go 0, -1, -2 and then need two shows.
    if (hideCounter-- == 0) detail::VgaMarkChanged();
}

bool MouseCursorVisible() { return Shown(); }

void MouseState(int16_t& x, int16_t& y, uint16_t& buttons) {
    Poll();
    if (!driverPresent) {
        x = y = 0;
        buttons = 0;
        return;
    }
    x = posX;
    y = posY;
    buttons = buttonBits;
}

void MouseSetPosition(int16_t x, int16_t y) {
    if (!driverPresent) return;
    PlacePointer(x, y);
    // Passes on the confined position: asking for x = 700 with the range 0 to 639 hands 639 to the
    // backend.
    detail::CurrentBackend().PointerSet(posX, posY);
}

uint16_t MousePressInfo(int16_t button, int16_t& count, int16_t& x, int16_t& y) {
    return ButtonQuery(button, true, count, x, y);
}

uint16_t MouseReleaseInfo(int16_t button, int16_t& count, int16_t& x, int16_t& y) {
    return ButtonQuery(button, false, count, x, y);
}

void MouseSetHorizontalRange(int16_t min, int16_t max) {
    if (!driverPresent) return;
    minX = std::min(min, max);
    maxX = std::max(min, max);
    // Pulls the pointer into the new range: at x = 320, a range of 0 to 100 moves it to 100.
    PlacePointer(posX, posY);
}

void MouseSetVerticalRange(int16_t min, int16_t max) {
    if (!driverPresent) return;
    minY = std::min(min, max);
    maxY = std::max(min, max);
    PlacePointer(posX, posY);
}

namespace detail {

bool MouseCursorShown() { return Shown(); }

void MouseCursorPosition(int16_t& x, int16_t& y) {
    x = posX;
    y = posY;
}

void MouseReset() {
    ResetDriverState();
    buttonBits = 0;
}

void MouseSetDriverPresent(bool present) { driverPresent = present; }

void MouseInjectPointer(int16_t x, int16_t y) { PlacePointer(x, y); }

void MouseInjectButton(int button, bool down) {
    if (button < 0 || button >= kButtons) return;
    uint16_t bit = static_cast<uint16_t>(1u << button);
    // A report that repeats the current state is dropped, so each counted press is a change from
    // up to down.
    if (((buttonBits & bit) != 0) == down) return;
    ButtonRecord& record = records[button];
    if (down) {
        buttonBits |= bit;
        // Stops at 32767 instead of overflowing; the position is still updated.
        if (record.presses < INT16_MAX) ++record.presses;
        record.pressX = posX;
        record.pressY = posY;
    } else {
        buttonBits &= static_cast<uint16_t>(~bit);
        if (record.releases < INT16_MAX) ++record.releases;
        record.releaseX = posX;
        record.releaseY = posY;
    }
}

void MouseVideoModeSet() {
    bool wasShown = Shown();
    // From any depth the counter becomes -1, so after three hides (-3) a single show brings the
    // cursor back.
    hideCounter = -1;
    if (wasShown) VgaMarkChanged();
}

}  // namespace detail

}  // namespace pc
