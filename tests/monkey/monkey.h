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
// the program quits, or has had its share of the inputs (an equal share
// per start, at most 2000, so that a run of any length goes through every
// start), it is started again from the next start (starts.h: the samples, the animations at the
// limits, nothing loaded, and the same with little memory left), until the
// number of inputs is reached; then it is made to quit. A program that
// ends because a window found no memory for its background ends as it
// should when memory was made short on purpose; the next run starts on a
// new machine.
//
// The input is random, but in the windows on the way to the limits and
// to the palette editor (the main windows' ADD, PLAY and EDIT, the
// editor's VIEW, the list of entries, "Change", the sliders) a share of it
// goes where a user heading there would go; the result counts the inputs
// per window and the refusals reached.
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
    std::map<std::string, long> starts;   // program runs, by how they started
    // Refusals at the limits and for want of memory, by kind (those the
    // program can reach, zero when not reached), by the times reached.
    std::map<std::string, long> refusals;
};

// The kinds of refusal counted.
inline constexpr const char* kRefusedMostFrames = "ADD at 500 frames";
inline constexpr const char* kRefusedAddMemory = "ADD low on memory";
inline constexpr const char* kRefusedPlayMemory = "playback low on memory";
inline constexpr const char* kRefusedMostEntries = "ADD beyond 200 entries or 600 points";
inline constexpr const char* kRefusedLoadMemory = "load low on memory";
inline constexpr const char* kRefusedWindowMemory = "window without memory (program ended)";

const char* ProgramName(Program program);

RunResult Run(const RunOptions& options);

}  // namespace monkey
