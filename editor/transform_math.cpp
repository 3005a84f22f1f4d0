// The transform formulas.
#include "editor/transform_math.h"

#include <cmath>
#include <limits>

#include "editor/view_state.h"

namespace {

// The pointer's movement right plus its movement down.
int32_t MovementSum(int32_t sx, int32_t sy, int32_t cx, int32_t cy) { return (cx - sx) + (cy - sy); }

void CentreAtPress(PointTransform& t, int32_t sx, int32_t sy) {
    t.centreX = ViewToCoordX(sx);
    t.centreY = ViewToCoordY(sy);
}

// Integer division truncating toward zero.
int64_t Div(int64_t a, int64_t b) { return a / b; }

}  // namespace

int64_t RoundHalfAway(double v) { return static_cast<int64_t>(std::round(v)); }

bool FitsCoord(int64_t v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

PointTransform MoveTransform(int32_t sx, int32_t sy, int32_t cx, int32_t cy) {
    PointTransform t;
    t.kind = TransformKind::Move;
    // Whole units, truncated toward zero: 5 pixels unzoomed move 2 units
    // either way.
    const int32_t pixelsPerUnit = 1 << ZoomShift;
    t.dx = Div(cx - sx, pixelsPerUnit);
    t.dy = Div(cy - sy, pixelsPerUnit);
    return t;
}

PointTransform RotateTransform(uint8_t axis, int32_t sx, int32_t sy, int32_t cx, int32_t cy) {
    PointTransform t;
    t.kind = TransformKind::Rotate;
    t.axis = axis;
    const double theta = MovementSum(sx, sy, cx, cy) / PixelsPerRadian;
    t.sine = std::sin(theta);
    t.cosine = std::cos(theta);
    CentreAtPress(t, sx, sy);
    return t;
}

PointTransform ScaleTransform(bool alongX, bool alongY, int32_t sx, int32_t sy, int32_t cx, int32_t cy) {
    PointTransform t;
    t.kind = TransformKind::Scale;
    t.alongX = alongX;
    t.alongY = alongY;
    // Up or left enlarges, right or down shrinks; past a movement of 400
    // the factor grows again instead of turning the shape over.
    t.factor = std::fabs(1.0 - MovementSum(sx, sy, cx, cy) / PixelsPerScaleUnit);
    CentreAtPress(t, sx, sy);
    return t;
}

bool TransformPoint(const PointTransform& t, int64_t x, int64_t y, int64_t& nx, int64_t& ny) {
    if (t.kind == TransformKind::Move) {
        nx = x + t.dx;
        ny = y + t.dy;
        return true;
    }
    const int64_t rx = x - t.centreX;
    const int64_t ry = y - t.centreY;
    if (t.kind == TransformKind::Scale) {
        nx = t.alongX ? RoundHalfAway(double(rx) * t.factor) + t.centreX : x;
        ny = t.alongY ? RoundHalfAway(double(ry) * t.factor) + t.centreY : y;
        return true;
    }
    const double s = t.sine, c = t.cosine;
    int64_t tx = 0, ty = 0;
    switch (t.axis) {
    case AxisY: {
        // Points right of the centre come nearer for a positive angle.
        const int64_t d = RoundHalfAway(-double(rx) * s) + ViewerDistance;
        if (d <= 0) return false;
        tx = Div(RoundHalfAway(double(rx) * c) * ViewerDistance, d);
        ty = Div(ry * ViewerDistance, d);
        break;
    }
    case AxisX: {
        // Points above the centre come nearer for a positive angle.
        const int64_t d = RoundHalfAway(double(ry) * s) + ViewerDistance;
        if (d <= 0) return false;
        tx = Div(rx * ViewerDistance, d);
        ty = Div(RoundHalfAway(double(ry) * c) * ViewerDistance, d);
        break;
    }
    default:
        // Clockwise on the screen for a positive angle (y grows down).
        tx = RoundHalfAway(double(rx) * c - double(ry) * s);
        ty = RoundHalfAway(double(rx) * s + double(ry) * c);
        break;
    }
    nx = tx + t.centreX;
    ny = ty + t.centreY;
    return true;
}
