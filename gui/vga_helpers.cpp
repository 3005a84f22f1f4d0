// Viewports of the drawing area below the main windows' toolbar, the
// editing palette fix, and direct VGA register work for fast clearing.
#include "gui/vga_helpers.h"

#include "gui/screen.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace {

constexpr uint32_t kBytesPerRow = 80;
// From row 92 to the end of the 480-row plane block.
constexpr uint32_t kClearStart = PreviewTop * kBytesPerRow;  // 7,360
constexpr uint32_t kClearBytes = 31040;

constexpr uint16_t kGraphicsIndex = 0x3CE;
constexpr uint16_t kGraphicsData = 0x3CF;
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kSequencerData = 0x3C5;

void GraphicsOut(uint8_t index, uint8_t value) {
    pc::PortOut(kGraphicsIndex, index);
    pc::PortOut(kGraphicsData, value);
}

int16_t ScreenMaxX() { return Gui != nullptr ? Gui->maxX : gfx::MaxX(); }
int16_t ScreenMaxY() { return Gui != nullptr ? Gui->maxY : gfx::MaxY(); }

uint8_t OneStepDarker(uint8_t level) { return level > 0 ? static_cast<uint8_t>(level - 1) : 0; }

}  // namespace

void SetDrawViewport() { gfx::SetViewport(0, PreviewTop, ScreenMaxX(), ScreenMaxY(), true); }

void SetFullViewport() { gfx::SetViewport(0, 0, ScreenMaxX(), ScreenMaxY(), true); }

void FixPalette() {
    // Colour 3 becomes a medium grey.
    gfx::SetPaletteRegister(3, 28, 28, 28);
    // Colour 11 (shown through register 59) becomes one step darker than
    // the light grey of colour 7; pressed buttons are filled with it. A
    // level already at 0 stays 0 rather than wrapping to full brightness.
    uint8_t r = 0, g = 0, b = 0;
    pc::BiosReadDacRegister(7, r, g, b);
    gfx::SetPaletteRegister(59, OneStepDarker(r), OneStepDarker(g), OneStepDarker(b));
}

void ClearDrawArea() {
    pc::DisableInterrupts();
    GraphicsOut(1, 0x0F);  // enable set/reset on all planes
    GraphicsOut(0, 0x00);  // set/reset value: colour 0
    GraphicsOut(8, 0xFF);  // bit mask: every pixel of a byte
    pc::PortOut(kSequencerIndex, 2);
    pc::PortOut(kSequencerData, 0x0F);  // map mask: all planes
    pc::EnableInterrupts();

    pc::VideoFill32(kClearStart, 0, kClearBytes / 4);

    pc::DisableInterrupts();
    GraphicsOut(1, 0x00);  // set/reset off again
    pc::EnableInterrupts();
}

void SetPlaneWriteMode(uint8_t mode) {
    pc::DisableInterrupts();
    pc::PortOut(kGraphicsIndex, 5);
    uint8_t value = pc::PortIn(kGraphicsData);
    pc::PortOut(kGraphicsData, static_cast<uint8_t>((value & ~0x03) | (mode & 0x03)));
    pc::EnableInterrupts();
}
