// The event engine: mouse and keyboard activity turned into one event kind
// for the top window.
#pragma once
#include <cstdint>

struct Window;
struct Control;

enum EventKind : uint8_t {
    NoEvent = 0, MouseDown = 1, MouseUp = 2, MouseHeld = 3, KeyPress = 4,
    Changed = 5, Activated = 6, Toggled = 7, ClickOutside = 8,
    CloseRequest = 9, MouseMove = 10,
};

constexpr uint32_t DoublePressTicks = 12;
constexpr uint32_t ArrowRepeatTicks = 2;

// Repeats PollEvent until it reports something, letting the machine idle
// between empty polls.
EventKind WaitEvent();

// Extended keys. The keyboard gives an extended key (arrows, Home, Delete,
// F1 ...) as 0 and then its scan code. The engine reads both at once, so
// the scan code never reaches a later poll, where it would read as a
// character and could press a button (Delete, 83, is "S"). A KeyPress with
// Gui->lastKey 0 keeps the scan code until the next poll:
//  - a loop that acts on extended keys calls TakeExtendedKey right after
//    WaitEvent returned the KeyPress;
//  - every other loop never asks, and the next poll drops the code;
//  - while a field is being edited the engine uses the code itself (Home,
//    End, cursor left and right, Delete; other codes do nothing), and
//    TakeExtendedKey then gives 0.
// Returns the scan code of the KeyPress just reported and forgets it; 0
// when that key was not extended or its code is used or already taken.
uint8_t TakeExtendedKey();
EventKind PollEvent();
uint8_t PollInput();
void FocusField(Window* window, Control* control);
// Applies one key to the text being edited; for an extended key (0) it
// takes the scan code the engine holds (TakeExtendedKey).
void EditField(Window* window, Control* control, uint8_t key);
void ToggleCursor();
void DragThumb(Window* window, Control* control);
void SelectInGroup(Window* window, Control* control);
