// Typed heap arrays, frame nodes, draw lists and the undo snapshot.
#include "document/arrays.h"

#include <cstring>

#include "document/anim_model.h"
#include "platform/heap.h"

namespace {

// Byte size of n elements; a negative count is an empty array.
uint32_t Bytes(int n, uint32_t size) { return n > 0 ? uint32_t(n) * size : 0; }

template <typename T>
T* Allocate(int n) {
    return static_cast<T*>(pc::HeapAlloc(Bytes(n, sizeof(T))));
}

template <typename T>
void Release(T*& p, int n) {
    pc::HeapFree(p, Bytes(n, sizeof(T)));
    p = nullptr;
}

template <typename T>
void Copy(const T* src, T* dst, int n) {
    if (src == nullptr || dst == nullptr || n <= 0) return;
    std::memmove(dst, src, Bytes(n, sizeof(T)));
}

}  // namespace

Coord* NewCoords(int n) { return Allocate<Coord>(n); }
void FreeCoords(Coord*& p, int n) { Release(p, n); }
void CopyCoords(const Coord* src, Coord* dst, int n) { Copy(src, dst, n); }

FaceEntry* NewFaces(int n) { return Allocate<FaceEntry>(n); }
void FreeFaces(FaceEntry*& p, int n) { Release(p, n); }

InstanceEntry* NewInstances(int n) { return Allocate<InstanceEntry>(n); }
void FreeInstances(InstanceEntry*& p, int n) { Release(p, n); }
void CopyInstances(const InstanceEntry* src, InstanceEntry* dst, int n) { Copy(src, dst, n); }

uint8_t* NewBytes(int n) { return Allocate<uint8_t>(n); }
void FreeBytes(uint8_t*& p, int n) { Release(p, n); }
void CopyBytes(const uint8_t* src, uint8_t* dst, int n) { Copy(src, dst, n); }

FrameNode* NewFrameNode() {
    // The counted bytes first: when they are refused the program ends
    // before anything else was taken.
    void* token = pc::HeapAlloc(kFrameNodeSize);
    FrameNode* node = new FrameNode{};
    node->HeapToken = token;
    return node;
}

void FreeFrameNode(FrameNode*& node) {
    if (node == nullptr) return;
    pc::HeapFree(node->HeapToken, kFrameNodeSize);
    delete node;
    node = nullptr;
}

DrawList NewDrawList(int n) { return Allocate<int16_t>((n > 0 ? n : 0) + 1); }
void FreeDrawList(DrawList& p, int n) { Release(p, (n > 0 ? n : 0) + 1); }

void CopyDrawList(const int16_t* src, int16_t* dst) {
    if (src == nullptr || dst == nullptr) return;
    Copy(src, dst, (src[0] > 0 ? src[0] : 0) + 1);
}

void BuildDrawList(DrawList list) {
    if (!AnimLoaded || list == nullptr || FaceTable == nullptr) return;
    int16_t count = 0;
    for (int i = 1; i <= Header.FaceCount; ++i)
        if (FaceTable[i - 1].IsObject == 0) list[++count] = int16_t(i);
    list[0] = count;
}

void SortDrawList(DrawList list, const InstanceEntry* instances) {
    if (list == nullptr || instances == nullptr) return;
    const int count = list[0];
    if (count <= 1) return;
    // Bubble sort, exchanging only on a strictly smaller Z, so equal depths
    // keep the order the list came with; stops after a pass without an
    // exchange.
    for (int pass = 1; pass < count; ++pass) {
        bool exchanged = false;
        for (int i = 1; i <= count - pass; ++i) {
            if (instances[list[i] - 1].Z < instances[list[i + 1] - 1].Z) {
                int16_t t = list[i];
                list[i] = list[i + 1];
                list[i + 1] = t;
                exchanged = true;
            }
        }
        if (!exchanged) break;
    }
}

void SnapshotCoords() {
    if (CurrentCoords == nullptr || UndoCoords == nullptr) return;
    CopyCoords(CurrentCoords, UndoCoords, Header.CoordCount);
}

void SnapshotFrame() {
    if (!AnimLoaded) return;
    CurrentCoords = CurrentFrame != nullptr ? CurrentFrame->Coords : nullptr;
    WorkFaceTable = FaceTable;
    SnapshotCoords();
}
