// What every anitool command shares with the command line: its exit codes
// and the streams it writes to.
#pragma once
#include <ostream>

enum ToolExit : int {
    kExitOk = 0,
    kExitRefused = 1,
    kExitUsage = 2,
};

// Where a command writes. `errIsTerminal` allows the progress line of long
// exports, which only a person watching a terminal wants.
struct ToolStreams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};
