// Random-input runs of any length from the command line:
//   monkey [events [seed [plexa|kinora|both]]] [--verbose]
// A seed of 0 (or none) takes one from the clock; it is printed either way.
// Exit code 0 when every run was clean, 1 when one failed. The report goes
// to standard error; standard output carries the programs' closing texts.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "monkey/monkey.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0) verbose = true;
        else args.emplace_back(argv[i]);
    }
    const long events = args.size() > 0 ? std::stol(args[0]) : 10000;
    uint64_t seed = args.size() > 1 ? std::stoull(args[1]) : 0;
    if (seed == 0) seed = uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000u + 1;
    const std::string which = args.size() > 2 ? args[2] : "both";
    std::vector<monkey::Program> programs;
    if (which != "kinora") programs.push_back(monkey::Program::Plexa);
    if (which != "plexa") programs.push_back(monkey::Program::Kinora);

    int status = 0;
    for (monkey::Program program : programs) {
        monkey::RunOptions options;
        options.program = program;
        options.events = events;
        options.seed = seed;
        options.samplesDir = SAMPLES_DIR;
        options.verbose = verbose;
        std::fprintf(stderr, "monkey: %s, %ld events, seed %llu\n", monkey::ProgramName(program), events,
                    static_cast<unsigned long long>(seed));
        std::fflush(stderr);
        const monkey::RunResult r = monkey::Run(options);
        std::fprintf(stderr, "monkey: %s %s: %ld events, %ld checks, %d program runs, %.1f s virtual, %.1f s wall\n",
                    monkey::ProgramName(program), r.ok ? "clean" : "FAILED", r.events, r.checks, r.sessions,
                    double(r.virtualMs) / 1000.0, r.wallSeconds);
        std::fprintf(stderr, "  largest document checked: %d frames, %d entries, %d points\n", r.mostFrames,
                     r.mostFaces, r.mostPoints);
        std::fprintf(stderr, "  program runs by start:");
        for (const auto& [start, count] : r.starts) std::fprintf(stderr, " [%s] %ld;", start.c_str(), count);
        std::fprintf(stderr, "\n  windows on top when an input was made:");
        for (const auto& [title, count] : r.windows) std::fprintf(stderr, " [%s] %ld;", title.c_str(), count);
        std::fprintf(stderr, "\n  refusals reached:");
        for (const auto& [kind, count] : r.refusals) std::fprintf(stderr, " [%s] %ld;", kind.c_str(), count);
        std::fprintf(stderr, "\n");
        if (!r.ok) {
            std::fprintf(stderr, "%s", r.failure.c_str());
            status = 1;
        }
        std::fflush(stderr);
    }
    return status;
}
