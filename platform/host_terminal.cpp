/*
 * Asks the C library about standard error alone; redirecting standard output makes no difference.
 */
#include "platform/host_terminal.h"

#include <unistd.h>

namespace pc {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace pc
