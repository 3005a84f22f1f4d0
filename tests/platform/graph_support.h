// Helpers of the graphics library tests.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/graph.h"
#include "platform/headless.h"
#include "platform/vga.h"

namespace graph_test {

using PixelSet = std::set<std::pair<int, int>>;

// Pixels of the screen that differ from colour `background`.
inline PixelSet PixelsNot(uint8_t background) {
    PixelSet set;
    const std::vector<uint8_t> screen = pc::ScreenIndices();
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            if (screen[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)] != background) set.insert({x, y});
    return set;
}

// A fresh machine with the library initialised in the editing mode.
class Graph : public ::testing::Test {
protected:
    void SetUp() override {
        pc::StartHeadless();
        int16_t driver = 0, mode = 0;
        gfx::Init(driver, mode, "");
        ASSERT_EQ(gfx::Result(), 0);
        gfx::SetMode(1);
    }
};

}  // namespace graph_test
