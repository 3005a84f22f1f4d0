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
    LoadTestAnimation(ShapesAnim(
        {Shape{{{0, 0}, {10, 0}, {0, 10}}, 15, 1, 0, 1}, Shape{{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, 12, 2, 3, 1}}, 3,
        4, -2, 6));
    save("THREE.ANI");
    LoadTestAnimation(ShapesAnim({}, 2));
    save("ROOT.ANI");
    // Objects within objects, numbered in table order (not the builder's
    // order), points and depths that differ: for plexa's tree.
    AnimDef nest;
    nest.faces = {FaceDef{0, 1, 15, true}, FaceDef{3, 4, 14},       FaceDef{4, 5, 13},
                  FaceDef{3, 6, 12},       FaceDef{0, 1, 15, true}, FaceDef{5, 9, 11}};
    nest.places = {EntryPlace{1}, EntryPlace{2}, EntryPlace{2}, EntryPlace{1}, EntryPlace{2}, EntryPlace{6}};
    for (int16_t i = 0; i < 15; ++i) nest.frames[0].coords.push_back(Coord{int16_t(i * 7 - 40), int16_t(30 - i * 3)});
    for (int16_t i = 0; i < 6; ++i)
        nest.frames[0].instances.push_back(InstanceEntry{uint8_t(i % 3 != 2), int16_t(5 - i)});
    LoadTestAnimation(nest);
    save("NEST.ANI");
    FreeAnimation();
    return ok ? 0 : 1;
}
