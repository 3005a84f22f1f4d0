// The pictures of lines and filled polygons computed the slow, plain way
// (every pixel of a line walked from end to end, every pixel of a polygon
// tested with exact integer arithmetic), to compare the graphics library's
// clipped drawing with, however far off the screen the corners lie.
#pragma once
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace raster_ref {

using Pixels = std::set<std::pair<int, int>>;

struct Clip {
    int64_t x1, y1, x2, y2;
    bool Contains(int64_t x, int64_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

struct Corner {
    int64_t x, y;
};

// The error-stepping line walk from end to end, both ends included; the
// pixels within the clip whose bit of the 16-bit pattern (counted from the
// first end, bit 15 first) is set.
inline void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Clip& clip, Pixels& out,
                 uint16_t pattern = 0xFFFF) {
    const int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = -(y2 > y1 ? y2 - y1 : y1 - y2);
    const int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy, x = x1, y = y1;
    for (uint64_t i = 0;; ++i) {
        if (clip.Contains(x, y) && (pattern & (0x8000u >> (i & 15)))) out.insert({int(x), int(y)});
        if (x == x2 && y == y2) break;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Even-odd rule sampled at the pixel: an edge counts for the rows from its
// upper end up to, not including, its lower end; a pixel is inside when an
// odd number of crossings lies left of it or a crossing falls on it.
inline bool Inside(const std::vector<Corner>& poly, int64_t x, int64_t y) {
    int left = 0;
    bool on = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        Corner a = poly[i], b = poly[(i + 1) % poly.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        if (y < a.y || y >= b.y) continue;
        // Sign of (crossing - x) times the positive (b.y - a.y).
        const int64_t side = (a.x - x) * (b.y - a.y) + (b.x - a.x) * (y - a.y);
        if (side < 0) ++left;
        if (side == 0) on = true;
    }
    return on || left % 2 == 1;
}

// The fill of a polygon and its closed outline, within the clip.
inline Pixels Fill(const std::vector<Corner>& poly, const Clip& clip) {
    Pixels out;
    for (int64_t y = clip.y1; y <= clip.y2; ++y)
        for (int64_t x = clip.x1; x <= clip.x2; ++x)
            if (Inside(poly, x, y)) out.insert({int(x), int(y)});
    return out;
}
inline Pixels Outline(const std::vector<Corner>& poly, const Clip& clip) {
    Pixels out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Corner& a = poly[i];
        const Corner& b = poly[(i + 1) % poly.size()];
        Line(a.x, a.y, b.x, b.y, clip, out);
    }
    return out;
}

}  // namespace raster_ref
