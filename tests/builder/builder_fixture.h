// Shared set-up of the builder tests: a fresh headless machine started the
// way plexa starts, scripted dialogs, main-window commands one every few
// seconds of virtual time, and snapshots of the document.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/builder_shell.h"
#include "builder/construction.h"
#include "builder/object_tree.h"
#include "dialogs/object_lists.h"
#include "document/anim_model.h"
#include "gui/control_names.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/vga.h"
#include "replay/playback.h"
#include "support/dialog_script.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace buildtest {

using namespace dlgscript;
using plexa::MainWindow;

// Non-zero pixels of the preview area in rows from..to.
inline int PreviewPixels(int from, int to) {
    int n = 0;
    for (int y = from; y <= to; ++y)
        for (int x = 0; x < 640; ++x)
            if (pc::ScreenPixel(x, y) != 0) ++n;
    return n;
}

// What the document and the main window held at a moment of a run.
struct Doc {
    bool loaded = false;
    AnimHeader header{};
    std::vector<FaceEntry> faces;
    std::vector<InstanceEntry> instances;
    std::vector<Coord> coords;
    std::vector<int> selected;  // indexes from 1
    int steps = 0;
    int frames = 0;  // nodes in the frame list
    int treeNodes = 0;
    std::vector<int> enabled;  // main-window controls 1 to 9
    bool refsValid = false;    // working references on the current arrays
    int previewBelow = 0;      // non-zero pixels in rows 250 to 349 (below any box)
};

inline Doc TakeDoc() {
    Doc d;
    d.loaded = AnimLoaded;
    d.header = Header;
    d.treeNodes = CountObjectNodes();
    d.previewBelow = PreviewPixels(250, 349);
    if (MainWindow)
        for (int id = 1; id <= 9; ++id) d.enabled.push_back(NamedControl(MainWindow, int16_t(id))->enabled);
    if (!AnimLoaded) return d;
    d.faces.assign(FaceTable, FaceTable + Header.FaceCount);
    for (FrameNode* f = FirstFrame; f; f = f->Next) ++d.frames;
    d.instances.assign(FirstFrame->Instances, FirstFrame->Instances + Header.FaceCount);
    d.coords.assign(FirstFrame->Coords, FirstFrame->Coords + Header.CoordCount);
    for (int p = 0; p < Header.CoordCount; ++p)
        if (Selected[p]) d.selected.push_back(p + 1);
    d.steps = FirstFrame->Steps;
    d.refsValid = WorkFaceTable == FaceTable && CurrentFrame == FirstFrame && CurrentCoords == FirstFrame->Coords;
    return d;
}

// The tree's nodes in list order, each as "name < parent's name".
inline std::vector<std::string> TreeListing() {
    std::vector<std::string> nodes;
    for (ObjectNode* n = ObjectTree; n != nullptr; n = n->Next)
        nodes.push_back(NameText(n->Entry.Name) + " < " + (n->Parent ? NameText(n->Parent->Entry.Name) : ""));
    return nodes;
}

// A face-table entry as the tests state it.
struct EntryIs {
    std::string name;
    int isObject, parent, nextSibling, firstChild, firstCoord, numCoords;
};
inline void ExpectEntries(const Doc& d, const std::vector<EntryIs>& expected) {
    ASSERT_EQ(d.faces.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const FaceEntry& f = d.faces[i];
        const EntryIs& e = expected[i];
        EXPECT_EQ(NameText(f.Name), e.name);
        EXPECT_EQ(f.IsObject, e.isObject);
        EXPECT_EQ(int(f.Parent), e.parent);
        EXPECT_EQ(int(f.NextSibling), e.nextSibling);
        EXPECT_EQ(int(f.FirstChild), e.firstChild);
        EXPECT_EQ(int(f.FirstCoord), e.firstCoord);
        EXPECT_EQ(int(f.NumCoords), e.numCoords);
    }
}

inline std::vector<std::pair<int, int>> Points(const Doc& d) {
    std::vector<std::pair<int, int>> out;
    for (const Coord& c : d.coords) out.emplace_back(c.X, c.Y);
    return out;
}

