// The GIF writer on pictures made for its choices: whichever way it codes
// a picture (the file's colour table or one of the picture's own, every
// pixel or the unchanged ones transparent), a viewer sees every picture
// in its colours, for as long as it is shown.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "anitool/gif_writer.h"
#include "anitool/output_file.h"
#include "support/gif_read.h"
#include "support/paths.h"

namespace {

// Distinct colours for all 256 indices, unless a case gives some the same.
ShownPalette DistinctPalette() {
    ShownPalette palette;
    for (int i = 0; i < 256; ++i) {
        palette.rgb[i][0] = uint8_t(i);
        palette.rgb[i][1] = uint8_t(255 - i);
        palette.rgb[i][2] = uint8_t(i * 7);
    }
    return palette;
}

uint32_t Rgb(const ShownPalette& palette, uint8_t index) {
    const uint8_t* c = palette.rgb[index];
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}

struct Step {
    PagePicture page;
    int64_t end;  // hundredths from the start
};

// A picture of w x h source pixels, built by painting into it.
struct Painter {
    int w, h;
    PagePicture page;
    Painter(int width, int height, uint8_t colour) : w(width), h(height), page(size_t(width) * size_t(height), colour) {}
    Painter& Box(int x, int y, int bw, int bh, uint8_t colour) {
        for (int yy = y; yy < y + bh; ++yy)
            for (int xx = x; xx < x + bw; ++xx) page[size_t(yy) * size_t(w) + size_t(xx)] = colour;
        return *this;
    }
    Painter& Dot(int x, int y, uint8_t colour) { return Box(x, y, 1, 1, colour); }
    // Pixels of colours first to first + count - 1, chosen at random.
    Painter& Noise(int x, int y, int bw, int bh, uint8_t first, int count, unsigned seed) {
        std::mt19937 random(seed);
        for (int yy = y; yy < y + bh; ++yy)
            for (int xx = x; xx < x + bw; ++xx)
                page[size_t(yy) * size_t(w) + size_t(xx)] = uint8_t(first + int(random() % unsigned(count)));
        return *this;
    }
};

ColourSet Colours(std::initializer_list<int> indices) {
    ColourSet set;
    for (int i : indices) set.set(size_t(i));
    return set;
}

ColourSet FirstColours(int count) {
    ColourSet set;
    for (int i = 0; i < count; ++i) set.set(size_t(i));
    return set;
}

struct WriterCase {
    std::string name;
    Enlargement size;
    ColourSet colours;  // what the writer is told the pictures can show
    std::function<void(ShownPalette&)> palette;
    std::function<std::vector<Step>()> steps;
    // Ways the case is there for: some frame coded with transparent pixels
    // in the file's table, some with a table of its own, and some with the
    // transparent code after the last colour of its table.
    bool wantsTransparentInFileTable;
    bool wantsOwnTable;
    bool wantsTransparentAfterTable;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

// The pictures a viewer should see: each step's picture enlarged (output
// pixel (x, y) shows source pixel (x / scale, row), row = y / scale, or
// y * 5 / (6 * scale) in the monitor's shape) in its colours; steps that
// look the same as the one before lengthen it.
std::vector<gifread::Shown> Expected(const WriterCase& c, const std::vector<Step>& steps, const ShownPalette& palette) {
    std::vector<gifread::Shown> shown;
    int64_t lastEnd = 0, runStart = 0;
    for (const Step& s : steps) {
        std::vector<uint32_t> picture;
        for (int y = 0; y < c.size.Height(); ++y) {
            const int row = c.size.aspect ? y * 5 / (6 * c.size.scale) : y / c.size.scale;
            for (int x = 0; x < c.size.Width(); ++x)
                picture.push_back(Rgb(palette, s.page[size_t(row) * size_t(c.size.sourceWidth) + size_t(x / c.size.scale)]));
        }
        if (!shown.empty() && shown.back().picture == picture) {
            shown.back().delay = int(s.end - runStart);
        } else {
            runStart = lastEnd;
            shown.push_back({picture, int(s.end - runStart)});
        }
        lastEnd = s.end;
    }
    return shown;
}

class GifWriterTest : public ::testing::TestWithParam<WriterCase> {
protected:
    ScratchDir dir_{"gw"};
};

TEST_P(GifWriterTest, ViewersSeeEveryPictureInItsColoursForItsTime) {
    const WriterCase& c = GetParam();
    ShownPalette palette = DistinctPalette();
    if (c.palette) c.palette(palette);
    const std::vector<Step> steps = c.steps();
    const std::string path = dir_.Host("out.gif");
    {
        OutputFile out(path);
        ASSERT_TRUE(out.Create());
        GifWriter writer;
        ASSERT_TRUE(writer.Open(out, c.size, palette, c.colours, 0)) << writer.Error();
        for (const Step& s : steps) ASSERT_TRUE(writer.Add(s.page, s.end)) << writer.Error();
        ASSERT_TRUE(writer.Close()) << writer.Error();
        ASSERT_TRUE(out.Commit()) << out.Error();
    }
    const gifread::File gif = gifread::Read(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.width, c.size.Width());
    ASSERT_EQ(gif.height, c.size.Height());
    const std::vector<gifread::Shown> expected = Expected(c, steps, palette);
    const std::vector<gifread::Shown> seen = gifread::Timeline(gif);
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].delay, expected[i].delay) << "picture " << i;
        EXPECT_TRUE(seen[i].picture == expected[i].picture) << "picture " << i;
    }
    for (const gifread::Frame& f : gif.frames) EXPECT_LE(f.delay, 65535);

    bool transparentInFileTable = false, ownTable = false, transparentAfterTable = false;
    for (const gifread::Frame& f : gif.frames) {
        transparentInFileTable |= f.transparent >= 0 && !f.localTable;
        ownTable |= f.localTable;
        transparentAfterTable |= f.transparent >= f.tableSize;
    }
    if (c.wantsTransparentInFileTable) {
        EXPECT_TRUE(transparentInFileTable);
    }
    if (c.wantsOwnTable) {
        EXPECT_TRUE(ownTable);
    }
    if (c.wantsTransparentAfterTable) {
        EXPECT_TRUE(transparentAfterTable);
    }
}

