#include "animator/animator_shell.h"
#include "platform/window.h"

int main() {
    pc::BootWindow();
    return KinoraMain();
}
