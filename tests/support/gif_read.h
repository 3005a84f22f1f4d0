// GIF files read back with giflib as a viewer shows them: every frame
// composed over what the frames before left (its transparent pixels keep
// what was there, and each frame's disposal is honoured before the next),
// in 0xRRGGBB colours from the frame's own colour table or the global one,
// with its delay. Two files show the same animation when their timelines
// (runs of equal pictures, delays added) are equal, however each of them
// cut the pictures into frames. The tests and the benchmark that compares
// GIF sizes both read through here.
#pragma once
#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gifread {

// A pixel no frame has drawn yet (the viewer's background shows).
constexpr uint32_t kUndrawn = 0xFF000000u;

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    int delay = 0;
    int disposal = 0;
    int transparent = -1;  // the transparent index; -1 for none
    int tableSize = 0;     // entries of the colour table the frame uses
    bool localTable = false;
    // The whole picture as the viewer shows it with this frame.
    std::vector<uint32_t> shown;
};

struct File {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    std::vector<uint32_t> globalTable;
    int loopCount = -1;  // the application extension's count; -1 without it
    std::vector<Frame> frames;

    int TotalDelay() const {
        int total = 0;
        for (const Frame& f : frames) total += f.delay;
        return total;
    }
};

inline std::vector<uint32_t> Colours(const ColorMapObject* map) {
    std::vector<uint32_t> colours;
    if (map == nullptr) return colours;
    for (int i = 0; i < map->ColorCount; ++i) {
        const GifColorType& c = map->Colors[i];
        colours.push_back(uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
    }
    return colours;
}

inline File Read(const std::string& path) {
    File file;
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (gif == nullptr) {
        file.error = "cannot open";
        return file;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        const char* text = GifErrorString(gif->Error);
        file.error = text != nullptr ? text : "damaged";
        DGifCloseFile(gif, &code);
        return file;
    }
    file.width = gif->SWidth;
    file.height = gif->SHeight;
    file.globalTable = Colours(gif->SColorMap);
    std::vector<uint32_t> canvas(size_t(file.width) * size_t(file.height), kUndrawn);
    bool ok = true;
    for (int i = 0; i < gif->ImageCount && ok; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int b = 0; b < image.ExtensionBlockCount; ++b) {
            const ExtensionBlock& e = image.ExtensionBlocks[b];
            if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
                std::string(reinterpret_cast<char*>(e.Bytes), 11) == "NETSCAPE2.0" &&
                b + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock& sub = image.ExtensionBlocks[b + 1];
                if (sub.ByteCount == 3) file.loopCount = sub.Bytes[1] | sub.Bytes[2] << 8;
            }
        }
        Frame frame;
        GraphicsControlBlock gcb;
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
            frame.delay = gcb.DelayTime;
            frame.disposal = gcb.DisposalMode;
            frame.transparent = gcb.TransparentColor;
        }
        const GifImageDesc& d = image.ImageDesc;
        frame.left = d.Left, frame.top = d.Top, frame.width = d.Width, frame.height = d.Height;
        frame.localTable = d.ColorMap != nullptr;
        const std::vector<uint32_t> table = frame.localTable ? Colours(d.ColorMap) : file.globalTable;
        frame.tableSize = int(table.size());
        if (d.Left + d.Width > file.width || d.Top + d.Height > file.height) {
            file.error = "frame " + std::to_string(i) + " lies outside the screen";
            ok = false;
            break;
        }
        const std::vector<uint32_t> before = canvas;
        for (int y = 0; y < d.Height && ok; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
                if (index == frame.transparent) continue;
                if (index >= int(table.size())) {
                    file.error = "frame " + std::to_string(i) + " uses a colour its table does not have";
                    ok = false;
                    break;
                }
                canvas[size_t(d.Top + y) * size_t(file.width) + size_t(d.Left + x)] = table[size_t(index)];
            }
        frame.shown = canvas;
        file.frames.push_back(frame);
        if (frame.disposal == DISPOSE_BACKGROUND) {
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x)
                    canvas[size_t(d.Top + y) * size_t(file.width) + size_t(d.Left + x)] = kUndrawn;
        } else if (frame.disposal == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    DGifCloseFile(gif, &code);
    file.ok = ok;
    return file;
}

// A picture shown and for how long (hundredths).
struct Shown {
    std::vector<uint32_t> picture;
    int delay = 0;

    bool operator==(const Shown& o) const { return delay == o.delay && picture == o.picture; }
};

// What the file shows over one loop: consecutive equal pictures as one.
inline std::vector<Shown> Timeline(const File& file) {
    std::vector<Shown> shown;
    for (const Frame& f : file.frames) {
        if (!shown.empty() && shown.back().picture == f.shown) {
            shown.back().delay += f.delay;
        } else {
            shown.push_back({f.shown, f.delay});
        }
    }
    return shown;
}

}  // namespace gifread
