// anitool: checks, inspects and exports animation files from the command
// line, beside the two programs. It reads files with the programs' own
// format core and draws with the replayer's own code on a headless
// emulated PC, so what it reports and renders is what the programs would
// say and show. Paths on its command line are host paths.
//
// Exit codes: 0 success, 1 a file refused or an output that cannot be
// written, 2 a usage error. Every failure is one line on the error stream
// naming the file and the reason.
#pragma once
#include "anitool/tool_streams.h"

// Runs the command line (argv[0] is the program's name) and returns the
// exit code.
int AnitoolMain(int argc, const char* const* argv, const ToolStreams& streams);
