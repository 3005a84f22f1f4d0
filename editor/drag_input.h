// The mouse as the editor's drags use it: the pointer kept inside the view
// while a band or a tool runs, the presses of either button counted since
// the last look, and the wait of a drag loop that found nothing new.
#pragma once
#include <cstdint>

// Pointer rows 92 to 348 / back to 0 to 348 (the range stays after the
// editor is left).
void ConfineToView();
void ReleaseConfinement();
// Presses of the left / right button since the previous query of that
// button (the query clears the count).
int16_t PrimaryPresses();
int16_t SecondaryPresses();
// A pass of a drag loop saw nothing change: the machine idles until the
// mouse, the keyboard's shift state or the clock has news.
void IdleInDrag();
