// The player: the file is loaded before the screen opens, so that a file
// the programs refuse is reported on the text screen the way the replayer
// reports it; then the editing screen opens (the machine's display and
// mouse with it) and playback takes over the whole screen.
#include "player/player.h"

#include "dialogs/dialogs_module.h"
#include "document/anim_model.h"
#include "document_ui/anim_file.h"
#include "gui/screen.h"
#include "platform/machine.h"
#include "replay/playback.h"

int PlayerMain(const std::string& path) {
    InitDocument();
    InitScreenModule();
    InitReplayModule();
    InitDialogsModule();
    if (path.empty()) {
        pc::TextWriteLine("usage: kinoplay FILE.ANI");
        return 2;
    }
    CheckHardware();
    bool done = false;
    bool changed = false;
    LoadAnimation(nullptr, path, done, changed);
    if (!done) return 1;
    InitScreen();
    PlayAnimation(1, Header.FrameCount);
    CloseScreen();
    FreeAnimation();
    return 0;
}
