// Internal to the window backend: waiting for the window system without
// asking SDL to look at its connection again and again (each look costs a
// handful of system calls, and an idle program wakes for every BIOS tick).
#pragma once
#include <SDL.h>

namespace pc::detail {

// Waits up to `ms` milliseconds for input from the window system. True when
// there may be events for SDL to collect (or when that cannot be told).
// Call it only right after SDL has collected everything (SDL_PumpEvents).
bool WaitForWindowEvents(SDL_Window* window, int ms);

}  // namespace pc::detail
