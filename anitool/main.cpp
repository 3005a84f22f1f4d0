/*
 * Runs AnitoolMain on the process's standard streams and returns its result as exit status.
 */
#include <iostream>

#include "anitool/anitool.h"
#include "platform/host_terminal.h"

int main(int argc, char** argv) {
    return AnitoolMain(argc, argv, ToolStreams{std::cout, std::cerr, pc::StandardErrorIsTerminal()});
}
