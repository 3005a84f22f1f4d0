// Internal to the window backend: the emulated screen enlarged to the
// window's picture rectangle on the processor, for renderers that would
// otherwise do it by slow general means (SDL's software renderer).
//
// The result is the one the backend asks of an accelerated renderer: the
// picture enlarged by whole pixels in each direction to at least the
// rectangle's size (sharp edges, every emulated pixel the same size), then
// smoothly (bilinear, sampled at pixel centres) down to the rectangle.
//
// It keeps the last picture it was given: asked to, it writes only the
// output rows that a changed source row reaches and says which, so that a
// moving pointer or a partly redrawn screen costs the window a few rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::detail {

class PictureScaler {
public:
    // Output rows first .. first + count - 1.
    struct Band {
        int first, count;
    };

    // in: w x h pixels 0xRRGGBB, rows packed. out: outW x outH pixels of
    // the same form, `pitch` bytes from one row to the next. With `whole`
    // false, `out` is taken to hold the previous call's result (same sizes)
    // and only the rows that differ from it are written. Returns the rows
    // written, in ascending bands of neighbouring rows.
    const std::vector<Band>& Scale(const uint32_t* in, int w, int h, uint32_t* out, int outW, int outH, size_t pitch,
                                   bool whole = true);

private:
    // One axis: output pixel i shows source pixel a, mixed with weight/256
    // of source pixel b.
    struct Tap {
        int a, b;
        uint32_t weight;
    };
    static void MakeTaps(std::vector<Tap>& taps, int out, int source);

    int w_ = 0, h_ = 0, outW_ = 0, outH_ = 0;
    std::vector<Tap> columns_, rows_;
    // Each source row enlarged across, outW_ pixels.
    std::vector<uint32_t> across_;
    // Every column copies one source pixel (a whole factor across).
    bool columnsWhole_ = false;
    // The source of the previous call, and which of its rows differ now.
    std::vector<uint32_t> last_;
    std::vector<uint8_t> rowChanged_;
    std::vector<Band> bands_;
};

}  // namespace pc::detail
