// kinoplay in a real window: the host set-up, then the player with the
// file named on the command line.
#include "platform/window.h"
#include "player/player.h"

int main(int argc, char** argv) {
    pc::BootWindow();
    return PlayerMain(argc > 1 ? argv[1] : "");
}
