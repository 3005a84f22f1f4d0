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
EventKind PollEvent();
uint8_t PollInput();
void FocusField(Window* window, Control* control);
void EditField(Window* window, Control* control, uint8_t key);
void ToggleCursor();
void DragThumb(Window* window, Control* control);
void SelectInGroup(Window* window, Control* control);
