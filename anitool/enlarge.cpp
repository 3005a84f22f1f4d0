/*
 * Copies a rectangle out of the page and enlarges it by lookup: each output pixel is read through
 * the Enlargement's SourceRow and SourceColumn, so no new palette indices arise.
 */
#include "anitool/enlarge.h"

#include <algorithm>

PagePicture Crop(const PagePicture& page, const PageCrop& crop) {
    if (crop.x == 0 && crop.y == 0 && crop.width == kPageWidth && crop.height == kPageHeight) return page;
    PagePicture part(size_t(crop.width) * size_t(crop.height));
    for (int y = 0; y < crop.height; ++y) {
        const uint8_t* row = &page[size_t(crop.y + y) * kPageWidth + size_t(crop.x)];
        std::copy(row, row + crop.width, &part[size_t(y) * size_t(crop.width)]);
    }
    return part;
}

std::vector<uint8_t> EnlargeRect(const PagePicture& source, const Enlargement& e, int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> out(size_t(x1 - x0) * size_t(y1 - y0));
    size_t i = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = &source[size_t(e.SourceRow(y)) * size_t(e.sourceWidth)];
        for (int x = x0; x < x1; ++x) out[i++] = row[e.SourceColumn(x)];
    }
    return out;
}

std::vector<uint8_t> Enlarge(const PagePicture& source, const Enlargement& e) {
    return EnlargeRect(source, e, 0, 0, e.Width(), e.Height());
}

// Inverts SourceRow by searching. With aspect at scale 1, output rows 0 to 4 show source rows 0,
// 0, 1, 2, 3, so source rows 1 to 2 give y0 = 2 and y1 = 4.
void OutputRows(const Enlargement& e, int top, int bottom, int& y0, int& y1) {
    // SourceRow never decreases, so the rows form one run.
    y0 = 0;
    while (y0 < e.Height() && e.SourceRow(y0) < top) ++y0;
    y1 = y0;
    while (y1 < e.Height() && e.SourceRow(y1) <= bottom) ++y1;
}
