// PNG files: what the writer makes reads back exactly (screens of every
// palette colour included), and the reader takes files made elsewhere (all
// colour types, bit depths, deflate block kinds and row filters, interlace)
// and refuses damaged ones.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "platform/headless.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "support/paths.h"

namespace {

// Reads bytes through the stream buffer, so whitespace and line ends are kept as they are. A file
// that cannot be opened gives an empty vector, because the iterator is then at its end from the
// start.
std::vector<uint8_t> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the path held before, so one name can serve many variants in turn. The stream
// closes on return, which puts all bytes in the file before a caller hands the path to ReadPng.
void Spill(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

TEST(Png, WrittenImagesReadBackExactly) {
    struct Size {
        int width, height;
    };
    // The sizes reach different mixes of the pattern below: 1 x 1 and 7 x 3 stay within the first
    // 97 pixels and are pure noise, 300 x 1 has noise, a flat stretch from pixel 97 to 290 and
    // noise again, and 640 x 350 also goes through all the flat shades.
    for (const Size size : {Size{1, 1}, Size{7, 3}, Size{640, 350}, Size{300, 1}}) {
        std::vector<uint32_t> pixels(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
        uint32_t noise = 12345;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The generator steps for flat pixels too, so the noise at an index depends on the
            // index alone and each run makes the same picture.
            noise = noise * 1103515245u + 12345u;
            // Flat stretches (long matches) mixed with noise (literals).
            const bool flat = (i / 97) % 3 != 0;
            // Out of every 291 pixels the first 97 are noise and the other 194 are flat. The flat
            // shade runs from 0x0000AA to 0x0000AD and moves on every 500 pixels. Both branches
            // leave the top byte zero, which the comparison of whole words with the reader's
            // output relies on.
            pixels[i] = flat ? 0x0000AAu + static_cast<uint32_t>((i / 500) % 4) : (noise >> 8) & 0xFFFFFF;
        }
        const std::string path = OutputPath("png_roundtrip.png");
        ASSERT_TRUE(pc::WritePng(path, size.width, size.height, pixels));
        int width = 0, height = 0;
        std::vector<uint32_t> back;
        ASSERT_TRUE(pc::ReadPng(path, width, height, back)) << size.width << "x" << size.height;
        EXPECT_EQ(width, size.width);
        EXPECT_EQ(height, size.height);
        EXPECT_TRUE(back == pixels) << size.width << "x" << size.height;
        // Only the large picture has a size limit. It has 224000 pixels, so the limit is 336000
        // bytes, half of the 672000 that three bytes per pixel would take. The noisy third needs
        // about 224000 by itself, which leaves the flat parts little room: a writer that merely
        // stored its data would fail.
        if (size.width == 640) {
            // A screen of large flat areas must compress well.
            EXPECT_LT(Slurp(path).size(), pixels.size() * 3 / 2);
        }
    }
}

TEST(Png, WriterRefusesBadArguments) {
    EXPECT_FALSE(pc::WritePng(OutputPath("png_bad.png"), 0, 5, {}));
    // Two by two needs four pixels and three are given. The writer has to compare the count with
    // the dimensions before it reads, or it would run past the end of the vector.
    EXPECT_FALSE(pc::WritePng(OutputPath("png_bad.png"), 2, 2, {1, 2, 3}));
    // The picture itself is valid here; only the missing directory makes the call fail, so the
    // result must also report that the file could not be created.
    EXPECT_FALSE(pc::WritePng(OutputPath("no/such/dir/x.png"), 1, 1, {0}));
}

// What the emulated display shows, dumped and read back: the sixteen
// colours of the editing screen and all 256 palette colours of the
// playback mode, each distinct, come back exactly.
TEST(Png, ScreensOfEveryPaletteColourReadBackExactly) {
    pc::StartHeadless();
    gfx::RegisterDriver();
    int16_t driver = 0, mode = 0;
    gfx::Init(driver, mode, "");
    gfx::SetMode(1);
    // Sixteen bars of 40 pixels tile the width with both edges included: colour 0 covers columns 0
    // to 39 and colour 15 columns 600 to 639. Rows 0 to 349 fill the height, so no background is
    // left to add to the colour count.
    for (int c = 0; c < 16; ++c) {
        gfx::SetFillStyle(1, static_cast<uint8_t>(c));
        gfx::Bar(static_cast<int16_t>(c * 40), 0, static_cast<int16_t>(c * 40 + 39), 349);
    }
    struct Screen {
        const char* name;
        size_t colours;
    };
    // An ASSERT inside the lambda returns from the lambda only, so a failure on the 16-colour
    // screen still lets the 256-colour screen be checked.
    auto check = [](const Screen& screen) {
        const std::vector<uint32_t> shown = pc::ScreenRGB(false);
        // Counted before the round trip, since two palette entries shown as the same colour would
        // still read back equal and the test would prove less than it claims.
        ASSERT_EQ(std::set<uint32_t>(shown.begin(), shown.end()).size(), screen.colours) << screen.name;
        const std::string path = OutputPath(screen.name);
        ASSERT_TRUE(pc::SaveScreenPng(path));
        int width = 0, height = 0;
        std::vector<uint32_t> back;
        ASSERT_TRUE(pc::ReadPng(path, width, height, back)) << screen.name;
        EXPECT_EQ(width, pc::ScreenWidth());
        EXPECT_EQ(height, pc::ScreenHeight());
        EXPECT_TRUE(back == shown) << screen.name;
    };
    check({"png_screen_16.png", 16});

    pc::BiosSetVideoMode(0x13);
    // Register components have six bits, 0 to 63. The factor 21 spreads the four values of i >> 6
    // over that range as 0, 21, 42 and 63. Register 130, for example, gets red 2, green 42 and
    // blue 61.
    for (int i = 0; i < 256; ++i) {
        // (i mod 64, i div 64) tells every register apart.
        pc::BiosSetDacRegister(static_cast<uint8_t>(i), static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i >> 6) * 21),
                               static_cast<uint8_t>(63 - (i & 63)));
    }
    // Draws a grid of 16 by 16 cells, each 20 pixels wide and 13 high, except that the last row of
    // cells has only the 5 lines from 195 to 199. The pixel at x 45, y 30 gets 2 + 2 * 16 = 34.
    // All 256 indices appear, as the count in check requires.
    for (uint32_t y = 0; y < 200; ++y) {
        for (uint32_t x = 0; x < 320; ++x) pc::VideoWrite8(y * 320 + x, static_cast<uint8_t>(x / 20 + y / 13 * 16));
    }
    check({"png_screen_256.png", 256});
}

