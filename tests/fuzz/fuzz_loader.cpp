// Feeds arbitrary bytes to the animation file reader: every input must end
// in an animation that becomes the document or in one of the reader's
// error kinds, with no file left open and nothing left allocated either
// way.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "support/paths.h"

namespace {
std::string HostFile;
std::string DosFile;

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
}  // namespace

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
    AnimFileRead read = ReadAnimFile(DosFile);
    if (pc::DosOpenFileCount() != 0) Fail("a file left open after a read");
    if (read.error == AnimFileError::None) {
        // What was accepted becomes the document as after a load: the
        // activation and the link check run over it (under the sanitizers).
        AdoptAnimation(read.anim);
        if (!AnimLoaded) Fail("adopted animation not loaded");
        volatile bool mixed = FaceLinksMixedUp(FaceTable, Header.FaceCount);
        (void)mixed;
        FreeAnimation();
    } else if (read.anim.faces != nullptr || read.anim.firstFrame != nullptr) {
        Fail("arrays left in a failed read");
    }
    if (pc::HeapUsed() != 0 || pc::HeapBlocks() != 0) {
        std::fprintf(stderr, "heap not empty after a read: %u bytes\n", pc::HeapUsed());
        std::abort();
    }
    return 0;
}