Enlargement Source(int w, int h, int scale = 1, bool aspect = false) { return Enlargement{scale, aspect, w, h}; }

// A detailed background in colours 0 to 2, and a few pixels far apart
// changing from one colour to another and back: coded best with the rest
// of their rectangle transparent.
std::vector<Step> ScatteredChanges(const std::vector<std::pair<uint8_t, uint8_t>>& fromTo) {
    const int spots[][2] = {{4, 4}, {60, 44}, {30, 20}, {10, 40}, {50, 10}};
    Painter a(64, 48, 0);
    a.Noise(0, 0, 64, 48, 0, 3, 1);
    Painter b = a;
    for (size_t i = 0; i < fromTo.size(); ++i) {
        a.Dot(spots[i][0], spots[i][1], fromTo[i].first);
        b.Dot(spots[i][0], spots[i][1], fromTo[i].second);
    }
    return {{a.page, 10}, {b.page, 20}, {a.page, 30}};
}

const WriterCase kCases[] = {
    {"two colours, a box moving and standing still", Source(40, 30), Colours({0, 5}), nullptr,
     [] {
         std::vector<Step> steps;
         const int xs[] = {2, 6, 6, 6, 12, 2};
         for (int k = 0; k < 6; ++k) steps.push_back({Painter(40, 30, 0).Box(xs[k], 8, 10, 10, 5).page, 7 * (k + 1)});
         return steps;
     },
     false, false, false},
    // The transparent code is a colour of the table no changed pixel has.
    {"scattered changes", Source(64, 48), FirstColours(4), nullptr,
     [] { return ScatteredChanges({{0, 3}, {1, 3}, {2, 3}}); }, true, false, false},
    // Changed pixels of every colour of the table: the transparent code
    // comes after the table's last.
    {"scattered changes to every colour", Source(64, 48), FirstColours(4), nullptr,
     [] { return ScatteredChanges({{1, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 3}}); }, true, false, true},
    {"colours the writer was not told of", Source(40, 30), Colours({0}), nullptr,
     [] {
         return std::vector<Step>{{Painter(40, 30, 0).Box(1, 1, 5, 5, 7).page, 4},
                                  {Painter(40, 30, 0).Box(1, 1, 5, 5, 7).Box(20, 10, 9, 9, 200).page, 8},
                                  {Painter(40, 30, 3).Noise(5, 5, 20, 20, 9, 5, 2).page, 12}};
     },
     false, true, false},
    // Indices 3 and 7 are one colour: a picture that trades one for the
    // other is the same picture.
    {"two indices of one colour", Source(40, 30), Colours({0, 3, 7, 9}),
     [](ShownPalette& p) {
         p.rgb[7][0] = p.rgb[3][0], p.rgb[7][1] = p.rgb[3][1], p.rgb[7][2] = p.rgb[3][2];
     },
     [] {
         return std::vector<Step>{{Painter(40, 30, 0).Box(2, 2, 20, 20, 3).page, 5},
                                  {Painter(40, 30, 0).Box(2, 2, 20, 20, 7).page, 10},
                                  {Painter(40, 30, 0).Box(2, 2, 10, 20, 3).Box(12, 2, 10, 20, 7).page, 15},
                                  {Painter(40, 30, 0).Box(2, 2, 20, 20, 7).Dot(30, 25, 9).page, 20}};
     },
     false, false, false},
    // A part in two colours among 200: a table of its own codes it in far
    // shorter codes than the file's.
    {"a few colours among many", Source(64, 48), FirstColours(200), nullptr,
     [] {
         Painter a(64, 48, 0);
         a.Noise(0, 0, 64, 48, 0, 200, 3);
         Painter b = a;
         b.Noise(10, 10, 32, 32, 201, 2, 4);
         return std::vector<Step>{{a.page, 3}, {b.page, 6}};
     },
     false, true, false},
    {"two hundred colours", Source(64, 48), FirstColours(200), nullptr,
     [] {
         Painter a(64, 48, 0);
         a.Noise(0, 0, 64, 48, 0, 200, 5);
         Painter b = a;
         b.Noise(20, 20, 30, 10, 100, 100, 6).Dot(0, 0, 199);
         return std::vector<Step>{{a.page, 2}, {b.page, 4}, {a.page, 6}};
     },
     false, false, false},
    // Enlarged: a transparent pixel is a block of output pixels, rows
    // repeated unevenly in the monitor's shape.
    {"enlarged in the monitor's shape", Source(40, 30, 3, true), FirstColours(6), nullptr,
     [] {
         std::vector<Step> steps;
         for (int k = 0; k < 4; ++k) {
             Painter p(40, 30, 0);
             p.Noise(0, 0, 40, 30, 0, 3, 7);
             p.Box(3 + 7 * k, 5 + k, 6, 9, 5).Dot(39, 29, uint8_t(k));
             steps.push_back({p.page, 5 * (k + 1)});
         }
         return steps;
     },
     false, false, false},
    // A whole page of noise changing in parts: large pictures in every way.
    {"a page of noise", Source(320, 200), FirstColours(15), nullptr,
     [] {
         std::vector<Step> steps;
         Painter p(320, 200, 0);
         p.Noise(0, 0, 320, 200, 0, 15, 8);
         steps.push_back({p.page, 3});
         p.Noise(100, 50, 150, 100, 0, 15, 9);
         steps.push_back({p.page, 6});
         p.Noise(0, 0, 320, 10, 0, 2, 10).Noise(0, 190, 320, 10, 13, 2, 11);
         steps.push_back({p.page, 9});
         return steps;
     },
     false, false, false},
    // Shown for longer than one frame's delay can say (655.35 s).
    {"a long still", Source(20, 10), Colours({0, 1}), nullptr,
     [] {
         return std::vector<Step>{{Painter(20, 10, 0).Dot(3, 3, 1).page, 5},
                                  {Painter(20, 10, 0).Dot(4, 3, 1).page, 150000},
                                  {Painter(20, 10, 0).Dot(4, 3, 1).page, 200000},
                                  {Painter(20, 10, 0).Dot(5, 3, 1).page, 200010}};
     },
     false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, GifWriterTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WriterCase>& param) {
                             std::string name;
                             for (char ch : param.param.name) name += std::isalnum(uint8_t(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
