// Helpers of the VGA and graphics library tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace vga_test {

inline void Seq(uint8_t index, uint8_t value) {
    pc::PortOut(0x3C4, index);
    pc::PortOut(0x3C5, value);
}
inline void Gc(uint8_t index, uint8_t value) {
    pc::PortOut(0x3CE, index);
    pc::PortOut(0x3CF, value);
}
inline void Crtc(uint8_t index, uint8_t value) {
    pc::PortOut(0x3D4, index);
    pc::PortOut(0x3D5, value);
}
inline uint8_t GcRead(uint8_t index) {
    pc::PortOut(0x3CE, index);
    return pc::PortIn(0x3CF);
}

// Runs the machine to the start of the next retrace (the machine starts
// inside one), where a written display start takes effect.
inline void NextRetrace() {
    pc::WaitRetraceEnd();
    pc::WaitRetraceStart();
}

// Puts one byte into each plane at offset (write mode 0, one plane at a
// time), leaving map mask 0Fh.
inline void StorePlanes(uint32_t offset, const uint8_t (&bytes)[4]) {
    for (int p = 0; p < 4; ++p) {
        Seq(2, static_cast<uint8_t>(1 << p));
        pc::VideoWrite8(offset, bytes[p]);
    }
    Seq(2, 0x0F);
}

// The unchaining sequence of the playback mode, applied to mode 13h.
inline void Unchain() {
    pc::PortOut(0x3C4, 4);
    pc::PortOut(0x3C5, static_cast<uint8_t>((pc::PortIn(0x3C5) & ~0x08) | 0x04));
    Gc(5, static_cast<uint8_t>(GcRead(5) & ~0x10));
    Gc(6, static_cast<uint8_t>(GcRead(6) & ~0x02));
    pc::PortOut(0x3D4, 0x14);
    pc::PortOut(0x3D5, static_cast<uint8_t>(pc::PortIn(0x3D5) & ~0x40));
    pc::PortOut(0x3D4, 0x17);
    pc::PortOut(0x3D5, static_cast<uint8_t>(pc::PortIn(0x3D5) | 0x40));
}

class Vga16 : public ::testing::Test {
protected:
    void SetUp() override {
        pc::StartHeadless();
        pc::BiosSetVideoMode(0x10);
    }
};

}  // namespace vga_test
