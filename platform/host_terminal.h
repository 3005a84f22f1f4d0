// Whether the host's standard error goes to a terminal, for command-line
// tools that show a progress line only to a person watching.
#pragma once

namespace pc {

bool StandardErrorIsTerminal();

}  // namespace pc
