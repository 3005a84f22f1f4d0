// The replayer's tests: their animations, shapes in playback coordinates,
// and a recorder of the pages the display shows.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/screen.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "replay/playback.h"
#include "replay/replay_display.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace replay_test {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int64_t kRefresh = pc::kRefreshClocks;

inline int64_t Ms(int64_t clocks) { return clocks * 1000 / pc::kClockHz; }
inline int64_t Clocks(int64_t ms) { return ms * pc::kClockHz / 1000; }

// Faces by their number of points and colour; the rate is 70 unless
// given: all a replayer test cares for.
inline void LoadReplayAnimation(const std::vector<FaceDef>& faces, const std::vector<FrameDef>& frames,
                                int16_t rate = 70) {
    AnimDef def;
    def.title = "REPLAY";
    def.rate = rate;
    def.faces = faces;
    def.frames = frames;
    LoadTestAnimation(def);
}

// The four corners of a w x h rectangle with its top-left corner at (x, y)
// in shape coordinates.
inline std::vector<Coord> Rect(int16_t x, int16_t y, int16_t w, int16_t h) {
    return {{x, y}, {int16_t(x + w), y}, {int16_t(x + w), int16_t(y + h)}, {x, int16_t(y + h)}};
}

inline std::vector<Coord> Join(std::vector<Coord> a, const std::vector<Coord>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A picture the display took at a flip.
struct Shot {
    int64_t time;
    uint16_t start;
    std::vector<uint8_t> pixels;

    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
    bool Blank() const {
        for (uint8_t p : pixels)
            if (p != 0) return false;
        return true;
    }
    bool Has(uint8_t colour) const {
        for (uint8_t p : pixels)
            if (p == colour) return true;
        return false;
    }
    int Count(uint8_t colour) const {
        int n = 0;
        for (uint8_t p : pixels) n += p == colour;
        return n;
    }
    // Bounding box of a colour; false when it does not occur.
    bool Box(uint8_t colour, int& left, int& top, int& right, int& bottom) const {
        left = kWidth, top = kHeight, right = -1, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y) == colour) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        return right >= 0;
    }
};

// Records the picture at every flip while it exists.
class FlipRecorder {
public:
    FlipRecorder() { pc::SetFlipObserver(&Observe, this); }
    ~FlipRecorder() { pc::SetFlipObserver(nullptr, nullptr); }
    FlipRecorder(const FlipRecorder&) = delete;
    FlipRecorder& operator=(const FlipRecorder&) = delete;

    std::vector<Shot> shots;

private:
    static void Observe(int64_t time, uint16_t start, void* context) {
        static_cast<FlipRecorder*>(context)->shots.push_back(Shot{time, start, pc::ScreenIndices()});
    }
};

class ReplayTest : public FreshTest {
protected:
    void TearDown() override {
        pc::SetFlipObserver(nullptr, nullptr);
        FreshTest::TearDown();
    }
};

}  // namespace replay_test
