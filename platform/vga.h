// The emulated VGA: 256 KB of video memory in four planes, the sequencer,
// graphics controller, CRT controller and attribute registers (through the
// ports of machine.h), the DAC, and the BIOS video services.
//
// Modes: 03h text (the text screen, nothing is drawn), 10h 640 x 350 in 16
// colours (planar, 80 bytes a row), 13h 320 x 200 in 256 colours (chained
// after the BIOS mode set; a program may unchain it through the registers,
// after which pixel (x, y) of a page lies in plane x mod 4 at byte
// start + y * 80 + x div 4 and the CRT start address selects the page).
#pragma once
#include <cstdint>
#include <vector>

namespace pc {

// CPU accesses to the video memory window (A000:0000, 64 KB). Writes go
// through the graphics controller's write logic (write modes 0 to 3,
// set/reset, enable set/reset, bit mask, data rotate/function) and the
// sequencer map mask; in a chained mode the low two address bits pick the
// plane. Reads load the latches and return the plane of the read map
// select register.
void VideoWrite8(uint32_t offset, uint8_t value);
void VideoWrite16(uint32_t offset, uint16_t value);
void VideoWrite32(uint32_t offset, uint32_t value);
uint8_t VideoRead8(uint32_t offset);
// count 32-bit stores of value from offset on (a block store), through the
// same write logic as VideoWrite32, only faster.
void VideoFill32(uint32_t offset, uint32_t value, uint32_t count);
// Runs of pixels of rows in the unchained 256-colour layout: pixel x of
// the row whose first byte is at rowOffset lies in plane x mod 4 at
// rowOffset + x div 4. Pixels x0 to x1 - 1 (none when x0 >= x1).
struct PixelSpan {
    uint32_t rowOffset;
    uint16_t x0, x1;
};
// Every span of the list, in order, receives value, exactly as if the
// program stored it byte by byte: each byte's plane mask written to the map
// mask (index 2 through port 3C4h, the mask through 3C5h), then the byte
// stored through the write logic (as VideoWrite8). A partial byte at either
// end gets the planes of its pixels, the bytes between all four. Leaves the
// sequencer index and map mask as the last store left them. Whenever the
// stores are plain copies (see SetVideoFastPaths) in the unchained layout,
// a span is a single fill of the host memory instead.
void VideoPixelSpans(const PixelSpan* spans, uint32_t count, uint8_t value);

// Pixels x0 to x1 - 1 of a row of the unchained layout (as for PixelSpan),
// straight from the planes (no latches, no read map): out[i] is pixel
// x0 + i.
void ReadPixelRow(uint32_t rowOffset, uint16_t x0, uint16_t x1, uint8_t* out);

// The shortcuts for plain stores (write mode 0, no set/reset, rotation,
// logical function or bit mask; unchained memory): on by default and after
// every machine start. Off sends every store through the general per-byte
// write logic; the result is the same, pixel for pixel, which tests check
// by comparing the two.
void SetVideoFastPaths(bool enabled);
bool VideoFastPaths();

// BIOS video services (interrupt 10h).
void BiosSetVideoMode(uint8_t mode);        // function 00h
uint8_t BiosGetVideoMode();                 // function 0Fh
void BiosSetDacRegister(uint8_t reg, uint8_t r, uint8_t g, uint8_t b);    // 1010h
void BiosReadDacRegister(uint8_t reg, uint8_t& r, uint8_t& g, uint8_t& b); // 1015h
// 1012h: count registers from first, three bytes (0-63) each.
void BiosSetDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb);

// Register readback for tests and the display (the ports give the same).
uint8_t SequencerRegister(uint8_t index);
uint8_t GraphicsRegister(uint8_t index);
uint8_t CrtcRegister(uint8_t index);
// Raw plane memory (plane 0-3, offset 0-65535), bypassing the write logic.
uint8_t PlaneByte(int plane, uint32_t offset);

// What the display shows. In 16-colour mode a pixel is its 4-bit colour
// (0-15, before the attribute and DAC mapping); in 256-colour mode its
// palette index. Text mode shows a blank 640 x 400 picture. The picture
// uses the display start address latched at the latest retrace, and never
// contains the mouse cursor.
int ScreenWidth();
int ScreenHeight();
uint8_t ScreenPixel(int x, int y);
std::vector<uint8_t> ScreenIndices();
// DAC register of a displayed pixel value (through the attribute palette
// in 16-colour mode: 0-5, 20, 7, 56-63 by default) and its 0-63 colour.
uint8_t DacIndexOf(uint8_t pixel);
void DacRegister(uint8_t reg, uint8_t& r, uint8_t& g, uint8_t& b);
// The 8-bit level a DAC level (0-63) shows as in the window's pictures (and
// in screenshots): its six bits followed by their top two, so 0 stays 0,
// 63 becomes 255 and the steps between stay even.
uint8_t DacLevelTo8(uint8_t level);
// The picture as 8-bit RGB (0xRRGGBB), optionally with the mouse cursor
// drawn over it where it is visible.
std::vector<uint32_t> ScreenRGB(bool withCursor = false);
// The same into `out` (resized to ScreenWidth() x ScreenHeight()), which
// keeps its storage from call to call: the window builds a picture at
// every retrace that shows a change.
void ScreenRGBInto(std::vector<uint32_t>& out, bool withCursor = false);
// Display start address as latched at the latest retrace.
uint16_t LatchedDisplayStart();
// Bumped whenever what the display shows may have changed (memory, DAC,
// mode, start address, cursor).
uint64_t DisplayGeneration();

// Called at every retrace at which a new display start address takes effect
// (a page flip), with the machine time; nil to remove.
using FlipObserver = void (*)(int64_t time, uint16_t start, void* context);
void SetFlipObserver(FlipObserver observer, void* context);

}  // namespace pc
