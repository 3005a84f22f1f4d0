// Shared set-up of the editor tests: the editing screen open as the
// programs have it, small animations, presses and drags of the mouse as a
// user makes them, and a look at the view's pixels.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"
#include "gui/vga_helpers.h"
#include "editor/view_state.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/vga.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/script.h"
#include "support/test_animation.h"

// Points compare and print by value in the tests.
inline bool operator==(const Coord& a, const Coord& b) { return a.X == b.X && a.Y == b.Y; }
inline std::ostream& operator<<(std::ostream& out, const Coord& c) { return out << "(" << c.X << ", " << c.Y << ")"; }

namespace edtest {

// Screen pixel of a point at the present zoom.
inline int ScreenX(int x) { return CoordToViewX(x); }
inline int ScreenY(int y) { return CoordToViewY(y) + PreviewTop; }

inline std::vector<Coord> Points() { return std::vector<Coord>(CurrentCoords, CurrentCoords + Header.CoordCount); }
inline std::vector<Coord> UndoPoints() { return std::vector<Coord>(UndoCoords, UndoCoords + Header.CoordCount); }
inline std::vector<uint8_t> Selection() { return std::vector<uint8_t>(Selected, Selected + Header.CoordCount); }

inline void Select(std::initializer_list<int> points) {
    std::fill(Selected, Selected + Header.CoordCount, 0);
    for (int p : points) Selected[p - 1] = 1;
}

// The pixels of the view area (rows 92 and below) in one colour.
inline int CountInView(uint8_t colour) {
    int n = 0;
    for (int y = PreviewTop; y < 350; ++y)
        for (int x = 0; x < 640; ++x) n += pc::ScreenPixel(x, y) == colour;
    return n;
}

// Every pixel of the view area, row by row.
inline std::vector<uint8_t> ViewPixels() {
    std::vector<uint8_t> pixels;
    for (int y = PreviewTop; y < 350; ++y)
        for (int x = 0; x < 640; ++x) pixels.push_back(pc::ScreenPixel(x, y));
    return pixels;
}

// The next dialog is answered: a number typed over the field's text and
// Enter (an input box), or Enter alone (a message box).
inline void AnswerNextDialog(int number = -1) {
    OnDialogShown() = [number](Window*) {
        OnDialogShown() = nullptr;
        pc::Script& s = FromNow(10);
        if (number >= 0) {
            for (int i = 0; i < 10; ++i) s.After(1).Key(8);
            s.After(1).Text(std::to_string(number));
        }
        s.After(5).Key(13);
    };
}

class EditorTest : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        OpenEditingScreen();
    }

    // A new start within a test (a case of a table): what the last case
    // left is released first.
    static void Restart() {
        EndFresh();
        StartFresh();
        OpenEditingScreen();
    }

    // The pointer at (x, y) and a press there as WaitEvent reports it: the
    // press counted off, MouseX, MouseY at it. The operation under test then
    // runs from this press.
    static void PressAt(int x, int y) {
        FromNow(1).Move(static_cast<int16_t>(x), static_cast<int16_t>(y)).After(1).Press(0).After(1).Release(0);
        pc::AdvanceMs(5);
        int16_t count, px, py;
        pc::MousePressInfo(0, count, px, py);
        pc::MouseReleaseInfo(0, count, px, py);
        MouseX = static_cast<int16_t>(x);
        MouseY = static_cast<int16_t>(y);
    }

    // Script for the drag that follows a press: the pointer moves to (x, y)
    // and the left (or right) button clicks there.
    static void ThenClickAt(int x, int y, int button = 0) {
        FromNow(20)
            .Move(static_cast<int16_t>(x), static_cast<int16_t>(y))
            .After(20)
            .Click(static_cast<int16_t>(x), static_cast<int16_t>(y), button);
    }

    static void Snap(const std::string& name) { pc::SaveScreenPng(OutputPath("editor_" + name + ".png")); }
};

}  // namespace edtest
