// The window's enlargement of the emulated screen on the processor: whole
// factors give exact pixel copies; any other size matches a plain
// two-step reference (whole-pixel enlargement, then bilinear sampling at
// pixel centres) to within rounding; rows are placed by the pitch; one
// scaler serves changing sizes; after a change only the rows it reaches
// are rewritten, and the result is what scaling anew gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/picture_scale.h"
#include "platform/png.h"
#include "support/paths.h"

namespace {

// Random colours in blocks of 1 to 4 pixels, so that the picture has both
// flat stretches and hard edges between unrelated colours.
std::vector<uint32_t> TestPicture(int w, int h, uint32_t seed) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint32_t noise = seed;
    auto next = [&noise] {
        noise = noise * 1103515245u + 12345u;
        return noise >> 8;
    };
    uint32_t colour = 0;
    int left = 0;
    for (uint32_t& p : pixels) {
        if (left-- <= 0) {
            colour = next() & 0xFFFFFFu;
            left = static_cast<int>(next() % 4);
        }
        p = colour;
    }
    return pixels;
}

std::vector<uint32_t> Scaled(pc::detail::PictureScaler& scaler, const std::vector<uint32_t>& in, int w, int h,
                             int outW, int outH) {
    std::vector<uint32_t> out(static_cast<size_t>(outW) * static_cast<size_t>(outH), 0xDEADBEEFu);
    scaler.Scale(in.data(), w, h, out.data(), outW, outH, static_cast<size_t>(outW) * sizeof(uint32_t));
    return out;
}

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// The picture as the accelerated renderer is asked to make it: enlarged by
// the smallest whole factors that reach the output size, then sampled
// bilinearly at each output pixel's centre.
std::vector<uint32_t> Reference(const std::vector<uint32_t>& in, int w, int h, int outW, int outH) {
    const int fx = (outW + w - 1) / w, fy = (outH + h - 1) / h;
    const int ew = w * fx, eh = h * fy;
    auto enlarged = [&](int x, int y) { return in[static_cast<size_t>(y / fy) * static_cast<size_t>(w) + static_cast<size_t>(x / fx)]; };
    std::vector<uint32_t> out(static_cast<size_t>(outW) * static_cast<size_t>(outH));
    for (int oy = 0; oy < outH; ++oy) {
        const double v = std::clamp((oy + 0.5) * eh / outH - 0.5, 0.0, double(eh - 1));
        const int y0 = static_cast<int>(v), y1 = std::min(y0 + 1, eh - 1);
        const double fv = v - y0;
        for (int ox = 0; ox < outW; ++ox) {
            const double u = std::clamp((ox + 0.5) * ew / outW - 0.5, 0.0, double(ew - 1));
            const int x0 = static_cast<int>(u), x1 = std::min(x0 + 1, ew - 1);
            const double fu = u - x0;
            uint32_t p = 0;
            for (int shift : {16, 8, 0}) {
                const double top = Channel(enlarged(x0, y0), shift) * (1 - fu) + Channel(enlarged(x1, y0), shift) * fu;
                const double bottom = Channel(enlarged(x0, y1), shift) * (1 - fu) + Channel(enlarged(x1, y1), shift) * fu;
                p |= static_cast<uint32_t>(std::lround(top * (1 - fv) + bottom * fv)) << shift;
            }
            out[static_cast<size_t>(oy) * static_cast<size_t>(outW) + static_cast<size_t>(ox)] = p;
        }
    }
    return out;
}

struct Sizes {
    int w, h, outW, outH;
};

