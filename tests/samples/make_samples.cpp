// Makes the sample animations by the scripted runs of plexa and kinora and
// copies them into the directory given (samples/ of the source tree):
//
//   build/tests/samples/make_samples samples
#include <cstdio>
#include <filesystem>

#include "samples/sample_runs.h"
#include "support/paths.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples OUTDIR\n");
        return 2;
    }
    // The programs work in a directory of their own with a short path.
    const ScratchDir work("sm");
    std::string reason;
    if (!samples::MakeSamples(work.Host().string(), reason)) {
        std::fprintf(stderr, "make_samples: %s\n", reason.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    for (const std::string& name : samples::SampleNames()) {
        std::filesystem::copy_file(work.Host(name), std::filesystem::path(argv[1]) / name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "make_samples: %s: %s\n", name.c_str(), ec.message().c_str());
            return 1;
        }
        std::printf("%s\n", (std::filesystem::path(argv[1]) / name).c_str());
    }
    return 0;
}
