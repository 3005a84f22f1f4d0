// Feeds arbitrary bytes to the animation loader: every input must end in a
// loaded animation or one of the loader's messages, with nothing left
// allocated either way.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/anim_file.h"
#include "document/anim_model.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "support/paths.h"

namespace {
std::string HostFile;
std::string DosFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pc::StartHeadless();
    InitDocument();
    // A memory file system where there is one: rewriting a file on a disk
    // file system costs a write-back per input and slows the run twentyfold.
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    HostFile = std::string(dir) + "/fuzz-loader-" + std::to_string(getpid()) + ".ani";
    DosFile = HostToDos(HostFile);
    std::atexit([] { std::remove(HostFile.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(HostFile.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    bool done = false, changed = false;
    LoadAnimation(nullptr, DosFile, done, changed);
    if (done != AnimLoaded) std::abort();
    FreeAnimation();
    if (pc::HeapUsed() != 0 || pc::HeapBlocks() != 0) {
        std::fprintf(stderr, "heap not empty after a load: %u bytes\n", pc::HeapUsed());
        std::abort();
    }
    pc::ClearTextOutput();
    return 0;
}
