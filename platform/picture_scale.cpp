// The processor's enlargement of the emulated screen for the window
// backend (see picture_scale.h for what it promises).
#include "platform/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pc::detail {

namespace {

// (256 - weight) parts of p and weight parts of q, per 8-bit channel.
// Neighbours are mostly alike (flat faces, whole-pixel enlargement): those
// need no arithmetic.
uint32_t Mix(uint32_t p, uint32_t q, uint32_t weight) {
    if (p == q || weight == 0) return p;
    // Red and blue share one multiplication: the weights add up to 256, so a channel reaches at
    // most 255 * 256 = 65280, which fits the 16 bits below the next one.
    uint32_t rb = (((p & 0xFF00FFu) * (256 - weight) + (q & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
    uint32_t g = (((p & 0x00FF00u) * (256 - weight) + (q & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
    return rb | g;
}

}  // namespace

// Each tap names two source pixels and the share of the second in 256ths. The source is treated as
// enlarged by a whole factor, rounded up, and then sampled: 640 to 1000 gives factor 2 and 1280
// pixels. Output pixel 1 lies at u = 1.42, between enlarged pixels 1 and 2, which come from source
// pixels 0 and 1, so its weight is 108.
void PictureScaler::MakeTaps(std::vector<Tap>& taps, int out, int source) {
    const int factor = (out + source - 1) / source;
    const int enlarged = source * factor;
    taps.resize(static_cast<size_t>(out));
    for (int i = 0; i < out; ++i) {
        // The centre of output pixel i in the enlarged picture, between the
        // centres of two of its pixels.
        double u = std::clamp((i + 0.5) * enlarged / out - 0.5, 0.0, double(enlarged - 1));
        int lower = static_cast<int>(u);
        int upper = std::min(lower + 1, enlarged - 1);
        Tap& t = taps[static_cast<size_t>(i)];
        t.a = lower / factor;
        t.b = upper / factor;
        t.weight = t.a == t.b ? 0 : static_cast<uint32_t>(std::lround((u - lower) * 256));
    }
}

// Works in two passes: changed source rows are widened into across_, then output rows are built
// from those. Rows whose sources did not change are not written, so `out` must still hold the
// previous result unless `whole` is set. The returned bands list the rows written and are
// overwritten by the next call.
const std::vector<PictureScaler::Band>& PictureScaler::Scale(const uint32_t* in, int w, int h, uint32_t* out,
                                                            int outW, int outH, size_t pitch, bool whole) {
    bands_.clear();
    if (w <= 0 || h <= 0 || outW <= 0 || outH <= 0) return bands_;
    if (w != w_ || h != h_ || outW != outW_ || outH != outH_) {
        MakeTaps(columns_, outW, w);
        MakeTaps(rows_, outH, h);
        columnsWhole_ = std::all_of(columns_.begin(), columns_.end(), [](const Tap& t) { return t.weight == 0; });
        across_.assign(static_cast<size_t>(outW) * static_cast<size_t>(h), 0);
        last_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        rowChanged_.assign(static_cast<size_t>(h), 1);
        w_ = w;
        h_ = h;
        outW_ = outW;
        outH_ = outH;
        // The zeroed last_ is no picture that was drawn: a source row of zeros would match it and
        // be skipped.
        whole = true;
    }
    const size_t width = static_cast<size_t>(outW);
    const size_t sourceWidth = static_cast<size_t>(w);
    for (int y = 0; y < h; ++y) {
        const uint32_t* source = in + static_cast<size_t>(y) * sourceWidth;
        uint32_t* kept = last_.data() + static_cast<size_t>(y) * sourceWidth;
        const bool changed = whole || std::memcmp(source, kept, sourceWidth * sizeof(uint32_t)) != 0;
        rowChanged_[static_cast<size_t>(y)] = changed;
        if (!changed) continue;
        std::memcpy(kept, source, sourceWidth * sizeof(uint32_t));
        uint32_t* row = across_.data() + static_cast<size_t>(y) * width;
        if (columnsWhole_) {
            for (size_t x = 0; x < width; ++x) row[x] = source[columns_[x].a];
        } else {
            for (size_t x = 0; x < width; ++x) {
                const Tap& t = columns_[x];
                row[x] = Mix(source[t.a], source[t.b], t.weight);
            }
        }
    }
    // Most output rows are copies of one enlarged row; the rest mix two.
    for (int y = 0; y < outH; ++y) {
        const Tap& t = rows_[static_cast<size_t>(y)];
        // A row depends on both its taps, so a change in either source row rebuilds it.
        if (!rowChanged_[static_cast<size_t>(t.a)] && !rowChanged_[static_cast<size_t>(t.b)]) continue;
        // `pitch` counts bytes, not pixels, hence the step through a byte pointer.
        auto* target = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<size_t>(y) * pitch);
        const uint32_t* a = across_.data() + static_cast<size_t>(t.a) * width;
        const uint32_t* b = across_.data() + static_cast<size_t>(t.b) * width;
        if (t.weight == 0) {
            std::memcpy(target, a, width * sizeof(uint32_t));
        } else {
            for (size_t x = 0; x < width; ++x) target[x] = Mix(a[x], b[x], t.weight);
        }
        // Joins rows that follow on: writing rows 4, 5 and 7 gives the bands {4, 2} and {7, 1}.
        if (!bands_.empty() && bands_.back().first + bands_.back().count == y) {
            ++bands_.back().count;
        } else {
            bands_.push_back(Band{y, 1});
        }
    }
    return bands_;
}

}  // namespace pc::detail