TEST(PictureScale, WholeFactorsCopyEveryPixelExactly) {
    for (const Sizes s : {Sizes{320, 200, 320, 200}, Sizes{320, 200, 640, 400}, Sizes{320, 200, 960, 1000},
                          Sizes{640, 350, 1280, 350}, Sizes{3, 2, 12, 10}}) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " to " << s.outW << "x" << s.outH);
        const std::vector<uint32_t> in = TestPicture(s.w, s.h, 7);
        pc::detail::PictureScaler scaler;
        const std::vector<uint32_t> out = Scaled(scaler, in, s.w, s.h, s.outW, s.outH);
        const int fx = s.outW / s.w, fy = s.outH / s.h;
        int wrong = 0;
        for (int y = 0; y < s.outH; ++y)
            for (int x = 0; x < s.outW; ++x)
                wrong += out[static_cast<size_t>(y) * static_cast<size_t>(s.outW) + static_cast<size_t>(x)] !=
                         in[static_cast<size_t>(y / fy) * static_cast<size_t>(s.w) + static_cast<size_t>(x / fx)];
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PictureScale, OtherSizesMatchEnlargingThenSmoothing) {
    // The window sizes the backend offers and others a user may drag to:
    // both directions, one direction only, odd sizes, smaller than the
    // picture, a single pixel.
    for (const Sizes s : {Sizes{320, 200, 640, 480}, Sizes{320, 200, 1280, 960}, Sizes{320, 200, 960, 720},
                          Sizes{640, 350, 640, 480}, Sizes{640, 350, 1001, 751}, Sizes{320, 200, 200, 150},
                          Sizes{1, 1, 7, 5}, Sizes{5, 4, 13, 3}}) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " to " << s.outW << "x" << s.outH);
        const std::vector<uint32_t> in = TestPicture(s.w, s.h, static_cast<uint32_t>(s.outW * 31 + s.outH));
        pc::detail::PictureScaler scaler;
        const std::vector<uint32_t> out = Scaled(scaler, in, s.w, s.h, s.outW, s.outH);
        const std::vector<uint32_t> ref = Reference(in, s.w, s.h, s.outW, s.outH);
        int worst = 0, exact = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            for (int shift : {16, 8, 0}) worst = std::max(worst, std::abs(Channel(out[i], shift) - Channel(ref[i], shift)));
            exact += out[i] == ref[i];
        }
        // Weights in 256ths and two truncating steps: a level or two off.
        EXPECT_LE(worst, 2);
        // Enlarged, most pixels lie inside one source pixel and are copies.
        if (s.outW >= s.w && s.outH >= s.h) {
            EXPECT_GT(exact, static_cast<int>(out.size()) / 2);
        }
        if (s.outW == 640 && s.outH == 480) {
            pc::WritePng(OutputPath("picture_scale_640x480.png"), s.outW, s.outH, out);
        }
    }
}

TEST(PictureScale, RowsFollowThePitchAndLeaveTheRestAlone) {
    const int w = 40, h = 25, outW = 100, outH = 60, stride = 128;
    const std::vector<uint32_t> in = TestPicture(w, h, 99);
    pc::detail::PictureScaler packed;
    const std::vector<uint32_t> expected = Scaled(packed, in, w, h, outW, outH);
    std::vector<uint32_t> out(static_cast<size_t>(stride) * outH, 0x01020304u);
    pc::detail::PictureScaler scaler;
    scaler.Scale(in.data(), w, h, out.data(), outW, outH, stride * sizeof(uint32_t));
    int wrong = 0, touched = 0;
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < stride; ++x) {
            const uint32_t p = out[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
            if (x < outW)
                wrong += p != expected[static_cast<size_t>(y) * outW + static_cast<size_t>(x)];
            else
                touched += p != 0x01020304u;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(touched, 0);
}

TEST(PictureScale, OneScalerFollowsChangingSizes) {
    // The mode switches between 640 x 350 and 320 x 200 and the window is
    // resized: every call must give what a fresh scaler gives.
    const Sizes sequence[] = {{640, 350, 640, 480}, {320, 200, 640, 480}, {320, 200, 1280, 960},
                              {640, 350, 1280, 960}, {640, 350, 640, 480}};
    pc::detail::PictureScaler kept;
    uint32_t seed = 1;
    for (const Sizes s : sequence) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " to " << s.outW << "x" << s.outH);
        const std::vector<uint32_t> in = TestPicture(s.w, s.h, seed++);
        pc::detail::PictureScaler fresh;
        EXPECT_TRUE(Scaled(kept, in, s.w, s.h, s.outW, s.outH) == Scaled(fresh, in, s.w, s.h, s.outW, s.outH));
    }
}

