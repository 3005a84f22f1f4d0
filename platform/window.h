// The window backend: the machine shown in a resizable SDL window at 4:3,
// in real time. Programs call BootWindow from main before anything else;
// the window itself opens when the graphics library is initialised.
#pragma once

namespace pc {

// Selects the window backend. Nothing is opened yet.
void BootWindow();

}  // namespace pc
