// Exported pictures: a part of the page (all of it unless cropped),
// enlarged by whole pixels: K x K output pixels for each page pixel
// (square pixels), or with --aspect the shape a monitor gave the 320 x 200
// mode, 4:3, each page row K x 1.2 output rows high on average (rows are
// repeated, never blended, so the palette stays exact).
#pragma once
#include <cstdint>
#include <vector>

#include "anitool/step_pictures.h"

constexpr int kMaxScale = 10;

// A rectangle of the page, in page pixels.
struct PageCrop {
    int x = 0, y = 0;
    int width = kPageWidth, height = kPageHeight;
};

// The cropped part of a page, row by row.
PagePicture Crop(const PagePicture& page, const PageCrop& crop);

struct Enlargement {
    int scale = 1;        // 1 to kMaxScale
    bool aspect = false;  // 4:3 instead of square pixels
    // The picture enlarged: the page, or the part cropped from it.
    int sourceWidth = kPageWidth;
    int sourceHeight = kPageHeight;

    int Width() const { return sourceWidth * scale; }
    int Height() const { return aspect ? sourceHeight * scale * 6 / 5 : sourceHeight * scale; }
    // The source row or column an output row or column shows.
    int SourceRow(int y) const { return aspect ? y * 5 / (6 * scale) : y / scale; }
    int SourceColumn(int x) const { return x / scale; }
};

// Output rows y0 to y1 - 1 and columns x0 to x1 - 1 of the enlarged
// picture, row by row.
std::vector<uint8_t> EnlargeRect(const PagePicture& source, const Enlargement& e, int x0, int y0, int x1, int y1);
std::vector<uint8_t> Enlarge(const PagePicture& source, const Enlargement& e);

// The output rows showing source rows top to bottom (inclusive): first
// and one past the last.
void OutputRows(const Enlargement& e, int top, int bottom, int& y0, int& y1);
