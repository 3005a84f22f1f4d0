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

// A GIF read back: the frames as written (rectangle and delay) and each
// as the viewer shows it, composed over the frames before.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int delay = 0;
    Picture shown;
};
struct GifRead {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint32_t> palette;
    int loopCount = -1;  // the application extension's count; -1 without it
    std::vector<GifFrame> frames;

    int TotalDelay() const {
        int total = 0;
        for (const GifFrame& f : frames) total += f.delay;
        return total;
    }
};

inline GifRead ReadGif(const std::string& path) {
    GifRead read;
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (gif == nullptr) return read;
    if (DGifSlurp(gif) == GIF_ERROR || gif->SColorMap == nullptr) {
        DGifCloseFile(gif, &code);
        return read;
    }
    read.width = gif->SWidth;
    read.height = gif->SHeight;
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        read.palette.push_back(uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
    }
    Picture canvas{read.width, read.height, std::vector<uint8_t>(size_t(read.width) * size_t(read.height), 0),
                   read.palette};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int b = 0; b < image.ExtensionBlockCount; ++b) {
            const ExtensionBlock& e = image.ExtensionBlocks[b];
            if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
                std::string(reinterpret_cast<char*>(e.Bytes), 11) == "NETSCAPE2.0" &&
                b + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock& sub = image.ExtensionBlocks[b + 1];
                if (sub.ByteCount == 3) read.loopCount = sub.Bytes[1] | sub.Bytes[2] << 8;
            }
        }
        GraphicsControlBlock gcb;
        GifFrame frame;
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) frame.delay = gcb.DelayTime;
        const GifImageDesc& d = image.ImageDesc;
        frame.left = d.Left, frame.top = d.Top, frame.width = d.Width, frame.height = d.Height;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
                canvas.pixels[size_t(d.Top + y) * size_t(read.width) + size_t(d.Left + x)] =
                    image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
        frame.shown = canvas;
        read.frames.push_back(frame);
    }
    DGifCloseFile(gif, &code);
    read.ok = true;
    return read;
}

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
    std::vector<int64_t> times;  // machine clocks of the flips
    std::vector<uint32_t> rgb;   // the first drawn page as the window shows it
    // With `everyRgb`: every page as the window shows it (0xRRGGBB).
    std::vector<std::vector<uint32_t>> pagesRgb;
};

inline Shown PlayAndRecord(const std::string& dosPath, int16_t first, int16_t last, int64_t keyMs,
                           bool everyRgb = false) {
    StartFresh();
    AnimFileRead read = ReadAnimFile(dosPath);
    EXPECT_EQ(read.error, AnimFileError::None);
    AdoptAnimation(read.anim);
    Shown shown;
    struct Context {
        Shown* shown;
        bool everyRgb;
    } context{&shown, everyRgb};
    pc::SetFlipObserver(
        [](int64_t time, uint16_t, void* c) {
            Shown& s = *static_cast<Context*>(c)->shown;
            s.pages.push_back(pc::ScreenIndices());
            s.times.push_back(time);
            if (static_cast<Context*>(c)->everyRgb) s.pagesRgb.push_back(pc::ScreenRGB());
            // The third flip shows the first page drawn.
            if (s.pages.size() == 3) s.rgb = pc::ScreenRGB();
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
        if (everyRgb) shown.pagesRgb.erase(shown.pagesRgb.begin(), shown.pagesRgb.begin() + 2);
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
