// Writes a few valid animation files as the fuzzer's starting corpus.
#include <string>

#include "document/anim_format.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "support/paths.h"
#include "support/test_animation.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    pc::StartHeadless();
    InitDocument();
    const std::string dir = HostToDos(argv[1]);
    bool ok = true;
    // Seeds of an earlier run are replaced: the writer asks nothing.
    auto save = [&](const std::string& name) { ok = WriteAnimFile(dir + "\\" + name) == AnimFileError::None && ok; };
    LoadTestAnimation(ShapesAnim(OneTriangle()));
    save("TRI.ANI");
    LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {10, 0}, {0, 10}}, 15, 1, 0, 1},
                                  Shape{{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, 12, 2, 3, 1}},
                                 3, 4, -2, 6));
    save("THREE.ANI");
    LoadTestAnimation(ShapesAnim({}, 2));
    save("ROOT.ANI");
    FreeAnimation();
    return ok ? 0 : 1;
}
