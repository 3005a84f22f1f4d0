// Scripted input for tests that drive the real loops: events timed from
// the machine's present moment, clicks on controls, and the check that a
// loop used exactly the input meant for it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "gui/window.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

// Script events from `ms` milliseconds after the machine's present time.
inline pc::Script& FromNow(int64_t ms) { return pc::Input().At(pc::Now() * 1000 / pc::kClockHz + ms); }

// A click on a screen point inside a control (a few pixels in from its
// top-left corner).
inline void ClickControl(pc::Script& script, const Window* window, const Control* c, int dx = 5, int dy = 4) {
    script.Click(static_cast<int16_t>(window->x + c->x + dx), static_cast<int16_t>(window->y + c->y + dy));
}

// Every scripted event was delivered and no key is left unread: the loop
// consumed exactly the input meant for it. (The release of a press that
// ended a dialog may still be on its way; it is let through first.)
inline void ExpectAllInputUsed() {
    pc::AdvanceMs(20);
    EXPECT_EQ(pc::PendingInput(), 0);
    EXPECT_FALSE(pc::KeyAvailable());
}
