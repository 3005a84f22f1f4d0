// plexa's object tree against whatever one-frame file it takes (the reader
// accepts it, one frame, every entry hanging from the root once): the
// tree built from the file and the animation built from the tree must
// keep what the user made. What may change, and why:
//   - the numbering: the builder numbers a sibling chain before the
//     children of any of its members, so a file numbered otherwise comes
//     back in that order; the Parent links become the structural ones
//     (a file's may disagree with its child links);
//   - the points: runs are laid out anew, points no face uses are dropped,
//     objects hold none (NumCoords and FirstCoord 0 whatever the file said);
//   - the frame's Steps become 8, the play range 1 to 1.
// What must not change: the header's version, title, rate, palette and
// save date; the number of entries; and the tree as seen from the root
// (walked child before sibling), node by node: name, kind, colours,
// visibility, depth, the face's points, and where children and siblings
// hang. The built animation is the builder's own form: links that agree,
// point runs that tile the points, and building it again (tree and back)
// gives the same face table but for FirstCoord, and a third time the same
// bytes. Saved and read again it is the same and plexa takes it. Nothing
// is left open or allocated once the tree and the animation are released.
#include "builder/object_tree.h"
#include "fuzz_support.h"

namespace {
std::string InHost, InDos, OutHost, OutDos;

void Put(std::string& out, const void* data, size_t size) { out.append(static_cast<const char*>(data), size); }

// The tree of the loaded document as seen from the root, in a form that
// does not depend on the numbering. The face table is one tree (checked
// before), so the walk meets every entry once.
std::string TreeFromRoot() {
    std::string out;
    std::vector<int> pending = {1};
    while (!pending.empty()) {
        const int i = pending.back();
        pending.pop_back();
        const FaceEntry& e = FaceTable[i - 1];
        const InstanceEntry& inst = FirstFrame->Instances[i - 1];
        Put(out, &e.Name, sizeof e.Name);
        const uint8_t facts[5] = {e.IsObject, e.Color, e.EditorColor, uint8_t(e.FirstChild != 0),
                                  uint8_t(e.NextSibling != 0)};
        Put(out, facts, sizeof facts);
        Put(out, &inst, sizeof inst);
        if (e.IsObject == 0) {
            Put(out, &e.NumCoords, sizeof e.NumCoords);
            if (e.NumCoords > 0) Put(out, FirstFrame->Coords + (e.FirstCoord - 1), sizeof(Coord) * size_t(e.NumCoords));
        }
        // Child before sibling: the sibling waits below the child.
        if (e.NextSibling != 0) pending.push_back(e.NextSibling);
        if (e.FirstChild != 0) pending.push_back(e.FirstChild);
    }
    return out;
}

// The header fields the tree leaves alone.
std::string KeptHeader() {
    AnimHeader h = Header;
    h.FrameCount = h.FaceCount = h.CoordCount = 0;
    h.FaceTableRef = h.FirstFrameRef = 0;
    std::string out;
    Put(out, &h, sizeof h);
    Put(out, &Header.FaceCount, sizeof Header.FaceCount);
    return out;
}

// The face table with the faces' FirstCoord cleared.
std::string TableButFirstCoord() {
    std::string out;
    for (int i = 0; i < Header.FaceCount; ++i) {
        FaceEntry e = FaceTable[i];
        e.FirstCoord = 0;
        Put(out, &e, sizeof e);
    }
    return out;
}

void ExpectBuildersForm() {
    if (Header.FrameCount != 1 || FirstFrame == nullptr || FirstFrame->Next != nullptr)
        fuzz::Fail("the built animation has not one frame");
    if (FirstFrame->Steps != 8) fuzz::Fail("the built frame's Steps are not 8");
    if (!AnimLoaded || CurrentFrame != FirstFrame || PlayStart != 1 || PlayEnd != 1)
        fuzz::Fail("the built animation is not active at frame 1");
    if (!FaceTableIsOneTree()) fuzz::Fail("the built face table is not one tree");
    if (FaceLinksMixedUp(FaceTable, Header.FaceCount)) fuzz::Fail("the built face table's links disagree");
    if (FaceTable[0].Parent != 0) fuzz::Fail("the built root has a parent");
    std::vector<uint8_t> used(size_t(Header.CoordCount) + 1, 0);
    int covered = 0;
    for (int i = 0; i < Header.FaceCount; ++i) {
        const FaceEntry& e = FaceTable[i];
        if (e.IsObject != 0) {
            if (e.NumCoords != 0 || e.FirstCoord != 0) fuzz::Fail("a built object holds points");
            continue;
        }
        for (int k = e.FirstCoord; k < e.FirstCoord + e.NumCoords; ++k) {
            if (k < 1 || k > Header.CoordCount || used[size_t(k)]) fuzz::Fail("built point runs overlap or stray");
            used[size_t(k)] = 1;
            ++covered;
        }
    }
    if (covered != Header.CoordCount) fuzz::Fail("built point runs leave points unused");
}

// Tree from the document, document from the tree.
void Rebuild() {
    BuildObjectTree();
    if (CountObjectNodes() != Header.FaceCount) fuzz::Fail("the tree has not one node per entry");
    BuildAnimation();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartMachine();
    InitObjectTree();
    InHost = fuzz::ScratchFile("tree-in");
    OutHost = fuzz::ScratchFile("tree-out");
    InDos = HostToDos(InHost);
    OutDos = HostToDos(OutHost);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteHostFile(InHost, data, size);
    AnimFileRead read = ReadAnimFile(InDos);
    if (read.error != AnimFileError::None) {
        fuzz::ExpectNothingLeft("after a refused file");
        return 0;
    }
    AdoptAnimation(read.anim);
    // plexa's own test of what it takes.
    if (Header.FrameCount != 1 || !FaceTableIsOneTree()) {
        FreeAnimation();
        fuzz::ExpectNothingLeft("after a file plexa refuses");
        return 0;
    }
    const std::string header = KeptHeader();
    const std::string tree = TreeFromRoot();

    Rebuild();
    ExpectBuildersForm();
    if (KeptHeader() != header) fuzz::Fail("the build changed the header");
    const std::string built = TreeFromRoot();
    if (built != tree) fuzz::Fail("the build changed the tree: " + fuzz::FirstDifference(tree, built));
    const std::string table = TableButFirstCoord();

    Rebuild();
    ExpectBuildersForm();
    if (TreeFromRoot() != tree) fuzz::Fail("the second build changed the tree");
    if (TableButFirstCoord() != table) fuzz::Fail("the second build changed the face table");
    const std::string second = fuzz::DocumentBytes();

    Rebuild();
    if (fuzz::DocumentBytes() != second) fuzz::Fail("the third build differs from the second");

    if (WriteAnimFile(OutDos) != AnimFileError::None) fuzz::Fail("a built animation cannot be saved");
    FreeAnimation();
    AnimFileRead back = ReadAnimFile(OutDos);
    if (back.error != AnimFileError::None)
        fuzz::Fail(std::string("a built animation is refused: ") + AnimFileMessage(back.error));
    AdoptAnimation(back.anim);
    if (fuzz::DocumentBytes() != second) fuzz::Fail("the built animation read back differs");
    if (Header.FrameCount != 1 || !FaceTableIsOneTree()) fuzz::Fail("plexa refuses the animation it built");

    FreeAnimation();
    FreeObjectTree();
    fuzz::ExpectNothingLeft("after the builds");
    return 0;
}
