// kinora in a real window: the host set-up, then the program.
#include "animator/animator_shell.h"
#include "platform/window.h"

int main() {
    pc::BootWindow();
    return KinoraMain();
}
