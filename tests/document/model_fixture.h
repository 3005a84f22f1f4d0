// The model tests start fresh and measure what the heap gained since the
// start; their animations are numbered so that every point and depth
// tells where it came from.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/heap.h"
#include "support/fresh_start.h"
#include "support/test_animation.h"

class ModelTest : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        heapAtStart_ = pc::HeapUsed();
        blocksAtStart_ = pc::HeapBlocks();
    }

    uint32_t HeapGrowth() const { return pc::HeapUsed() - heapAtStart_; }
    uint32_t BlockGrowth() const { return pc::HeapBlocks() - blocksAtStart_; }

    // Entries after the root of the given kinds (true = object), `coords`
    // points (the run of the first face), `frames` frames. Point p of frame
    // k is (100 k + p, -p); entry e of frame k has Z = 10 k + e.
    static AnimDef Numbered(const std::vector<bool>& objects, int coords, int frames) {
        AnimDef def;
        def.title = "MODEL";
        bool pointsGiven = false;
        for (bool object : objects) {
            FaceDef face;
            face.object = object;
            if (!object && !pointsGiven) {
                face.numPoints = static_cast<int16_t>(coords);
                pointsGiven = true;
            }
            def.faces.push_back(face);
        }
        def.frames.clear();
        for (int k = 1; k <= frames; ++k) {
            FrameDef frame;
            for (int p = 1; p <= coords; ++p) frame.coords.push_back(Coord{int16_t(100 * k + p), int16_t(-p)});
            for (size_t i = 0; i < objects.size(); ++i)
                frame.instances.push_back(InstanceEntry{1, int16_t(10 * k + int(i) + 2)});
            def.frames.push_back(frame);
        }
        return def;
    }

    uint32_t heapAtStart_ = 0;
    uint32_t blocksAtStart_ = 0;
};
