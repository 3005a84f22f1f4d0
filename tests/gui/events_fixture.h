// Shared set-up of the event engine tests: a fresh machine with
// the editing screen open, one window, and a way to run WaitEvent over a
// whole input script.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gui/events.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/timer.h"
#include "support/fresh_start.h"
#include "support/paths.h"

// One event as the caller of WaitEvent sees it.
struct Seen {
    EventKind kind;
    int id;          // Gui->currentControl's id, 0 when none
    uint8_t key;     // Gui->lastKey
    uint32_t tick;   // BIOS tick count when it was returned
};

using KindId = std::pair<EventKind, int>;

inline std::ostream& operator<<(std::ostream& out, EventKind kind) {
    static const char* const names[] = {
        "NoEvent", "MouseDown", "MouseUp", "MouseHeld", "KeyPress", "Changed",
        "Activated", "Toggled", "ClickOutside", "CloseRequest", "MouseMove"};
    if (kind <= MouseMove) return out << names[kind];
    return out << "EventKind(" << int(kind) << ")";
}

inline std::vector<KindId> KindIds(const std::vector<Seen>& seen) {
    std::vector<KindId> out;
    for (const Seen& s : seen) out.emplace_back(s.kind, s.id);
    return out;
}

// Milliseconds from machine start at which BIOS tick `tick` has begun,
// plus `offset` (the tick boundaries are 65536 timer clocks apart).
inline int64_t TickMs(uint32_t tick, int64_t offset = 10) {
    int64_t clocks = int64_t(tick) * 65536;
    return (clocks * 1000 + pc::kClockHz - 1) / pc::kClockHz + offset;
}

class EventTest : public ::testing::Test {
protected:
    // Window at (WinX, WinY), WinW x WinH.
    static constexpr int16_t WinX = 100, WinY = 50, WinW = 300, WinH = 200;

    void SetUp() override { Fresh(); }
    void TearDown() override {
        if (Gui != nullptr) CloseScreen();
    }

    // A new machine and screen, without a window.
    void Fresh(const pc::HeadlessOptions& options = pc::HeadlessOptions()) {
        if (Gui != nullptr) CloseScreen();
        StartFresh(options);
        InitScreen();
        window = nullptr;
    }

    void Open(uint16_t flags = 0) { OpenWindow(window, WinX, WinY, WinW, WinH, flags, "EVENTS"); }
    Control* Add(ControlKind kind, int16_t x, int16_t y, int16_t w, int16_t h,
                 const std::string& caption = "") {
        Control* c = nullptr;
        AddControl(window, c, kind, x, y, w, h, caption);
        return c;
    }
    void Show() { ShowWindow(window); }

    // Screen position of a point given relative to the window.
    static int16_t SX(int relX) { return int16_t(WinX + relX); }
    static int16_t SY(int relY) { return int16_t(WinY + relY); }
    // Screen position of the centre of a control.
    static int16_t CX(const Control* c) { return SX(c->x + c->width / 2); }
    static int16_t CY(const Control* c) { return SY(c->y + c->height / 2); }

    // Runs WaitEvent until the script is used up and returns what it
    // reported, leaving out MouseHeld and (unless asked for) MouseMove.
    std::vector<Seen> Run(bool withMoves = false) {
        std::vector<Seen> seen;
        try {
            for (int i = 0; i < 2000000; ++i) {
                EventKind kind = WaitEvent();
                if (kind == MouseHeld || (kind == MouseMove && !withMoves)) continue;
                int id = Gui->currentControl != nullptr ? Gui->currentControl->id : 0;
                seen.push_back({kind, id, Gui->lastKey, pc::BiosTicks()});
            }
            ADD_FAILURE() << "WaitEvent kept reporting after the script";
        } catch (const pc::ScriptExhausted&) {
        }
        return seen;
    }

    // Saves the screen as events_<name>.png in the test output, for a look.
    static void SavePng(const std::string& name) {
        EXPECT_TRUE(pc::SaveScreenPng(OutputPath("events_" + name + ".png"), true));
    }

    Window* window = nullptr;
};
