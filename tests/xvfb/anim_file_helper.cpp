// The animation files of the editor's window test, through the file format
// core on a headless machine:
//
//   anim_file_helper write PATH   writes two squares side by side (one frame)
//   anim_file_helper points PATH  prints "frame point x y", one line a point
//
// Ends with 1 (and the format's message) when the file cannot be written
// or read.
#include <cstdio>
#include <string>

#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/headless.h"
#include "support/paths.h"
#include "support/test_animation.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s write|points PATH\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string path = HostToDos(argv[2]);
    pc::StartHeadless();
    InitDocument();
    if (mode == "write") {
        LoadTestAnimation(ShapesAnim(
            {Shape{{{-60, -10}, {-40, -10}, {-40, 10}, {-60, 10}}}, Shape{{{0, -10}, {20, -10}, {20, 10}, {0, 10}}}}));
        const AnimFileError error = WriteAnimFile(path);
        if (error != AnimFileError::None) std::fprintf(stderr, "%s\n", AnimFileMessage(error));
        return error == AnimFileError::None ? 0 : 1;
    }
    AnimFileRead read = ReadAnimFile(path);
    if (read.error != AnimFileError::None) {
        std::fprintf(stderr, "%s\n", AnimFileMessage(read.error));
        return 1;
    }
    AdoptAnimation(read.anim);
    for (int f = 1; f <= Header.FrameCount; ++f) {
        const FrameNode* frame = FrameAt(f);
        for (int p = 0; p < Header.CoordCount; ++p)
            std::printf("%d %d %d %d\n", f, p + 1, frame->Coords[p].X, frame->Coords[p].Y);
    }
    FreeAnimation();
    return 0;
}
