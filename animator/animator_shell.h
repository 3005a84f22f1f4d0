// The main program of kinora: main window, disk menu, navigation, play
// range, rate and steps.
#pragma once
#include <cstdint>

#include "animator/frame_ops.h"

struct Window;
struct Control;

// The main window's controls, in creation order.
enum class MainControl : int16_t {
    Quit = 1, Info, Disk, Play, Edit, Add, Delete, Copy, Start, End,
    FrameBar, FrameLabel, Pos, Rate, Steps, PrevFrame, NextFrame,
};

// The disk menu's buttons, in creation order.
enum class DiskControl : int16_t { Cancel = 1, New, Load, Save, Ascii };

// The main window and the controls the shell updates; nil while the
// window is closed.
extern Window* MainWindow;
extern Control* FrameBar;
extern Control* PosField;
extern Control* RateField;
extern Control* StepsField;

// Start-up of the shell: no main window yet.
void InitAnimatorModule();

// The whole program after the host set-up: start-ups, checks, screen,
// main loop, closing text. Returns the exit code.
int KinoraMain();

void OpenMainWindow();
void MainLoop();
void DiskMenu();
void AboutBox();
void PlayCommand();
void EditCommand();
void DiscardAnimation(bool& done, bool& changed);
void AsciiSaveStub();
void ExitCredits();

void GoToFrame(int n);
void NextFrame();
void PrevFrame();
void ScrollToFrame();
void GoToTypedFrame();
void RefreshFrameInfo();
// Brings the frame fields and the preview up to date after a frame
// operation, as far as its result says.
void ShowFrameOpResult(FrameOpResult result);
