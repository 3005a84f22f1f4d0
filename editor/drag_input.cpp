// Mouse services for the editor's drags, through the mouse driver.
#include "editor/drag_input.h"

#include "gui/vga_helpers.h"
#include "gui/screen.h"
#include "platform/machine.h"
#include "platform/mouse.h"

namespace {

// The lowest row the pointer may reach; the screen's last row stays free.
constexpr int16_t kLowestPointerRow = 348;

int16_t Presses(int16_t button) {
    int16_t count = 0, x = 0, y = 0;
    pc::MousePressInfo(button, count, x, y);
    return count;
}

}  // namespace

void ConfineToView() { pc::MouseSetVerticalRange(PreviewTop, kLowestPointerRow); }

void ReleaseConfinement() { pc::MouseSetVerticalRange(0, kLowestPointerRow); }

int16_t PrimaryPresses() { return Presses(MouseButton); }

int16_t SecondaryPresses() { return Presses(static_cast<int16_t>(MouseButton ^ 1)); }

void IdleInDrag() { pc::Idle("the end of a drag in the editor"); }