// Writes a 16 x 10 picture with libpng itself in the given format.
// `sample(x, y, channel)` gives each sample at the format's depth.
void WriteWithLibpng(const std::string& path, int colourType, int depth, bool interlaced, int channels,
                     const std::vector<png_color>& palette, const std::vector<png_byte>& transparency,
                     unsigned (*sample)(int x, int y, int channel)) {
    constexpr int kW = 16, kH = 10;
    std::vector<std::vector<png_byte>> rows(kH);
    for (int y = 0; y < kH; ++y) {
        std::vector<png_byte>& row = rows[static_cast<size_t>(y)];
        // Rounds the row up to whole bytes: 1-bit grey takes 2 bytes and 16-bit RGBA takes 128.
        // The zero fill matters because samples narrower than 16 bits are ORed into place below.
        row.assign(static_cast<size_t>((kW * channels * depth + 7) / 8), 0);
        int bit = 0;
        for (int x = 0; x < kW; ++x) {
            for (int c = 0; c < channels; ++c, bit += depth) {
                const unsigned v = sample(x, y, c);
                // PNG stores 16-bit samples with the high byte first, whatever the byte order of
                // the processor.
                if (depth == 16) {
                    row[static_cast<size_t>(bit / 8)] = static_cast<png_byte>(v >> 8);
                    row[static_cast<size_t>(bit / 8 + 1)] = static_cast<png_byte>(v);
                } else {
                    // Packs from the high bits down, so the leftmost pixel comes first. At depth 4
                    // the sample at bit 0 is shifted by 4 and the one at bit 4 by 0; at depth 8
                    // the shift is 0. A sample must fit its depth, or its upper bits would change
                    // the neighbour to its left.
                    row[static_cast<size_t>(bit / 8)] |= static_cast<png_byte>(v << (8 - depth - bit % 8));
                }
            }
        }
    }
    // libpng takes an array of row addresses. The rows must not be resized from here until the
    // image is written, since that could move their storage.
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a failure by jumping back here, where setjmp
    // then returns nonzero. Both vectors are filled before this point, so a jump passes over no
    // construction or growth of theirs, and both structures exist for the cleanup to free.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        FAIL() << "libpng could not write " << path;
    }
    png_init_io(png, file);
    // The header comes first because libpng interprets the palette and transparency by its colour
    // type and depth. With Adam7 chosen, png_write_image makes the seven passes itself, so the
    // rows are handed over in the same form either way.
    png_set_IHDR(png, info, kW, kH, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered output; the caller opens the same path for reading straight
    // after this function returns.
    std::fclose(file);
}

