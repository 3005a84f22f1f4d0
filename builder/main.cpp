// plexa in a real window: the host set-up, then the program.
#include "builder/builder_shell.h"
#include "platform/window.h"

int main() {
    pc::BootWindow();
    return plexa::PlexaMain();
}
