// The graphics library of the 640 x 350, 16-colour editing screen. It
// draws into the emulated VGA's planes directly (whatever state the
// program leaves the VGA registers in), never into the mouse cursor.
// Coordinates are pixels relative to the viewport; angles are degrees
// counter-clockwise from the positive x axis; colours 0-15.
#pragma once
#include <cstdint>
#include <string>

namespace gfx {

// A corner of a polyline or polygon. Wider than the screen's 16-bit
// coordinates, so that callers can map 16-bit shape coordinates (scaled
// and moved) without cutting them; every value is drawn exactly, clipped.
struct Point {
    int32_t x, y;
};

// Registers the linked EGA/VGA driver: negative on failure.
int RegisterDriver();
// Initialises the library: driver and mode are set to what was detected;
// Result() is 0 on success, negative when no display can be had (the host's
// reason is then written to standard error).
void Init(int16_t& driver, int16_t& mode, const std::string& driverPath);
int Result();
// Mode 1: 640 x 350, 16 colours.
void SetMode(int16_t mode);
// Back to the text screen.
void Close();
int16_t MaxX();
int16_t MaxY();

void SetBackgroundColour(uint8_t colour);
// Whole screen in the background colour; viewport position reset to 0,0.
void ClearDevice();
// Later drawing is relative to (x1, y1) and, when clip, clipped to the
// rectangle (both corners included).
void SetViewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip);
// One DAC register (0-255), red, green, blue 0-63.
void SetPaletteRegister(uint8_t reg, uint8_t r, uint8_t g, uint8_t b);

void SetColour(uint8_t colour);
uint8_t Colour();
// style 0 solid, 1 dotted (every second pixel); pattern, thickness ignored
// beyond 1-pixel lines.
void SetLineStyle(uint8_t style, uint16_t pattern, uint8_t thickness);
// 0 copy, 1 XOR: applies to lines, arcs, polylines and polygon outlines.
void SetWriteMode(uint8_t mode);
// pattern 1 = solid; fills of bars and polygons use colour.
void SetFillStyle(uint8_t pattern, uint8_t colour);

void PutPixel(int16_t x, int16_t y, uint8_t colour);
uint8_t GetPixel(int16_t x, int16_t y);
// Both end points drawn. Ends may lie anywhere: the pixels within the
// clip are those of the whole line.
void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Circle arc from start to end degrees; an end above 360 continues past 0.
void Arc(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t radius);
// Filled rectangle in the fill colour, no outline, both corners included.
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Outline through the points (not closed unless the last equals the first).
void DrawPoly(int count, const Point* points);
// Separate lines, from ends[2i] to ends[2i + 1] for i below count, as one
// figure: the pixels of as many Line calls, and in XOR mode a pixel that
// two of them share flipped once.
void DrawLines(int count, const Point* ends);
// One small figure drawn at many places: its separate lines (ends as for
// DrawLines, relative to the figure's origin, each coordinate within -8 to
// 7) moved to each of `places`. The pixels of DrawLines of every moved
// line; a figure that lies inside the clip is stored a row at a time.
void DrawLinesAt(int lineCount, const Point* ends, int placeCount, const Point* places);
// Filled with the fill style, outlined in the current colour and mode.
void FillPoly(int count, const Point* points);

// font 0 (the built-in 8 x 8), direction 0, size 1.
void SetTextStyle(uint8_t font, uint8_t direction, uint8_t size);
int16_t TextWidth(const std::string& text);   // 8 per character
int16_t TextHeight(const std::string& text);  // 8
// First cell's top-left at (x, y); only the set pixels of the glyphs are
// drawn, in the current colour; the background is untouched.
void OutText(int16_t x, int16_t y, const std::string& text);

// Saved rectangles: bytes needed, save, put back (mode 0 copy, 1 XOR,
// 2 OR). The buffer format is this library's own.
uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer);
void PutImage(int16_t x, int16_t y, const void* buffer, uint8_t mode);
// Builds an image in the saved format from 4-bit pixels, row by row.
void MakeImage(int16_t width, int16_t height, const uint8_t* pixels, void* buffer);

// The 8 x 8 font: 8 bytes per character, top row first, bit 7 leftmost.
const uint8_t* FontGlyph(uint8_t ch);

}  // namespace gfx
