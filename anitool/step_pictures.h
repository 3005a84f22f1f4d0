// The pictures of playback, taken with the replayer's own code: its morph
// steps, depth order and polygon filler, drawn into its pages on the
// emulated VGA in the 320 x 200, 256-colour replay mode. Each picture is
// the draw page as it stands when playback would flip it into view.
#pragma once
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;

// A page: kPageWidth x kPageHeight palette indices, row by row.
using PagePicture = std::vector<uint8_t>;

// The 256 colours as the window shows them: 8-bit red, green, blue.
struct ShownPalette {
    uint8_t rgb[256][3];
};

// The DAC as the replay mode has loaded it (6 bits a level, as the
// hardware keeps them), widened the way the window shows it.
void ReadShownPalette(ShownPalette& palette);

// Called with each step's picture and the step's number in the pass
// (0-based); returning false stops the rendering.
using StepSink = std::function<bool(const PagePicture& page, int64_t step)>;

// Renders one pass over frames first to last (1-based, within the loaded
// document) as playback shows it, step by step, and hands the palette the
// pass is shown in to `palette` first. False when playback would show
// nothing (no face with points, or the memory estimate falls short) or
// the sink stopped it.
bool RenderRange(int16_t first, int16_t last, ShownPalette& palette, const StepSink& sink);

// Frame n itself, its points as they stand (no morphing), in its own depth
// order; a frame with nothing to draw is a black page.
PagePicture RenderFrame(int16_t n, ShownPalette& palette);

// The page colours playback of frames first to last can show: 0, the
// cleared page, and the colour of every face with points that one of the
// frames shows.
std::bitset<256> RangeColours(int16_t first, int16_t last);
