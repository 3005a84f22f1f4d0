// Mouse driver (interrupt 33h). Button numbers: 0 left, 1 right; button
// state bit masks: 1 left, 2 right. Positions are screen pixels of the
// editing mode.
#pragma once
#include <cstdint>

namespace pc {

// Function 0: resets the driver (cursor hidden, counter -1, position at
// the screen centre, ranges to the whole screen, counters cleared). Answers
// -1 when a driver is present, 0 otherwise; buttons = number of buttons.
int16_t MouseReset(int16_t& buttons);
// Function 21h: software reset, same answer.
int16_t MouseSoftReset();
// Functions 1 and 2: show / hide. The driver counts: the cursor is visible
// while the counter is 0; hide decrements, show increments up to 0.
void MouseShow();
void MouseHide();
bool MouseCursorVisible();
// Function 3: position and button state bits (a poll of the machine).
void MouseState(int16_t& x, int16_t& y, uint16_t& buttons);
// Function 4: moves the pointer (and, in a window, the host pointer).
void MouseSetPosition(int16_t x, int16_t y);
// Functions 5 and 6: how often the button was pressed / released since the
// last such query for it (the counter is then cleared), the position of the
// last press / release, and the current button state bits as the result.
uint16_t MousePressInfo(int16_t button, int16_t& count, int16_t& x, int16_t& y);
uint16_t MouseReleaseInfo(int16_t button, int16_t& count, int16_t& x, int16_t& y);
// Functions 7 and 8: confine the pointer.
void MouseSetHorizontalRange(int16_t min, int16_t max);
void MouseSetVerticalRange(int16_t min, int16_t max);

}  // namespace pc
