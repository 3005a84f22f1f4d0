// anitool's tests: the tool run in-process on files written by the format
// core, GIF and PNG files read back with giflib and libpng, and the pages
// the replayer itself shows for the same animation.
#pragma once
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "anitool/anitool.h"
#include "support/gif_read.h"
#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/vga.h"
#include "replay/playback.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace anitool_test {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;

    // Lines of the error stream.
    std::vector<std::string> ErrLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// `terminal`: the error stream passes for a terminal (progress lines).
inline ToolRun RunTool(const std::vector<std::string>& args, bool terminal = false) {
    std::ostringstream out, err;
    std::vector<const char*> argv{"anitool"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    ToolRun run;
    run.code = AnitoolMain(int(argv.size()), argv.data(), ToolStreams{out, err, terminal});
    run.out = out.str();
    run.err = err.str();
    return run;
}

using Bytes = std::vector<uint8_t>;

// A picture: palette indices and the colours they show as (0xRRGGBB).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> palette;

    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// GIFs read back as a viewer shows them.
using GifRead = gifread::File;
using GifFrame = gifread::Frame;
inline GifRead ReadGif(const std::string& path) { return gifread::Read(path); }

// A palette PNG read back; false when it is not one.
inline bool ReadPalettePng(const std::string& path, Picture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    const bool palette = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
    if (palette) {
        picture.width = int(png_get_image_width(png, info));
        picture.height = int(png_get_image_height(png, info));
        png_bytepp rows = png_get_rows(png, info);
        picture.pixels.clear();
        for (int y = 0; y < picture.height; ++y)
            picture.pixels.insert(picture.pixels.end(), rows[y], rows[y] + picture.width);
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        picture.palette.clear();
        for (int i = 0; i < count; ++i)
            picture.palette.push_back(uint32_t(colours[i].red) << 16 | uint32_t(colours[i].green) << 8 |
                                      colours[i].blue);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return palette;
}

// The pictures the replayer shows at its flips while playing frames first
// to last until a key at keyMs, and the colours the window shows them in.
struct Shown {
    std::vector<std::vector<uint8_t>> pages;
    std::vector<int64_t> times;    // machine clocks of the flips
    std::vector<uint32_t> rgb;     // the first drawn page as the window shows it
    std::vector<uint32_t> colour;  // each palette index as the window shows it

    // Palette indices as the window shows them.
    std::vector<uint32_t> Rgb(const std::vector<uint8_t>& indices) const {
        std::vector<uint32_t> out;
        out.reserve(indices.size());
        for (uint8_t i : indices) out.push_back(colour[i]);
        return out;
    }
};

inline Shown PlayAndRecord(const std::string& dosPath, int16_t first, int16_t last, int64_t keyMs) {
    StartFresh();
    AnimFileRead read = ReadAnimFile(dosPath);
    EXPECT_EQ(read.error, AnimFileError::None);
    AdoptAnimation(read.anim);
    Shown shown;
    struct Context {
        Shown* shown;
    } context{&shown};
    pc::SetFlipObserver(
        [](int64_t time, uint16_t, void* c) {
            Shown& s = *static_cast<Context*>(c)->shown;
            s.pages.push_back(pc::ScreenIndices());
            s.times.push_back(time);
            // The third flip shows the first page drawn.
            if (s.pages.size() == 3) {
                s.rgb = pc::ScreenRGB();
                for (int i = 0; i < 256; ++i) {
                    uint8_t r = 0, g = 0, b = 0;
                    pc::DacRegister(uint8_t(i), r, g, b);
                    s.colour.push_back(uint32_t(pc::DacLevelTo8(r)) << 16 | uint32_t(pc::DacLevelTo8(g)) << 8 |
                                       pc::DacLevelTo8(b));
                }
            }
        },
        &context);
    pc::Input().At(keyMs).Key(' ');
    PlayAnimation(first, last);
    pc::SetFlipObserver(nullptr, nullptr);
    FreeAnimation();
    // Triple buffering: the first two flips show pages not drawn yet.
    if (shown.pages.size() >= 2) {
        shown.pages.erase(shown.pages.begin(), shown.pages.begin() + 2);
        shown.times.erase(shown.times.begin(), shown.times.begin() + 2);
    }
    return shown;
}

// Tests that write their animations into a scratch directory.
class AnitoolTest : public FreshTest {
protected:
    std::string Host(const std::string& name) const { return dir_.Host(name); }
    std::string Dos(const std::string& name) const { return dir_.Dos(name); }

    // Writes the animation to the scratch directory, after `touch` has
    // changed the document where it is given, and returns its host path.
    std::string Save(const AnimDef& def, const std::string& name, const std::function<void()>& touch = nullptr) {
        StartFresh();
        LoadTestAnimation(def);
        if (touch) touch();
        EXPECT_EQ(WriteAnimFile(Dos(name)), AnimFileError::None);
        FreeAnimation();
        return Host(name);
    }

    ScratchDir dir_{"at"};
};

}  // namespace anitool_test
