// A small program on the window backend, driven by window_test.sh under an
// X server: it draws a test picture and writes every key and mouse button
// it receives to standard output, one line each.
//
//   platform_demo                 run (keys below)
//   platform_demo --compare A B   exit 0 when the two PNG files have the
//                                 same size and pixels
//
// Keys with a meaning of their own (still logged): 'q' ends, 'r' writes the
// displayed picture as REFn.PNG into the current directory, 'm' moves the
// pointer to (320, 175), 'v' switches between the 640 x 350 and the
// 320 x 200 mode, 'h' follows the pointer while the left button is held,
// polling the mouse without idling (as drag loops do), 't' waits for 35
// retraces (start and end of each) and tells how many refreshes passed,
// 'l' runs its own timer handler at playback's tick and, 20 times, comes
// back to Idle half a tick late (as a program the host kept off the
// processor would), telling how often Idle returned with the one interrupt
// that had come meanwhile instead of sleeping on to the next.
//
// A left press while Alt or Ctrl is held starts what the editor's band
// tools do: a loop that polls the shift flags and the mouse (without
// idling) for as long as that key stays down, logging every pointer
// position it sees with the flags, and the flags once the key is up:
//   band F from X Y / band F at X Y shift S / band F ended at X Y shift S
// (F: the flag that keeps the loop running, 8 Alt or 4 Ctrl).
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "platform/window.h"

namespace {

void Say(const char* format, int a = 0, int b = 0, int c = 0, int d = 0) {
    std::printf(format, a, b, c, d);
    std::printf("\n");
    std::fflush(stdout);
}

int Compare(const std::string& a, const std::string& b) {
    int wa = 0, ha = 0, wb = 0, hb = 0;
    std::vector<uint32_t> pa, pb;
    if (!pc::ReadPng(a, wa, ha, pa)) {
        std::printf("cannot read %s\n", a.c_str());
        return 2;
    }
    if (!pc::ReadPng(b, wb, hb, pb)) {
        std::printf("cannot read %s\n", b.c_str());
        return 2;
    }
    if (wa != wb || ha != hb) {
        std::printf("sizes differ: %dx%d and %dx%d\n", wa, ha, wb, hb);
        return 1;
    }
    for (size_t i = 0; i < pa.size(); ++i) {
        if (pa[i] != pb[i]) {
            std::printf("pixel (%d, %d) differs: %06X and %06X\n", static_cast<int>(i % wa),
                        static_cast<int>(i / wa), pa[i], pb[i]);
            return 1;
        }
    }
    std::printf("same %dx%d\n", wa, ha);
    return 0;
}

// Follows the pointer for as long as the shift flag `key` stays set.
void Band(uint8_t key, int16_t x, int16_t y) {
    std::printf("band %d from %d %d\n", key, x, y);
    std::fflush(stdout);
    uint8_t flags;
    while (((flags = pc::ShiftFlags()) & key) != 0) {
        int16_t mx = 0, my = 0;
        uint16_t buttons = 0;
        pc::MouseState(mx, my, buttons);
        if (mx != x || my != y) {
            x = mx;
            y = my;
            std::printf("band %d at %d %d shift %d\n", key, x, y, flags);
            std::fflush(stdout);
        }
    }
    std::printf("band %d ended at %d %d shift %d\n", key, x, y, flags);
    std::fflush(stdout);
}

volatile int timerTicks = 0;

void CountTick() { timerTicks = timerTicks + 1; }

void SetTimerDivisor(uint16_t divisor) {
    pc::DisableInterrupts();
    pc::PortOut(0x43, 0x36);
    pc::PortOut(0x40, static_cast<uint8_t>(divisor & 0xFF));
    pc::PortOut(0x40, static_cast<uint8_t>(divisor >> 8));
    pc::EnableInterrupts();
}

// Rounds, out of `rounds`, in which an Idle entered one and a half ticks
// after a tick returned having delivered exactly the one tick in between.
int LateIdles(int rounds) {
    constexpr int64_t kTick = 2 * pc::kRefreshClocks;
    pc::InterruptHandler saved = pc::GetTimerVector();
    pc::SetTimerVector(&CountTick);
    SetTimerDivisor(static_cast<uint16_t>(kTick));
    int single = 0;
    for (int r = 0; r < rounds; ++r) {
        // Just after a tick.
        int seen = timerTicks;
        while (timerTicks == seen) pc::Idle("the timer");
        seen = timerTicks;
        // Busy elsewhere, without a look at the machine.
        std::this_thread::sleep_for(std::chrono::microseconds(kTick * 1500000 / pc::kClockHz));
        pc::Idle("the timer");
        if (timerTicks - seen == 1) ++single;
    }
    SetTimerDivisor(0);
    pc::SetTimerVector(saved);
    return single;
}

void DrawEditingPicture() {
    gfx::SetBackgroundColour(1);
    gfx::ClearDevice();
    // The sixteen colours in a row of bars.
    for (int c = 0; c < 16; ++c) {
        gfx::SetFillStyle(1, static_cast<uint8_t>(c));
        gfx::Bar(static_cast<int16_t>(8 + c * 39), 300, static_cast<int16_t>(8 + c * 39 + 34), 340);
    }
    // A one-pixel checker and single-pixel lines show the scaling.
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 100; ++x) gfx::PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), ((x + y) & 1) ? 15 : 0);
    }
    gfx::SetColour(14);
    gfx::Line(0, 0, 639, 349);
    gfx::Line(0, 349, 639, 0);
    gfx::SetColour(15);
    gfx::Line(0, 0, 639, 0);
    gfx::Line(0, 349, 639, 349);
    gfx::Line(0, 0, 0, 349);
    gfx::Line(639, 0, 639, 349);
    gfx::SetColour(10);
    gfx::Arc(320, 175, 0, 360, 100);
    gfx::SetFillStyle(1, 12);
    gfx::SetColour(15);
    gfx::Point tri[] = {{450, 60}, {600, 120}, {480, 200}, {450, 60}};
    gfx::FillPoly(4, tri);
    gfx::SetColour(15);
    gfx::OutText(200, 20, "platform_demo: keys and clicks are logged");
}

