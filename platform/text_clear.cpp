// Clearing the text screen: the host terminal is cleared only when the
// output really is a terminal, never in a headless run or into a file.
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
