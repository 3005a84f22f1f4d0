// The records of an animation, laid out byte for byte as in the animation
// file: little-endian, no padding.
#pragma once
#include <cstdint>

#pragma pack(push, 1)

// Length byte followed by up to 12 characters.
struct ShortName {
    uint8_t len;
    char chars[12];
};

struct AnimHeader {
    uint8_t Version;
    int16_t SaveMonth;
    int16_t SaveDay;
    int16_t SaveYear;
    ShortName Title;
    int16_t Rate;
    int16_t FrameCount;
    int16_t FaceCount;
    int16_t CoordCount;
    uint32_t FaceTableRef;   // meaningless in a file; see anim_model.h
    uint32_t FirstFrameRef;
    uint8_t Palette[256][3];
};

struct FaceEntry {
    ShortName Name;
    uint8_t IsObject;
    int16_t Parent;
    int16_t NextSibling;
    int16_t FirstChild;
    uint8_t Color;
    uint8_t EditorColor;
    int16_t FirstCoord;
    int16_t NumCoords;
};

struct InstanceEntry {
    uint8_t Visible;
    int16_t Z;
};

struct Coord {
    int16_t X;
    int16_t Y;
};

#pragma pack(pop)

static_assert(sizeof(AnimHeader) == 804);
static_assert(sizeof(FaceEntry) == 26);
static_assert(sizeof(InstanceEntry) == 3);
static_assert(sizeof(Coord) == 4);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the records are the file layout");

struct FrameNode {
    FrameNode* Next;
    FrameNode* Prev;
    int16_t Steps;
    InstanceEntry* Instances;  // FaceCount entries, index 0 = entry 1
    Coord* Coords;             // CoordCount points, index 0 = point 1
    void* HeapToken;           // the node's 18 counted heap bytes
};

// Heap size counted for one frame node.
constexpr uint32_t kFrameNodeSize = 18;

constexpr int MaxFrames = 500;
constexpr int MaxFaces = 200;
constexpr int MaxCoords = 600;
constexpr int MaxFacePoints = 20;

// The playback rate a header holds: Rate steps per 70 replay ticks, so the
// fastest rate shows a step on every tick.
constexpr int MinRate = 1;
constexpr int MaxRate = 70;
