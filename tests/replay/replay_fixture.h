// Animations built straight into the document and a recorder of the pages
// the display shows, for the replayer's tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"
#include "gui/screen.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "replay/playback.h"
#include "replay/replay_display.h"

namespace replay_test {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int64_t kRefresh = pc::kRefreshClocks;

inline int64_t Ms(int64_t clocks) { return clocks * 1000 / pc::kClockHz; }
inline int64_t Clocks(int64_t ms) { return ms * pc::kClockHz / 1000; }

struct FaceDef {
    uint8_t color;
    int16_t numPoints;
};

struct FrameDef {
    int16_t steps;
    // All points of the frame, CoordCount of them.
    std::vector<Coord> coords;
    // One per face (face-table entries 2 on); empty: all visible, Z 0.
    std::vector<InstanceEntry> instances;
};

// Root object plus the faces (children of the root, in order), then the
// frames. Leaves the animation loaded and active.
inline void MakeAnimation(const std::vector<FaceDef>& faces, const std::vector<FrameDef>& frames,
                          int16_t rate = 70) {
    FreeAnimation();
    NewAnimationHeader("REPLAY");
    const int faceCount = 1 + static_cast<int>(faces.size());
    int coordCount = 0;
    for (const FaceDef& f : faces) coordCount += f.numPoints;
    Header.FaceCount = static_cast<int16_t>(faceCount);
    Header.CoordCount = static_cast<int16_t>(coordCount);
    Header.FrameCount = static_cast<int16_t>(frames.size());
    Header.Rate = rate;
    FaceTable = NewFaces(faceCount);
    FaceTable[0].IsObject = 1;
    SetNameText(FaceTable[0].Name, "ROOT");
    FaceTable[0].FirstChild = faces.empty() ? 0 : 2;
    int first = 1;
    for (size_t i = 0; i < faces.size(); ++i) {
        FaceEntry& e = FaceTable[i + 1];
        SetNameText(e.Name, "F" + std::to_string(i + 1));
        e.Parent = 1;
        e.NextSibling = i + 1 < faces.size() ? static_cast<int16_t>(i + 3) : 0;
        e.Color = faces[i].color;
        e.EditorColor = 15;
        e.FirstCoord = static_cast<int16_t>(first);
        e.NumCoords = faces[i].numPoints;
        first += faces[i].numPoints;
    }
    FrameNode* prev = nullptr;
    for (const FrameDef& def : frames) {
        FrameNode* node = NewFrameNode();
        node->Steps = def.steps;
        node->Instances = NewInstances(faceCount);
        node->Coords = NewCoords(coordCount);
        node->Instances[0].Visible = 1;
        for (int i = 1; i < faceCount; ++i) {
            node->Instances[i] = def.instances.empty() ? InstanceEntry{1, 0} : def.instances[i - 1];
        }
        for (int j = 0; j < coordCount && j < static_cast<int>(def.coords.size()); ++j) {
            node->Coords[j] = def.coords[j];
        }
        node->Prev = prev;
        if (prev != nullptr) prev->Next = node; else FirstFrame = node;
        prev = node;
    }
    ActivateAnimation(false);
    AnimLoaded = true;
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

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::StartHeadless();
        InitScreenModule();
        InitDocument();
        InitReplayModule();
    }
    void TearDown() override {
        pc::SetFlipObserver(nullptr, nullptr);
        FreeAnimation();
    }
};

inline std::string OutputPath(const std::string& name) {
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    return std::string(TEST_OUTPUT_DIR) + "/" + name;
}

}  // namespace replay_test
