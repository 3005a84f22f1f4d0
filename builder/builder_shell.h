// The main program of plexa: main window, disk menu, show, information,
// quit. plexa works on one-frame animations only and keeps the object tree
// beside the document.
//
// The shell's names are kinora's too (MainLoop, DiskMenu ...); they live in
// the namespace plexa so that both shells can be linked into one program
// (the tests' start-up of every module does).
#pragma once
#include <cstdint>

struct Window;

namespace plexa {

// The main window's controls, in creation order.
enum class BuilderControl : int16_t {
    Quit = 1,
    Info,
    Disk,
    Show,
    Edit,
    Frame,
    AddObject,
    AddFace,
    Delete,
};
// The disk menu's buttons, in creation order.
enum class BuilderDiskControl : int16_t { Cancel = 1, New, Load, Save };

// The main window; nil while it is closed (before the main loop, while the
// replayer or the editor owns the screen, after the quit).
extern Window* MainWindow;

// Start-up of the shell: no main window.
void InitBuilderModule();

// The whole program after the host set-up: start-ups, checks, screen, main
// loop, closing text. Returns the exit code.
int PlexaMain();

void OpenMainWindow();
void MainLoop();
void DiskMenu();
void AboutBox();
void ShowCommand();
void EditCommand();
void LoadBuilderAnimation(bool& done);
void SaveBuilderAnimation();
void ExitCredits();

}  // namespace plexa
