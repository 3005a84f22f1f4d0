// Internal: how the parts of the emulated PC reach each other. Only
// platform/ includes this.
#pragma once
#include <cstdint>
#include <string>

namespace pc {
enum class DosOp : uint8_t;  // platform/dos_faults.h
}

namespace pc::detail {

// VGA (vga.cpp): ports 3C0h-3DFh, reset, and the display start latch that
// the machine core runs at each retrace while a new start is pending.
void VgaPortOut(uint16_t port, uint8_t value);
uint8_t VgaPortIn(uint16_t port);
void VgaReset();
bool VgaStartLatchPending();
void VgaLatchStart(int64_t time);   // calls the flip observer
void VgaMarkChanged();              // e.g. the cursor moved or was shown
// The raw video memory, for the graphics library, which draws straight
// into the planes whatever the registers say. The planes are interleaved:
// byte a (0-65535) of plane p (0-3) is byte 4 a + p, so the four planes of
// one address form one little-endian 32-bit word.
uint8_t* VgaMemory();

// Timer (machine core): ports 40h-43h.
void TimerPortOut(uint16_t port, uint8_t value);
uint8_t TimerPortIn(uint16_t port);

// Mouse (mouse.cpp): the cursor as the display composes it, without
// polling the machine.
bool MouseCursorShown();
void MouseCursorPosition(int16_t& x, int16_t& y);
void MouseReset();                  // power-on state
void MouseSetDriverPresent(bool present);
// Input delivered by the backends through pc::detail::Inject*.
void MouseInjectPointer(int16_t x, int16_t y);
void MouseInjectButton(int button, bool down);
// A BIOS video mode set hides the cursor like the real driver does (the
// show/hide counter becomes -1). Called by the mode set of vga.cpp.
void MouseVideoModeSet();

// Keyboard (keyboard.cpp).
void KeyboardReset();
void KeyboardInject(uint8_t ch, uint8_t scan);
void KeyboardSetShiftFlags(uint8_t flags);

// Heap (heap.cpp).
void HeapReset(uint32_t budget);

// Run time.
void SetCpuClass(int cpuClass);

// DOS (dos.cpp): resets the current drive and directory from the host's
// working directory, and the fixed date used headless (0 = the host's).
void DosReset();
// The host directory that is the root of drive C: (empty: the host's root).
// Takes effect at the next DosReset.
void DosSetRoot(const std::string& hostDir);
void DosSetFixedDate(uint16_t year, uint8_t month, uint8_t day);
// Bumped at every change of the files on the drive: a file written and
// closed, a delete, a rename (a failed one may count too: the count only
// tells that the drive may have changed).
uint64_t DosDriveChanges();

// DOS faults (dos_faults.cpp). dos.cpp reports each operation it is about
// to carry out; the answer is 0 to go on, or the code to fail it with
// (`ownCode`, the kind's usual one, unless the test chose another).
int DosOpBegins(DosOp op, int ownCode, const std::string& path = std::string(), uint32_t position = 0,
                uint32_t count = 0);
// How many of the `count` bytes about to be written fit on the device;
// they are counted as written. Fewer than count: the write fails after
// them (and its log entry says so).
uint32_t DosWriteRoom(uint32_t count);
// No faults, no counts, an empty log (DosReset calls it).
void DosFaultsReset();

// Graphics library (graph.cpp): back to its start-up state.
void GraphReset();

}  // namespace pc::detail
