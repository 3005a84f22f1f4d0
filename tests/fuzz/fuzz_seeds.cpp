// Writes a few valid animation files as the fuzzer's starting corpus.
#include <string>

#include "document/anim_file.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace {
// Seeds of an earlier run are replaced: saving over an existing file would
// ask about overwriting, and there is no screen for the question.
void SaveSeed(const std::string& path) {
    pc::DosDelete(path);
    pc::IoResult();
    SaveAnimation(nullptr, path);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    pc::StartHeadless();
    InitDocument();
    const std::string dir = HostToDos(argv[1]);
    LoadTestAnimation(ShapesAnim(OneTriangle()));
    SaveSeed(dir + "\\TRI.ANI");
    LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {10, 0}, {0, 10}}, 15, 1, 0, 1},
                                  Shape{{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, 12, 2, 3, 1}},
                                 3, 4, -2, 6));
    SaveSeed(dir + "\\THREE.ANI");
    LoadTestAnimation(ShapesAnim({}, 2));
    SaveSeed(dir + "\\ROOT.ANI");
    FreeAnimation();
    return 0;
}
