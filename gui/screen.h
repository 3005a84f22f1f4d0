// The toolkit's bottom layer: start-up checks, the editing screen, the
// toolkit state and thin wrappers over mouse, keyboard, clock and retrace.
#pragma once
#include <cstdint>

struct Window;
struct Control;

struct GuiState {
    Window* topWindow;
    int16_t maxX;
    int16_t maxY;
    bool tracking;
    Control* currentControl;
    uint8_t lastKey;
    uint32_t lastPressTick;
    uint32_t pressInterval;
    uint8_t cursor;
};

extern int16_t MouseX, MouseY;
extern int16_t PrevMouseX, PrevMouseY;
extern uint8_t MouseButton;
extern bool ScreenOpen;
extern GuiState* Gui;
extern int16_t GraphMode;
extern int16_t BackgroundColour;
extern int16_t TitleColour;
extern int16_t TextColour;

// Resets the globals above to their start-up values (program start; tests).
void InitScreenModule();

void CheckHardware();
void InitScreen();
void CloseScreen();
// Closes every shown window from the top down, each restoring what was
// beneath it (the first step of CloseScreen).
void CloseAllWindows();
void ResetTracking();
void ShowMouse();
void HideMouse();
void ReadMouse();
void ResetMouse();
void FlushKeyboard();
uint8_t GetShiftState();
uint32_t GetTicks();
void WaitRetrace();
