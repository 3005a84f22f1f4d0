// Random-input runs ("monkey"): one of the programs runs its real main
// loop on the headless machine, starting from a sample it loads through
// its disk menu, and is fed a long random stream of input made as it goes
// (mouse moves, clicks, double presses, holds and drags, mostly on the
// controls of the window on top; keys, extended keys, hot keys, Enter,
// Esc, with Shift, Ctrl and Alt; typed names and numbers). After every
// input, once the program waits in its main loop or in the editor again,
// the document, the heap and (in plexa) the object tree are checked. A
// failed check, a hang, an unexpected end of the program or memory still
// held after it quit ends the run with the seed and the last inputs. When
// the program quits, it is started again (from the next sample), until the
// number of inputs is reached; then it is made to quit.
//
// The whole run is a function of the seed: virtual time, input and files
// are all the run's own, so a seed replays a failure exactly. Drive C: is
// a temporary directory holding copies of the samples; everything the
// program saves stays there, and it is removed at the end.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace monkey {

enum class Program { Plexa, Kinora };

struct RunOptions {
    Program program = Program::Kinora;
    long events = 1000;      // random inputs to give (a gesture counts one)
    uint64_t seed = 1;
    std::string samplesDir;  // host directory holding the .ANI samples
    int history = 40;        // inputs kept for the failure report
    bool verbose = false;    // print every input to standard error
    uint32_t heapBudget = 0; // the machine's heap (0: the default)
};

struct RunResult {
    bool ok = false;
    std::string failure;  // what failed, the seed and the last inputs
    long events = 0;      // random inputs given
    long checks = 0;      // moments the document was checked
    int sessions = 0;     // program runs started
    int64_t virtualMs = 0;
    double wallSeconds = 0;
    int mostFrames = 0, mostFaces = 0, mostPoints = 0;  // the largest document checked
    std::map<std::string, long> windows;  // window titles seen on top, by inputs given there
};

const char* ProgramName(Program program);

RunResult Run(const RunOptions& options);

}  // namespace monkey
