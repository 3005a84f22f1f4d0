#include "anitool/enlarge.h"

std::vector<uint8_t> EnlargeRect(const PagePicture& page, const Enlargement& e, int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> out(size_t(x1 - x0) * size_t(y1 - y0));
    size_t i = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = &page[size_t(e.SourceRow(y)) * kPageWidth];
        for (int x = x0; x < x1; ++x) out[i++] = row[e.SourceColumn(x)];
    }
    return out;
}

std::vector<uint8_t> Enlarge(const PagePicture& page, const Enlargement& e) {
    return EnlargeRect(page, e, 0, 0, e.Width(), e.Height());
}

void OutputRows(const Enlargement& e, int top, int bottom, int& y0, int& y1) {
    // SourceRow never decreases, so the rows form one run.
    y0 = 0;
    while (y0 < e.Height() && e.SourceRow(y0) < top) ++y0;
    y1 = y0;
    while (y1 < e.Height() && e.SourceRow(y1) <= bottom) ++y1;
}
