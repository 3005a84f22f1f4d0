// Shared set-up of the toolkit tests: a fresh machine with the
// editing screen open, and small helpers to look at the picture.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/screen.h"
#include "gui/window.h"
#include "platform/graph.h"
#include "platform/headless.h"
#include "platform/vga.h"
#include "support/fresh_start.h"
#include "support/paths.h"

class ScreenTest : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        InitScreen();
    }
};

inline void PaintRect(int x1, int y1, int x2, int y2, uint8_t colour) {
    gfx::SetFillStyle(1, colour);
    gfx::Bar(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
             static_cast<int16_t>(y2));
}

// Number of pixels of the given colour in the rectangle (corners included).
inline int CountColour(int x1, int y1, int x2, int y2, uint8_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += pc::ScreenPixel(x, y) == colour;
    return n;
}

// A background that differs from everything a window draws, so a wrong
// restore shows.
inline void PaintStripes() {
    for (int x = 0; x < 640; x += 8) PaintRect(x, 0, x + 3, 349, static_cast<uint8_t>(2 + (x / 8) % 3));
}

inline std::string SavePicture(const std::string& name) {
    std::string path = OutputPath(name);
    EXPECT_TRUE(pc::SaveScreenPng(path)) << path;
    return path;
}

// Frees a window record that never became part of the window stack.
inline void FreeUnshownWindow(Window*& window) {
    Control* c = window->firstControl;
    while (c != nullptr) {
        Control* next = c->next;
        delete c;
        c = next;
    }
    delete window;
    window = nullptr;
}