// The colours of the test pictures below, exact in every format used.
unsigned Red(int x, int y) { return static_cast<unsigned>(x * 16 + y); }
// The product reaches 675 at x 15, y 9, and the mask brings it down to 163, so it fits the eight
// bits that Rgb expects. It depends on both coordinates, unlike Blue, which changes along a row
// only.
unsigned Green(int x, int y) { return static_cast<unsigned>((x * y * 5) & 255); }
unsigned Blue(int x, int) { return static_cast<unsigned>(255 - x * 9); }
// Does not mask its arguments: each must be at most 255, or it would run into the channel above.
// The top byte stays zero, as in the pixels ReadPng returns.
uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }
// The mask keeps the index within the 16 palette entries and within a 4-bit sample. Each row
// starts three entries further on than the one above, so swapped rows would show: x 5, y 9 gives
// 32, which wraps to entry 0.
unsigned PaletteIndex(int x, int y) { return static_cast<unsigned>((x + y * 3) & 15); }

TEST(Png, ReadsEveryColourTypeDepthAndInterlace) {
    // All sixteen entries differ in each channel, so a wrong index or swapped channels cannot pass
    // unnoticed.
    std::vector<png_color> palette;
    for (int i = 0; i < 16; ++i) {
        palette.push_back(png_color{static_cast<png_byte>(i * 17), static_cast<png_byte>(i * 3),
                                    static_cast<png_byte>(200 - i)});
    }
    // The sample function feeds the encoder at the format's own depth, while expected gives the
    // 8-bit RGB value the reader must return. Both are plain function pointers, so the lambdas
    // cannot capture, and the palette has to be passed in. The channel count must agree with the
    // colour type, as the row packing depends on it.
    struct Format {
        const char* name;
        int colourType, depth, channels;
        bool interlaced;
        unsigned (*sample)(int x, int y, int channel);
        uint32_t (*expected)(int x, int y, const std::vector<png_color>& palette);
    };
    // Multiplying by 257 repeats a byte in both halves of a 16-bit sample, so 77 becomes 0x4D4D
    // and its high byte is the original value. One-bit grey must be stretched to full black and
    // white. The grey picture with alpha is fully transparent everywhere, so a reader that
    // composed it onto a background would lose the picture.
    const Format formats[] = {
        {"rgb8_interlaced", PNG_COLOR_TYPE_RGB, 8, 3, true,
         [](int x, int y, int c) { return c == 0 ? Red(x, y) : c == 1 ? Green(x, y) : Blue(x, y); },
         [](int x, int y, const std::vector<png_color>&) { return Rgb(Red(x, y), Green(x, y), Blue(x, y)); }},
        // Alpha is dropped, not composed; 16-bit samples keep their high byte.
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, false,
         [](int x, int y, int c) { return (c == 0 ? Red(x, y) : c == 1 ? Green(x, y) : c == 2 ? Blue(x, y) : 77u) * 257u; },
         [](int x, int y, const std::vector<png_color>&) { return Rgb(Red(x, y), Green(x, y), Blue(x, y)); }},
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, 1, false, [](int x, int y, int) { return static_cast<unsigned>((x + y) & 1); },
         [](int x, int y, const std::vector<png_color>&) { return ((x + y) & 1) ? 0xFFFFFFu : 0u; }},
        {"grey_alpha8_interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, true,
         [](int x, int y, int c) { return c == 0 ? Red(x, y) : 0u; },
         [](int x, int y, const std::vector<png_color>&) { return Red(x, y) * 0x010101u; }},
        {"palette4_transparent", PNG_COLOR_TYPE_PALETTE, 4, 1, false, [](int x, int y, int) { return PaletteIndex(x, y); },
         [](int x, int y, const std::vector<png_color>& p) {
             const png_color& c = p[PaletteIndex(x, y)];
             return Rgb(c.red, c.green, c.blue);
         }},
    };
    // One alpha value for each palette entry, all about half. The expected colours are the plain
    // palette entries, so the transparency must not tint them.
    const std::vector<png_byte> halfTransparent(16, 128);
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        // The other formats get empty vectors, which make WriteWithLibpng leave out the palette
        // and transparency chunks.
        const bool paletted = f.colourType == PNG_COLOR_TYPE_PALETTE;
        const std::string path = OutputPath(std::string("png_libpng_") + f.name + ".png");
        WriteWithLibpng(path, f.colourType, f.depth, f.interlaced, f.channels,
                        paletted ? palette : std::vector<png_color>{},
                        paletted ? halfTransparent : std::vector<png_byte>{}, f.sample);
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(pc::ReadPng(path, width, height, pixels));
        // The dimensions are asserted before the loops, since the fixed 16 x 10 indexing below
        // would otherwise go outside a smaller result.
        ASSERT_EQ(width, 16);
        ASSERT_EQ(height, 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(pixels[static_cast<size_t>(y * 16 + x)], f.expected(x, y, palette)) << x << "," << y;
            }
        }
    }
}

