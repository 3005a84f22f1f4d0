#include <unistd.h>

#include <cstdio>

#include "platform/headless.h"
#include "platform/machine.h"

namespace pc {

void TextClearScreen() {
    if (HeadlessActive() || !isatty(STDOUT_FILENO)) return;
    std::fputs("\x1b[H\x1b[2J", stdout);
    std::fflush(stdout);
}

}  // namespace pc
