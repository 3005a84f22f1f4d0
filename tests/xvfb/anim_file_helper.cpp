// The animation files of the editor's window test, through the programs'
// own loader and saver on a headless machine:
//
//   anim_file_helper write PATH   writes two squares side by side (one frame)
//   anim_file_helper points PATH  prints "frame point x y", one line a point
//
// Ends with 1 when the file cannot be written or read.
#include <cstdio>
#include <string>

#include "dialogs/message_box.h"
#include "document/anim_file.h"
#include "document/anim_model.h"
#include "gui/screen.h"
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
    InitScreenModule();
    InitDialogsModule();
    if (mode == "write") {
        LoadTestAnimation(ShapesAnim({Shape{{{-60, -10}, {-40, -10}, {-40, 10}, {-60, 10}}},
                                      Shape{{{0, -10}, {20, -10}, {20, 10}, {0, 10}}}}));
        SaveAnimation(nullptr, path);
        return AnimLoaded ? 0 : 1;
    }
    bool done = false, changed = false;
    LoadAnimation(nullptr, path, done, changed);
    if (!AnimLoaded) return 1;
    for (int f = 1; f <= Header.FrameCount; ++f) {
        const FrameNode* frame = FrameAt(f);
        for (int p = 0; p < Header.CoordCount; ++p)
            std::printf("%d %d %d %d\n", f, p + 1, frame->Coords[p].X, frame->Coords[p].Y);
    }
    return 0;
}
