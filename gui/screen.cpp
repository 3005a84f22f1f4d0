// Start-up checks, the editing screen and the thin device wrappers.
#include "gui/screen.h"

#include "gui/vga_helpers.h"
#include "gui/window.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/timer.h"

int16_t MouseX, MouseY;
int16_t PrevMouseX, PrevMouseY;
uint8_t MouseButton;
bool ScreenOpen;
GuiState* Gui;
int16_t GraphMode;
int16_t BackgroundColour;
int16_t TitleColour;
int16_t TextColour;

namespace {

constexpr int16_t kMouseStartX = 100;
constexpr int16_t kMouseStartY = 50;

[[noreturn]] void FatalStartup(const char* message, bool framed) {
    if (framed) pc::TextWriteLine("");
    pc::TextWriteLine(message);
    if (framed) pc::TextWriteLine("");
    pc::Halt(0);
}

}  // namespace

void InitScreenModule() {
    MouseX = MouseY = 0;
    PrevMouseX = PrevMouseY = 0;
    MouseButton = 0;
    ScreenOpen = false;
    // A run that ended abnormally (a test's program exit) may have left the
    // state behind; it owns nothing but itself.
    delete Gui;
    Gui = nullptr;
    GraphMode = 1;
    BackgroundColour = 0;
    TitleColour = 9;
    TextColour = 15;
}

void CheckHardware() {
    // Class 2 is an 80386 or later.
    if (pc::CpuClass() < 2) FatalStartup("ERROR: You need at least a '386!", true);
    if (pc::MouseSoftReset() != -1) FatalStartup("ERROR: You need to install a mouse-driver!", true);
}

void InitScreen() {
    // Text output always goes through the platform's text screen, so
    // messages written in graphics mode are never lost.
    if (gfx::RegisterDriver() < 0) FatalStartup("BGI driver error...", false);
    int16_t driver = 0;  // automatic detection
    int16_t mode = 0;
    gfx::Init(driver, mode, "");
    if (gfx::Result() != 0) FatalStartup("BGI error...", false);

    gfx::SetMode(GraphMode);
    gfx::SetBackgroundColour(static_cast<uint8_t>(BackgroundColour));
    gfx::ClearDevice();
    FixPalette();
    BuildToolkitImages();

    ResetMouse();

    delete Gui;
    Gui = new GuiState{};
    Gui->topWindow = nullptr;
    Gui->maxX = gfx::MaxX();
    Gui->maxY = gfx::MaxY();
    Gui->cursor = 1;
    Gui->lastKey = 0;
    Gui->lastPressTick = 0;
    Gui->pressInterval = 0;
    ResetTracking();

    ScreenOpen = true;
}

void CloseAllWindows() {
    if (Gui == nullptr) return;
    while (Gui->topWindow != nullptr) {
        // CloseWindow clears the pointer it is given; hand it a copy so the
        // state's own link moves on to the previous window.
        Window* top = Gui->topWindow;
        CloseWindow(top);
    }
}

void CloseScreen() {
    CloseAllWindows();
    delete Gui;
    Gui = nullptr;
    gfx::Close();
    ScreenOpen = false;
}

void ResetTracking() {
    if (Gui == nullptr) return;
    Gui->tracking = false;
    Gui->currentControl = nullptr;
}

void ShowMouse() { pc::MouseShow(); }

void HideMouse() { pc::MouseHide(); }

void ReadMouse() {
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
    pc::MouseState(x, y, buttons);
    MouseX = x;
    MouseY = y;
}

void ResetMouse() {
    int16_t buttons = 0;
    pc::MouseReset(buttons);
    pc::MouseShow();
    MouseX = PrevMouseX = kMouseStartX;
    MouseY = PrevMouseY = kMouseStartY;
    pc::MouseSetPosition(kMouseStartX, kMouseStartY);
}

void FlushKeyboard() {
    while (pc::KeyAvailable()) pc::ReadKey();
}

uint8_t GetShiftState() { return pc::ShiftFlags(); }

uint32_t GetTicks() { return pc::BiosTicks(); }

void WaitRetrace() {
    pc::WaitRetraceStart();
    pc::DisableInterrupts();
    pc::WaitRetraceEnd();
    pc::EnableInterrupts();
}