void DrawReplayPicture() {
    pc::BiosSetVideoMode(0x13);
    for (int i = 0; i < 256; ++i) {
        pc::BiosSetDacRegister(static_cast<uint8_t>(i), static_cast<uint8_t>(i & 63),
                               static_cast<uint8_t>((i * 2) & 63), static_cast<uint8_t>(63 - (i & 63)));
    }
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t v = static_cast<uint8_t>((x / 10 + y / 10 * 32) & 255);
            if (x == 0 || y == 0 || x == 319 || y == 199) v = 255;
            pc::VideoWrite8(static_cast<uint32_t>(y * 320 + x), v);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--compare") return Compare(argv[2], argv[3]);

    pc::BootWindow();
    int16_t buttons = 0;
    if (pc::MouseReset(buttons) != -1) {
        Say("no mouse driver");
        pc::Halt(1);
    }
    if (gfx::RegisterDriver() < 0) {
        Say("BGI driver error...");
        pc::Halt(0);
    }
    int16_t driver = 0, mode = 0;
    gfx::Init(driver, mode, "");
    if (gfx::Result() != 0) {
        Say("BGI error...");
        pc::Halt(0);
    }
    gfx::SetMode(1);
    DrawEditingPicture();
    pc::MouseShow();
    Say("ready");

    bool replayMode = false;
    int refs = 0;
    for (;;) {
        while (pc::KeyAvailable()) {
            uint8_t ch = pc::ReadKey();
            if (ch == 0) {
                uint8_t scan = pc::ReadKey();
                Say("key 0 %d shift %d", scan, pc::ShiftFlags());
                continue;
            }
            Say("key %d shift %d", ch, pc::ShiftFlags());
            if (ch == 'q') {
                Say("bye");
                gfx::Close();
                pc::Halt(0);
            } else if (ch == 'r') {
                std::string name = "REF" + std::to_string(++refs) + ".PNG";
                bool ok = pc::WritePng(name, pc::ScreenWidth(), pc::ScreenHeight(), pc::ScreenRGB(false));
                std::printf("ref %s %s\n", name.c_str(), ok ? "written" : "failed");
                std::fflush(stdout);
            } else if (ch == 'm') {
                pc::MouseSetPosition(320, 175);
                Say("moved 320 175");
            } else if (ch == 'h') {
                int16_t x = 0, y = 0;
                uint16_t state = 0;
                long polls = 0;
                do {
                    pc::MouseState(x, y, state);
                    ++polls;
                } while ((state & 1) != 0);
                std::printf("held until %d %d\n%ld polls\n", x, y, polls);
                std::fflush(stdout);
            } else if (ch == 't') {
                int64_t start = pc::Now();
                for (int i = 0; i < 35; ++i) {
                    pc::WaitRetraceStart();
                    pc::WaitRetraceEnd();
                }
                Say("35 retraces in %d refreshes", static_cast<int>((pc::Now() - start) / pc::kRefreshClocks));
            } else if (ch == 'l') {
                Say("late idles: %d of 20 returned after one interrupt", LateIdles(20));
            } else if (ch == 'v') {
                replayMode = !replayMode;
                pc::MouseHide();
                if (replayMode) {
                    DrawReplayPicture();
                } else {
                    gfx::SetMode(1);
                    DrawEditingPicture();
                }
                pc::MouseShow();
                Say("mode %d %d", pc::ScreenWidth(), pc::ScreenHeight());
            }
        }
        for (int16_t b = 0; b < 2; ++b) {
            int16_t count = 0, x = 0, y = 0;
            pc::MousePressInfo(b, count, x, y);
            if (count > 0) {
                uint8_t flags = pc::ShiftFlags();
                Say("press %d %d %d shift %d", b, x, y, flags);
                if (b == 0 && (flags & (pc::kShiftAlt | pc::kShiftCtrl)) != 0) {
                    Band((flags & pc::kShiftAlt) != 0 ? pc::kShiftAlt : pc::kShiftCtrl, x, y);
                }
            }
            pc::MouseReleaseInfo(b, count, x, y);
            if (count > 0) Say("release %d %d %d shift %d", b, x, y, pc::ShiftFlags());
        }
        pc::Idle("input");
    }
}
