// View state, its start-up and the coordinate mapping.
#include "editor/view_state.h"

#include <algorithm>
#include <limits>

#include "gui/vga_helpers.h"

uint8_t ZoomLevel = 0;
uint8_t ZoomShift = 1;
int16_t ViewCenterX = 0;
int16_t ViewCenterY = 0;
uint8_t PendingZoom = 0;

namespace {

// Values beyond 32 bits only come from previews of transforms that will
// not be applied; they are far off the screen either way.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t Scaled(int64_t units) { return units * (int64_t(1) << ZoomShift); }

// Arithmetic shift right: the floor of the division, also for negatives.
int64_t Unscaled(int64_t pixels) { return pixels >> ZoomShift; }

}  // namespace

int32_t CoordToViewX(int32_t x) { return Saturate(Scaled(int64_t(x) - ViewCenterX) + ViewCenterColumn); }

int32_t CoordToViewY(int32_t y) { return Saturate(Scaled(int64_t(y) - ViewCenterY) + ViewCenterRow); }

int32_t ViewToCoordX(int32_t column) { return Saturate(Unscaled(int64_t(column) - ViewCenterColumn) + ViewCenterX); }

int32_t ViewToCoordY(int32_t row) {
    return Saturate(Unscaled(int64_t(row) - ViewCenterRow - PreviewTop) + ViewCenterY);
}