TEST(PictureScale, ChangedRowsAloneAreRewrittenAndGiveTheWholeResult) {
    // Source rows changed between two pictures: none, one at either edge,
    // a pointer-sized block, scattered rows, all of them. For sizes with
    // mixed rows (1000 -> 960, 350 -> 480) and whole factors.
    struct Change {
        int first, count, every;
    };
    const Sizes sizes[] = {{320, 200, 1280, 960}, {640, 350, 640, 480}, {320, 200, 640, 400}, {5, 4, 13, 3}};
    const Change changes[] = {{0, 0, 1}, {0, 1, 1}, {-1, 1, 1}, {90, 17, 1}, {3, 60, 7}, {0, 400, 1}};
    for (const Sizes s : sizes) {
        for (const Change c : changes) {
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " to " << s.outW << "x" << s.outH << ", rows from "
                                            << c.first << " count " << c.count << " every " << c.every);
            const std::vector<uint32_t> before = TestPicture(s.w, s.h, 5);
            std::vector<uint32_t> after = before;
            std::vector<bool> changedSource(static_cast<size_t>(s.h), false);
            const int first = c.first < 0 ? s.h + c.first : std::min(c.first, s.h - 1);
            for (int y = first; y < std::min(s.h, first + c.count); y += c.every) {
                changedSource[static_cast<size_t>(y)] = true;
                // One pixel differs: the whole row must be looked at.
                after[static_cast<size_t>(y) * static_cast<size_t>(s.w) + static_cast<size_t>((y * 7) % s.w)] ^= 0x804020u;
            }
            pc::detail::PictureScaler scaler;
            std::vector<uint32_t> out = Scaled(scaler, before, s.w, s.h, s.outW, s.outH);
            const std::vector<uint32_t> old = out;
            const auto& bands = scaler.Scale(after.data(), s.w, s.h, out.data(), s.outW, s.outH,
                                             static_cast<size_t>(s.outW) * sizeof(uint32_t), false);
            pc::detail::PictureScaler fresh;
            EXPECT_TRUE(out == Scaled(fresh, after, s.w, s.h, s.outW, s.outH));

            // The bands, ascending and apart, name exactly the output rows
            // whose picture depends on a changed source row; every output
            // row that differs is among them.
            std::vector<bool> named(static_cast<size_t>(s.outH), false);
            int end = -1;
            for (const auto& band : bands) {
                EXPECT_GT(band.first, end);
                EXPECT_GT(band.count, 0);
                end = band.first + band.count;
                for (int y = band.first; y < end && y < s.outH; ++y) named[static_cast<size_t>(y)] = true;
            }
            EXPECT_LE(end, s.outH);
            const int fy = (s.outH + s.h - 1) / s.h, eh = s.h * fy;
            for (int y = 0; y < s.outH; ++y) {
                const double v = std::clamp((y + 0.5) * eh / s.outH - 0.5, 0.0, double(eh - 1));
                const int a = static_cast<int>(v) / fy, b = std::min(static_cast<int>(v) + 1, eh - 1) / fy;
                const bool depends = changedSource[static_cast<size_t>(a)] || changedSource[static_cast<size_t>(b)];
                EXPECT_EQ(named[static_cast<size_t>(y)], depends) << "output row " << y;
                const auto row = static_cast<size_t>(y) * static_cast<size_t>(s.outW);
                const bool differs = !std::equal(old.begin() + static_cast<long>(row),
                                                 old.begin() + static_cast<long>(row + static_cast<size_t>(s.outW)),
                                                 out.begin() + static_cast<long>(row));
                if (differs) {
                    EXPECT_TRUE(named[static_cast<size_t>(y)]) << "output row " << y;
                }
            }
        }
    }
}

}  // namespace