// Made by another encoder: 16 x 10 RGBA, rows filtered none, sub, up,
// average, Paeth, Paeth, compressed with dynamic Huffman codes.
const uint8_t kRgbaDynamic[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x0A, 0x08, 0x06, 0x00, 0x00, 0x00, 0xBD, 0xBE, 0xDE,
    0x9C, 0x00, 0x00, 0x01, 0x57, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x5D, 0x51, 0xB1, 0x91, 0xC2,
    0x40, 0x0C, 0x5C, 0xE0, 0x73, 0x3A, 0x70, 0x07, 0x24, 0x17, 0x39, 0xB8, 0x0E, 0x4C, 0x05, 0x8E,
    0x95, 0x70, 0x15, 0x90, 0x10, 0x91, 0xB8, 0x02, 0x45, 0x8A, 0x49, 0x49, 0xEC, 0x0E, 0x08, 0x14,
    0xB9, 0x08, 0x12, 0xB7, 0xF1, 0xAB, 0xE3, 0xFE, 0xE7, 0xE7, 0xF1, 0x30, 0xA7, 0xDB, 0x5D, 0x69,
    0x25, 0x1D, 0x00, 0xB8, 0x08, 0x5C, 0x9D, 0xFF, 0x16, 0xC7, 0x27, 0x8C, 0xB5, 0xE1, 0x11, 0x83,
    0xB1, 0x34, 0x8D, 0xB6, 0x38, 0x72, 0x77, 0x71, 0x29, 0xD6, 0x21, 0xA1, 0xE3, 0xB5, 0xC3, 0xCA,
    0x53, 0x79, 0x2F, 0x3C, 0x93, 0x9D, 0xA9, 0x21, 0x46, 0x5C, 0x79, 0xFE, 0xEA, 0x2C, 0x74, 0x67,
    0x28, 0xF1, 0xBD, 0xB1, 0x7C, 0x90, 0x8A, 0xCC, 0xC4, 0x11, 0xDA, 0x3F, 0x60, 0x78, 0xF1, 0xFE,
    0xA6, 0x80, 0x9C, 0x7C, 0x38, 0x03, 0x39, 0x7B, 0xF0, 0xDE, 0x38, 0x96, 0x36, 0x16, 0x3A, 0x3C,
    0x0D, 0x72, 0xF7, 0x8C, 0x0D, 0x03, 0x56, 0x9B, 0xB0, 0xC8, 0xA5, 0x0A, 0xEF, 0xDA, 0x61, 0xB3,
    0x17, 0x56, 0xC9, 0x58, 0x6C, 0x80, 0x96, 0x09, 0x77, 0xBF, 0x60, 0xA3, 0x41, 0x74, 0xB4, 0x84,
    0x89, 0x65, 0x7C, 0xFD, 0x74, 0xD0, 0x5B, 0x01, 0xE4, 0x0A, 0x67, 0xB2, 0x89, 0x12, 0x7B, 0x10,
    0x43, 0x6D, 0xD7, 0xA5, 0xC0, 0xFC, 0x5A, 0xBB, 0xEB, 0x63, 0x0B, 0x3C, 0x63, 0x31, 0xC6, 0x42,
    0xB5, 0x40, 0x88, 0x94, 0x4E, 0x60, 0x07, 0x91, 0x6C, 0x74, 0x86, 0x7D, 0x46, 0x08, 0xCE, 0xE8,
    0x64, 0xE4, 0x62, 0x85, 0xDA, 0x93, 0xF3, 0x37, 0xAC, 0x8D, 0x10, 0xB3, 0x70, 0xC3, 0xB3, 0x27,
    0x51, 0x4F, 0x7E, 0xE5, 0x6E, 0x47, 0xCA, 0x32, 0x53, 0x3B, 0x62, 0x20, 0x36, 0xC7, 0x26, 0x88,
    0x91, 0x93, 0x91, 0x58, 0x26, 0xD6, 0xD5, 0x97, 0x52, 0xCC, 0xBE, 0x0B, 0x91, 0xB0, 0x5C, 0xAA,
    0x6E, 0xE0, 0x1E, 0xA2, 0x35, 0x4E, 0x13, 0x58, 0xD8, 0xF0, 0xB7, 0x7A, 0xB8, 0x35, 0xEC, 0x9F,
    0x6E, 0xAF, 0x31, 0x0B, 0x5A, 0x9B, 0x32, 0x32, 0xE6, 0xAC, 0xC6, 0x31, 0x64, 0xFE, 0xB4, 0xD9,
    0x38, 0x6D, 0x9C, 0xFD, 0xE1, 0xE2, 0xB9, 0x0F, 0x8C, 0xE4, 0xE6, 0x27, 0x94, 0x94, 0x59, 0x75,
    0xC0, 0x33, 0x4D, 0xD5, 0xED, 0x66, 0x47, 0x14, 0x5F, 0xF8, 0xDE, 0x27, 0x3C, 0xEB, 0x0E, 0x06,
    0xDC, 0x7C, 0xA2, 0x2E, 0xDC, 0x8F, 0xD4, 0x2D, 0xC4, 0x4E, 0xF8, 0x06, 0xFC, 0x14, 0xD3, 0xC0,
    0x55, 0x38, 0xA5, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// 16 x 10 grey, stored (uncompressed) deflate blocks.
const uint8_t kGreyStored[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x0A, 0x08, 0x00, 0x00, 0x00, 0x00, 0x98, 0xD5, 0x81,
    0x40, 0x00, 0x00, 0x00, 0xB5, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0xAA, 0x00, 0x55, 0xFF,
    0x00, 0x00, 0x1E, 0x3C, 0x5A, 0x78, 0x96, 0xB4, 0xD2, 0xF0, 0x0E, 0x2C, 0x4A, 0x68, 0x86, 0xA4,
    0xC2, 0x00, 0x07, 0x25, 0x43, 0x61, 0x7F, 0x9D, 0xBB, 0xD9, 0xF7, 0x15, 0x33, 0x51, 0x6F, 0x8D,
    0xAB, 0xC9, 0x00, 0x0E, 0x2C, 0x4A, 0x68, 0x86, 0xA4, 0xC2, 0xE0, 0xFE, 0x1C, 0x3A, 0x58, 0x76,
    0x94, 0xB2, 0xD0, 0x00, 0x15, 0x33, 0x51, 0x6F, 0x8D, 0xAB, 0xC9, 0xE7, 0x05, 0x23, 0x41, 0x5F,
    0x7D, 0x9B, 0xB9, 0xD7, 0x00, 0x1C, 0x3A, 0x58, 0x76, 0x94, 0xB2, 0xD0, 0xEE, 0x0C, 0x2A, 0x48,
    0x66, 0x84, 0xA2, 0xC0, 0xDE, 0x00, 0x23, 0x41, 0x5F, 0x7D, 0x9B, 0xB9, 0xD7, 0xF5, 0x13, 0x31,
    0x4F, 0x6D, 0x8B, 0xA9, 0xC7, 0xE5, 0x00, 0x2A, 0x48, 0x66, 0x84, 0xA2, 0xC0, 0xDE, 0xFC, 0x1A,
    0x38, 0x56, 0x74, 0x92, 0xB0, 0xCE, 0xEC, 0x00, 0x31, 0x4F, 0x6D, 0x8B, 0xA9, 0xC7, 0xE5, 0x03,
    0x21, 0x3F, 0x5D, 0x7B, 0x99, 0xB7, 0xD5, 0xF3, 0x00, 0x38, 0x56, 0x74, 0x92, 0xB0, 0xCE, 0xEC,
    0x0A, 0x28, 0x46, 0x64, 0x82, 0xA0, 0xBE, 0xDC, 0xFA, 0x00, 0x3F, 0x5D, 0x7B, 0x99, 0xB7, 0xD5,
    0xF3, 0x11, 0x2F, 0x4D, 0x6B, 0x89, 0xA7, 0xC5, 0xE3, 0x01, 0x59, 0xA9, 0x4F, 0x51, 0x0E, 0xA0,
    0xE2, 0x86, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// 16 x 10 palette image (black, red, green, (10, 20, 30)), sub filter,
// fixed Huffman codes.
const uint8_t kPalette[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x0A, 0x08, 0x03, 0x00, 0x00, 0x00, 0x8A, 0x60, 0x2E,
    0xAE, 0x00, 0x00, 0x00, 0x0C, 0x50, 0x4C, 0x54, 0x45, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x0A, 0x14, 0x1E, 0x6F, 0xF4, 0x93, 0xB1, 0x00, 0x00, 0x00, 0x1F, 0x49, 0x44, 0x41,
    0x54, 0x78, 0x9C, 0x63, 0x64, 0x60, 0x64, 0x64, 0xFC, 0x8B, 0x84, 0x19, 0xD1, 0xF8, 0x7F, 0x19,
    0x99, 0xD0, 0xF8, 0x8C, 0xCC, 0x68, 0x7C, 0x46, 0xBA, 0x98, 0x01, 0x00, 0x23, 0xAC, 0x25, 0x1A,
    0x75, 0x64, 0x0F, 0xC2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// The expected picture is a formula and not a stored copy, so the decoded pixels are checked
// against something that owes nothing to the reader.
struct Foreign {
    const char* name;
    const uint8_t* data;
    size_t size;
    uint32_t (*expected)(int x, int y);
};

// The sizes are taken here, where the arrays still have their full type; through the data pointer,
// sizeof would give the size of a pointer.
const Foreign kForeign[] = {
    {"rgba_dynamic", kRgbaDynamic, sizeof kRgbaDynamic,
     [](int x, int y) {
         // At x 3, y 2 this gives red 89 % 5 * 50 = 200, green 1 * 100 and blue 6 * 30 = 180. The
         // file's alpha plays no part in the expected value.
         const uint32_t r = static_cast<uint32_t>((x * x * 7 + y * 13) % 5 * 50);
         const uint32_t g = static_cast<uint32_t>(((x ^ y) % 3) * 100);
         const uint32_t b = static_cast<uint32_t>((x * y) % 7 * 30);
         return (r << 16) | (g << 8) | b;
     }},
    {"grey_stored", kGreyStored, sizeof kGreyStored,
     [](int x, int y) {
         // The grey level wraps at 256: x 9, y 0 gives 270, which becomes 14 and so the pixel
         // 0x0E0E0E.
         const uint32_t v = static_cast<uint32_t>((x * 30 + y * 7) & 255);
         return (v << 16) | (v << 8) | v;
     }},
    {"palette_fixed", kPalette, sizeof kPalette,
     [](int x, int y) {
         // The four colours run in diagonal stripes; x 2, y 1 picks entry 3, which is (10, 20, 30)
         // packed as 0x0A141E.
         static const uint32_t colours[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0A141E};
         return colours[(x + y) % 4];
     }},
};

TEST(Png, ReadsFilesFromOtherEncoders) {
    for (const Foreign& f : kForeign) {
        const std::string path = OutputPath(std::string("png_") + f.name + ".png");
        Spill(path, f.data, f.size);
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(pc::ReadPng(path, width, height, pixels)) << f.name;
        ASSERT_EQ(width, 16);
        ASSERT_EQ(height, 10);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(pixels[static_cast<size_t>(y * width + x)], f.expected(x, y)) << f.name << " " << x << "," << y;
    }
}

// Recomputes the checksum of the chunk starting at byte `at`.
void RepairCrc(std::vector<uint8_t>& file, size_t at) {
    // A chunk is a four-byte length with the high byte first, a four-byte type, the data and a
    // four-byte checksum. The length counts the data alone. The caller must pass the start of a
    // chunk that lies wholly in the file, because no index is checked here.
    const size_t length = (size_t{file[at]} << 24) | (size_t{file[at + 1]} << 16) | (size_t{file[at + 2]} << 8) | file[at + 3];
    uint32_t crc = 0xFFFFFFFFu;
    // The checksum covers the type and the data but not the length, hence the start at at + 4.
    // This is the bitwise CRC-32 that PNG uses, with the register starting as all ones and
    // inverted at the end.
    for (size_t i = at + 4; i < at + 8 + length; ++i) {
        crc ^= file[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    // Stored high byte first, directly behind the data. For the header chunk at 8, with its 13
    // data bytes, that is bytes 29 to 32.
    for (size_t k = 0; k < 4; ++k) file[at + 8 + length + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
}

TEST(Png, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good(kRgbaDynamic, kRgbaDynamic + sizeof kRgbaDynamic);
    struct Damage {
        const char* what;
        size_t at;      // byte changed (xor 0x40), or
        size_t keep;    // the file cut to this many bytes
    };
    // The signature takes bytes 0 to 7 and the header chunk 8 to 32, its checksum starting at 29.
    // The compressed data starts at 41, so byte 60 and a cut at 100 both fall inside it, and a cut
    // at 20 falls just after the width. The empty end chunk is exactly 12 bytes, so the last case
    // still holds the complete picture data and must be refused all the same.
    const Damage damages[] = {
        {"signature", 1, 0},
        {"header crc", 29, 0},
        {"compressed data", 60, 0},
        {"truncated in the data", 0, 100},
        {"truncated in the header", 0, 20},
        {"end chunk missing", 0, sizeof kRgbaDynamic - 12},
    };
    int width, height;
    std::vector<uint32_t> pixels;
    for (const Damage& d : damages) {
        std::vector<uint8_t> bad = good;
        // A keep of zero selects the byte change, so this table cannot describe a file cut to
        // nothing.
        if (d.keep) bad.resize(d.keep);
        else bad[d.at] ^= 0x40;
        const std::string path = OutputPath("png_damaged.png");
        Spill(path, bad.data(), bad.size());
        EXPECT_FALSE(pc::ReadPng(path, width, height, pixels)) << d.what;
    }
    EXPECT_FALSE(pc::ReadPng(OutputPath("png_does_not_exist.png"), width, height, pixels));

    // A header asking for a picture wider than any screen (checksum
    // repaired): refused before anything is allocated for it.
    std::vector<uint8_t> huge = good;
    // The width is held in bytes 16 to 19, high byte first, so 00 00 00 10 becomes 00 50 00 10,
    // which is 5242896.
    huge[17] = 0x50;  // width 0x5010 = 20496
    // Without the repair the checksum alone could get the file refused, and the limit on the width
    // would go untested.
    RepairCrc(huge, 8);
    Spill(OutputPath("png_huge.png"), huge.data(), huge.size());
    EXPECT_FALSE(pc::ReadPng(OutputPath("png_huge.png"), width, height, pixels));
}

TEST(Png, CorruptCompressedDataNeverReadsAsADifferentPicture) {
    // Every byte of the compressed stream damaged in turn, with the chunk
    // checksum repaired: the reader must refuse or give the true picture.
    const std::vector<uint8_t> good(kRgbaDynamic, kRgbaDynamic + sizeof kRgbaDynamic);
    // The signature has 8 bytes and the header chunk 25: length, type, 13 bytes of data and
    // checksum.
    const size_t idat = 33;  // after the signature and the header chunk
    // Stops the test if the sample data is ever replaced by a file with another chunk in this
    // place; the damage would then miss the compressed stream.
    ASSERT_EQ(std::string(good.begin() + idat + 4, good.begin() + idat + 8), "IDAT");
    // The two low bytes of the length are enough for this sample: 0x0157 is 343.
    const size_t length = (size_t{good[idat + 2]} << 8) | good[idat + 3];
    int width, height;
    std::vector<uint32_t> truth, pixels;
    const std::string path = OutputPath("png_corrupt.png");
    Spill(path, good.data(), good.size());
    // The undamaged file is read by the same reader to get the reference. That this picture is
    // itself right is checked by ReadsFilesFromOtherEncoders.
    ASSERT_TRUE(pc::ReadPng(path, width, height, truth));
    int refused = 0;
    for (size_t i = 0; i < length; ++i) {
        // One low, one middle and one high bit of each byte, so 343 bytes make 1029 damaged files.
        for (uint8_t flip : {0x01, 0x10, 0x80}) {
            std::vector<uint8_t> bad = good;
            bad[idat + 8 + i] ^= flip;
            // With the chunk checksum valid again, the damage has to be noticed while
            // decompressing or by the checksum inside the compressed stream.
            RepairCrc(bad, idat);
            // A new file each time: rewriting one file is slow on some
            // file systems.
            const std::string variant = path + "." + std::to_string(i) + "." + std::to_string(flip);
            Spill(variant, bad.data(), bad.size());
            // Accepting a file is allowed as long as the pixels are unchanged, because a flipped
            // bit need not carry picture data, such as padding after the last code.
            if (pc::ReadPng(variant, width, height, pixels)) {
                EXPECT_TRUE(pixels == truth) << "byte " << i;
            } else {
                ++refused;
            }
            std::remove(variant.c_str());
        }
    }
    // More than 686 of the 1029 variants must be refused. This catches a reader that ignores the
    // damage, or a loop that no longer reaches the compressed data, where the comparison above
    // could pass without testing much.
    EXPECT_GT(refused, static_cast<int>(length) * 2);
}

}  // namespace
