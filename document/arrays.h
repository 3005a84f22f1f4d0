// Typed heap arrays of the document's records, draw lists and snapshots.
// Every allocation is counted against the emulated heap in exactly the
// element size times the count; every release takes the pointer by
// reference, frees the same size and sets it to nil; every copy does
// nothing when either pointer is nil.
#pragma once
#include <cstdint>
#include "document/records.h"

Coord* NewCoords(int n);
void FreeCoords(Coord*& p, int n);
void CopyCoords(const Coord* src, Coord* dst, int n);

FaceEntry* NewFaces(int n);
void FreeFaces(FaceEntry*& p, int n);

InstanceEntry* NewInstances(int n);
void FreeInstances(InstanceEntry*& p, int n);
void CopyInstances(const InstanceEntry* src, InstanceEntry* dst, int n);

uint8_t* NewBytes(int n);
void FreeBytes(uint8_t*& p, int n);
void CopyBytes(const uint8_t* src, uint8_t* dst, int n);

// Frame nodes: the record itself is an ordinary C++ allocation; the 18
// bytes a node counts against the emulated heap are held by HeapToken.
// A new node is zeroed (no neighbours, no arrays).
FrameNode* NewFrameNode();
void FreeFrameNode(FrameNode*& node);

// A draw list for a document of n face-table entries: n + 1 words, word 0
// the count, words 1..count face-table indices in drawing order.
using DrawList = int16_t*;
DrawList NewDrawList(int n);
void FreeDrawList(DrawList& p, int n);
void CopyDrawList(const int16_t* src, int16_t* dst);

// All faces (not objects) in face-table order.
void BuildDrawList(DrawList list);
// Stable sort by descending Z of the instances (index 0 = entry 1).
void SortDrawList(DrawList list, const InstanceEntry* instances);

// UndoCoords := CurrentCoords; and the same after pointing CurrentCoords
// at the current frame.
void SnapshotCoords();
void SnapshotFrame();
