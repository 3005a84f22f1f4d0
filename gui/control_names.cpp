// The check behind AddNamedControl.
#include "gui/control_names.h"

#include "gui/screen.h"
#include "platform/machine.h"

void CheckControlOrder(const Window* window, const Control* control, int16_t expected) {
    if (control != nullptr && control->id == expected) return;
    // Leave the graphics screen first so that the line can be read.
    if (ScreenOpen) CloseScreen();
    pc::TextWriteLine("Internal error: control " + std::to_string(control ? control->id : 0) +
                      " of window \"" + (window ? window->title : std::string()) +
                      "\" created where " + std::to_string(expected) + " was expected");
    pc::Halt(3);
}
