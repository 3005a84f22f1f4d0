// Controls by name. Each window lists its controls once, as an enum in
// creation order (the first caller control is 1), and creates them through
// AddNamedControl, which checks that the control really got the identifier
// its name stands for. A control added in the middle of a window therefore
// fails loudly at the first start instead of silently renumbering the
// dispatch of its loop and the tests that drive it.
//
//     enum class DiskControl : int16_t { Cancel = 1, New, Load, Save };
//     AddNamedControl(menu, DiskControl::Cancel, Button, 18, 84, 200, 14, "_CANCEL");
//     switch (ControlName<DiskControl>(Gui->currentControl)) {
//         case DiskControl::Cancel: ...
//     }
#pragma once
#include <cstdint>
#include <string>

#include "gui/window.h"

// Ends the program with a message naming the window when a control did not
// get the identifier its name expects (a programming error, never input).
void CheckControlOrder(const Window* window, const Control* control, int16_t expected);

template <typename Name>
Control* AddNamedControl(Window* window, Name name, ControlKind kind, int16_t x, int16_t y,
                         int16_t width, int16_t height, const std::string& caption) {
    Control* control = nullptr;
    AddControl(window, control, kind, x, y, width, height, caption);
    CheckControlOrder(window, control, static_cast<int16_t>(name));
    return control;
}

// The name of a control of the window whose enum is Name; the fixed
// identifiers (title bar -1, close button -2, list parts) come out as
// values outside the enum's range, which a switch leaves to its default.
template <typename Name>
Name ControlName(const Control* control) {
    return static_cast<Name>(control != nullptr ? control->id : 0);
}

// The control of a shown window that carries the given name, nil if none.
template <typename Name>
Control* NamedControl(const Window* window, Name name) {
    if (window == nullptr) return nullptr;
    for (Control* c = window->firstControl; c != nullptr; c = c->next)
        if (c->id == static_cast<int16_t>(name)) return c;
    return nullptr;
}
