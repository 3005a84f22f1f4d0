// A fresh machine and an empty document for the model tests, and a small
// animation put together through the array family the way the loader and
// the builder do it.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"
#include "platform/headless.h"
#include "platform/heap.h"

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::StartHeadless();
        InitDocument();
        heapAtStart_ = pc::HeapUsed();
        blocksAtStart_ = pc::HeapBlocks();
    }
    void TearDown() override { FreeAnimation(); }

    uint32_t HeapGrowth() const { return pc::HeapUsed() - heapAtStart_; }
    uint32_t BlockGrowth() const { return pc::HeapBlocks() - blocksAtStart_; }

    // Face table of the given kinds (true = object; entry 1 should be the
    // root object), `coords` points and `frames` frames. Point p of frame k
    // is (100 k + p, -p); instance i of frame k has Z = 10 k + i. Not
    // activated.
    static void Build(const std::vector<bool>& isObject, int coords, int frames) {
        const int faces = int(isObject.size());
        NewAnimationHeader("MODEL");
        Header.FaceCount = int16_t(faces);
        Header.CoordCount = int16_t(coords);
        Header.FrameCount = int16_t(frames);
        FaceTable = NewFaces(faces);
        for (int i = 0; i < faces; ++i) FaceTable[i].IsObject = isObject[size_t(i)] ? 1 : 0;
        FrameNode* last = nullptr;
        for (int k = 1; k <= frames; ++k) {
            FrameNode* node = NewFrameNode();
            node->Steps = 8;
            node->Instances = NewInstances(faces);
            for (int i = 0; i < faces; ++i) node->Instances[i].Z = int16_t(10 * k + i + 1);
            node->Coords = NewCoords(coords);
            for (int p = 0; p < coords; ++p) node->Coords[p] = Coord{int16_t(100 * k + p + 1), int16_t(-(p + 1))};
            node->Prev = last;
            if (last) last->Next = node;
            else FirstFrame = node;
            last = node;
        }
    }
    static void BuildAndActivate(const std::vector<bool>& isObject, int coords, int frames, bool selectAll) {
        Build(isObject, coords, frames);
        ActivateAnimation(selectAll);
        AnimLoaded = true;
    }

    uint32_t heapAtStart_ = 0;
    uint32_t blocksAtStart_ = 0;
};