// A fresh machine with the editing screen open, as plexa runs after its
// start-up, and every dialog answered by its queued script.
class BuilderTest : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        OpenEditingScreen();
        Install();
        t_ = 300;
    }
    void TearDown() override {
        FreshTest::TearDown();
        MainWindow = nullptr;
    }

    // The main loop's input: each command starts 6 s after the previous
    // one, time enough for the dialogs it opens to be answered.
    pc::Script& Next() {
        pc::Script& s = pc::Input().At(t_);
        t_ += 6000;
        return s;
    }
    void Disk() { Next().Click(1 + 15 + 10, 1 + 24 + 6); }
    void Hot(char key) { Next().Key(static_cast<uint8_t>(key)); }

    // DISK, "_NEW ANIM" with a title (no question: the tree is empty).
    void NewAnim(const std::string& title) {
        Disk();
        When("Disk operation", Steps({Key('n')}));
        When("Enter text", Enter(title));
    }
    void AddObject(std::vector<Act> pick, const std::string& name) {
        Hot('o');
        When("Add object", Steps(std::move(pick)));
        When("Enter text", Enter(name));
    }
    void AddFace(std::vector<Act> pick, const std::string& name, int points) {
        Hot('f');
        When("Add face", Steps(std::move(pick)));
        When("Enter text", Enter(name));
        When("Enter number", Enter(std::to_string(points)));
    }
    void Delete(std::vector<Act> pick) {
        Hot('d');
        When("Delete", Steps(std::move(pick)));
    }
    // INFO: the information box takes a snapshot and is closed.
    void Checkpoint(std::vector<Doc>& docs) {
        Hot('i');
        When("Information", [&docs](Window*) {
            docs.push_back(TakeDoc());
            FromNow(100).Key(13);
        });
    }
    // Esc and "_YES" to the quit question, then the main loop returns.
    void QuitAndRun() {
        Next().Key(27);
        When("Request", Answer(13));
        plexa::MainLoop();
        EXPECT_EQ(pc::PendingInput(), 0);
        EXPECT_EQ(Unused(), 0u) << "dialogs that never opened";
        EXPECT_EQ(MainWindow, nullptr);
    }

    int64_t t_ = 300;
};

// Builds a tree by hand: the root plus entries under given parents (0-based
// positions in `specs`, the root being -1), each a face of `points` points
// or an object; linked like the construction commands link them, and the
// animation built from it.
struct NodeSpec {
    std::string name;
    bool object;
    int parent;  // position of the parent in the specs, -1 for the root
    int points = 0;
};
inline std::vector<ObjectNode*> BuildTreeByHand(const std::vector<NodeSpec>& specs) {
    FreeObjectTree();
    FreeAnimation();
    NewAnimationHeader("HAND");
    ObjectNode* root = NewObjectNode();
    SetNameText(root->Entry.Name, "ROOT");
    root->Entry.IsObject = 1;
    ObjectTree = root;
    std::vector<ObjectNode*> nodes;
    ObjectNode* tail = root;
    for (const NodeSpec& s : specs) {
        ObjectNode* node = NewObjectNode();
        SetNameText(node->Entry.Name, s.name);
        node->Entry.IsObject = s.object ? 1 : 0;
        node->Entry.Color = 1;
        node->Entry.EditorColor = 1;
        node->Entry.NumCoords = static_cast<int16_t>(s.object ? 0 : s.points);
        node->Visible = 1;
        for (int p = 0; p < node->Entry.NumCoords; ++p) node->Points[p] = {int16_t(p), int16_t(nodes.size())};
        ObjectNode* parent = s.parent < 0 ? root : nodes[s.parent];
        node->Parent = parent;
        ObjectNode** link = &parent->FirstChild;
        while (*link) link = &(*link)->NextSibling;
        *link = node;
        // The list in the order given (oldest first after the root).
        tail->Next = node;
        tail = node;
        nodes.push_back(node);
    }
    BuildAnimation();
    return nodes;
}

}  // namespace buildtest
