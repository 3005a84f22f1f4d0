// Writes the largest animation the limits allow (largest_animation.h) as
// an animation file, so that the command-line exports can be measured on
// it (tools/measure_exports.sh).
//
//     make_largest OUT.ANI
#include <cstdio>
#include <filesystem>

#include "bench/largest_animation.h"
#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/headless.h"
#include "support/paths.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_largest OUT.ANI\n");
        return 2;
    }
    pc::StartHeadless();
    InitDocument();
    LoadTestAnimation(LargestAnimation());
    const std::string host = std::filesystem::absolute(argv[1]).lexically_normal().string();
    const bool written = WriteAnimFile(HostToDos(host)) == AnimFileError::None;
    FreeAnimation();
    if (!written) std::fprintf(stderr, "make_largest: cannot write %s\n", argv[1]);
    return written ? 0 : 1;
}
