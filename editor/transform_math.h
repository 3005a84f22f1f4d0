// Where the transform tools take a point, for a drag of the pointer from
// (sx, sy) to (cx, cy) in screen pixels: moved by whole units, turned in
// the plane or about an axis in perspective, or scaled. The centre of
// rotations and scaling is the point under the press.
//
// Results are computed in 64 bits and reported as they are; whether they
// fit a point is the caller's question (FitsCoord). A turn about X or Y
// gives no result for a point that the turn takes into or behind the
// viewer's plane (a perspective divisor of 0 or less).
#pragma once
#include <cstdint>

// RotateAxis values.
constexpr uint8_t AxisZ = 0;  // "Rotate Z": in the drawing plane
constexpr uint8_t AxisY = 1;  // "Y": about the vertical axis
constexpr uint8_t AxisX = 2;  // "X": about the horizontal axis

// Pointer movement per radian, per unit of scale factor; the viewer's
// distance for the perspective, in coordinate units.
constexpr double PixelsPerRadian = 100.0;
constexpr double PixelsPerScaleUnit = 400.0;
constexpr int64_t ViewerDistance = 256;

enum class TransformKind : uint8_t { Move, Rotate, Scale };

struct PointTransform {
    TransformKind kind = TransformKind::Move;
    int64_t dx = 0, dy = 0;  // Move, in units
    uint8_t axis = AxisZ;    // Rotate
    double sine = 0, cosine = 1;
    double factor = 1;  // Scale
    bool alongX = true, alongY = true;
    int64_t centreX = 0, centreY = 0;  // Rotate and Scale
};

PointTransform MoveTransform(int32_t sx, int32_t sy, int32_t cx, int32_t cy);
PointTransform RotateTransform(uint8_t axis, int32_t sx, int32_t sy, int32_t cx, int32_t cy);
PointTransform ScaleTransform(bool alongX, bool alongY, int32_t sx, int32_t sy, int32_t cx, int32_t cy);

// The image of (x, y); false when it has none.
bool TransformPoint(const PointTransform& t, int64_t x, int64_t y, int64_t& nx, int64_t& ny);

// Rounding to the nearest integer, halves away from zero.
int64_t RoundHalfAway(double v);
// A value a point coordinate can hold (signed 16 bits).
bool FitsCoord(int64_t v);
