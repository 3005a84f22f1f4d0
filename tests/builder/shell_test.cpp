// plexa's shell: files in and out, refusals, limits, the whole run.
#include "builder_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "dialogs/property_dialogs.h"
#include "document_ui/anim_file.h"
#include "document/memory_estimate.h"
#include "document_ui/frame_preview.h"
#include "platform/dos.h"

using namespace buildtest;
using namespace plexa;

namespace {

// A temporary directory that is the program's current directory; its DOS
// path fits the file chooser's directory field.
class ShellTest : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        ASSERT_EQ(pc::DosChangeDir(dir_.Dos()), 0);
    }
    std::string Dos(const std::string& name) const { return dir_.Dos(name); }
    // Saves the document as it stands (no dialog is needed for a new file).
    void SaveAs(const std::string& name) {
        Uninstall();
        SaveAnimation(nullptr, Dos(name));
        FreeAnimation();
        Install();
    }
    // DISK, "_LOAD ANIM", the name typed into the chooser.
    void Load(const std::string& name) {
        Disk();
        When("Disk operation", Steps({Key('l')}));
        When("Pick an anim-file", Enter(name));
    }
    ScratchDir dir_{"plx"};
};

TEST_F(ShellTest, AWholeRunBuildsSavesShowsAndQuits) {
    std::vector<Doc> docs;
    NewAnim("WALK");
    AddObject({Key(13)}, "BODY");
    AddFace({Row(1), Press(PickControl::Ok)}, "HEAD", 5);
    AddFace({Key('t'), Key(13)}, "TAIL", 3);
    // Esc asks; "_NO" goes on with everything as it was.
    Next().Key(27);
    When("Request", Answer(27));
    Disk();
    When("Disk operation", [](Window* w) { Play(w, {Key('s'), Key('c')}); });
    When("Save file as", Enter("WALK"));
    Checkpoint(docs);
    Hot('s');
    Next().Key(' ');  // ends the playback
    Checkpoint(docs);
    Next().Key(27);
    When("Request", Answer(13));

    CloseScreen();
    pc::ClearTextOutput();
    EXPECT_EQ(PlexaMain(), 0);
    EXPECT_EQ(pc::PendingInput(), 0);
    EXPECT_EQ(Unused(), 0u);
    const std::string out = pc::TextOutput();
    for (const char* line : {"PLEXA V0.9\n", "\nUse it with KINORA V0.9\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // The document and the tree were released: nothing is left taken.
    EXPECT_FALSE(AnimLoaded);
    EXPECT_EQ(ObjectTree, nullptr);
    EXPECT_EQ(pc::HeapUsed(), 0u);
    EXPECT_EQ(pc::HeapBlocks(), 0u);
    const ShownDialog quit{"Request", "Are you sure you wish to quit?", {"_YES", "_NO"}};
    EXPECT_EQ(std::count(ShownDialogs().begin(), ShownDialogs().end(), quit), 2);
    // The information box: the program's name first, the free memory last
    // as plain digits.
    for (const ShownDialog& d : ShownDialogs()) {
        if (d.title != "Information") continue;
        EXPECT_EQ(d.text.rfind("Plexa V0.9\n", 0), 0u) << d.text;
        EXPECT_TRUE(std::regex_search(d.text, std::regex("\n\nMemory left: [0-9]+$"))) << d.text;
        EXPECT_EQ(d.buttons, std::vector<std::string>{"_Continue"});
    }

    ASSERT_EQ(docs.size(), 2u);
    const Doc& built = docs[0];
    ExpectEntries(built, {{"ROOT", 1, 0, 0, 2, 0, 0},
                          {"BODY", 1, 1, 3, 4, 0, 0},
                          {"TAIL", 0, 1, 0, 0, 1, 3},
                          {"HEAD", 0, 2, 0, 0, 4, 5}});
    // Back from the show: the same animation, the main window rebuilt.
    EXPECT_EQ(docs[1].faces.size(), 4u);
    EXPECT_EQ(docs[1].enabled, (std::vector<int>{1, 1, 1, 1, 1, 0, 1, 1, 1}));
    EXPECT_GT(docs[1].previewBelow, 0);

    // kinora's loader reads back exactly what was built.
    const auto size = std::filesystem::file_size(dir_.Host("WALK.ANI"));
    EXPECT_EQ(size, 819u + 26 * 4 + 21 + 3 * 4 + 4 * 8);
    bool done = false, changed = false;
    LoadAnimation(nullptr, Dos("WALK.ANI"), done, changed);
    ASSERT_TRUE(done);
    const Doc loaded = TakeDoc();
    EXPECT_EQ(NameText(loaded.header.Title), "WALK");
    EXPECT_EQ(int(loaded.header.Rate), 14);
    EXPECT_EQ(int(loaded.header.FrameCount), 1);
    EXPECT_EQ(std::memcmp(loaded.header.Palette, built.header.Palette, sizeof built.header.Palette), 0);
    EXPECT_EQ(loaded.steps, 8);
    ASSERT_EQ(loaded.faces.size(), built.faces.size());
    EXPECT_EQ(std::memcmp(loaded.faces.data(), built.faces.data(), built.faces.size() * sizeof(FaceEntry)), 0);
    EXPECT_EQ(std::memcmp(loaded.instances.data(), built.instances.data(), built.instances.size() * 3), 0);
    EXPECT_EQ(Points(loaded), Points(built));
    EXPECT_EQ(int(loaded.header.SaveYear), 2026);
}

// The names, links and points of the document and the tree's nodes with
// their parents, to compare before and after a command that must keep them.
struct Work {
    Doc doc;
    std::vector<std::string> tree;  // "name < parent" in list order

    static Work Take() { return Work{TakeDoc(), TreeListing()}; }
};
void ExpectSameWork(const Work& now, const Work& before) {
    EXPECT_EQ(now.doc.loaded, before.doc.loaded);
    EXPECT_EQ(NameText(now.doc.header.Title), NameText(before.doc.header.Title));
    EXPECT_EQ(int(now.doc.header.FrameCount), int(before.doc.header.FrameCount));
    ASSERT_EQ(now.doc.faces.size(), before.doc.faces.size());
    EXPECT_EQ(std::memcmp(now.doc.faces.data(), before.doc.faces.data(), now.doc.faces.size() * sizeof(FaceEntry)), 0);
    EXPECT_EQ(Points(now.doc), Points(before.doc));
    EXPECT_EQ(now.doc.selected, before.doc.selected);
    EXPECT_EQ(now.doc.enabled, before.doc.enabled);
    EXPECT_EQ(now.doc.previewBelow, before.doc.previewBelow);
    EXPECT_EQ(now.tree, before.tree);
}

// A file of several frames is refused before it replaces anything: the
// animation being built, never saved, stays with its tree, its buttons and
// its picture.
TEST_F(ShellTest, AFileOfSeveralFramesIsRefusedAndTheWorkStays) {
    LoadTestAnimation(ShapesAnim(OneTriangle(), 2));
    SaveAs("TWO.ANI");
    std::vector<Work> work;
    auto checkpoint = [&] {
        Hot('i');
        When("Information", [&work](Window*) {
            work.push_back(Work::Take());
            FromNow(100).Key(13);
        });
    };
    NewAnim("W");
    AddFace({Key(13)}, "TRI", 3);
    checkpoint();
    Load("TWO.ANI");
    When("Request", Answer(13));  // "Sure?": an animation is loaded
    When("Information", [&work](Window*) {
        work.push_back(Work::Take());  // while the refusal shows
        FromNow(100).Key(13);
    });
    checkpoint();
    QuitAndRun();
    ASSERT_EQ(work.size(), 3u);
    EXPECT_GT(work[0].doc.previewBelow, 0);
    EXPECT_EQ(work[0].tree, (std::vector<std::string>{"ROOT < ", "TRI < ROOT"}));
    work[1].doc.previewBelow = work[0].doc.previewBelow;  // under the box
    ExpectSameWork(work[1], work[0]);
    ExpectSameWork(work[2], work[0]);
    const ShownDialog refusal{"Information",
                              "ERROR: More than one frame in animation!\nPlexa only accepts single framed animations!",
                              {"_Continue"}};
    EXPECT_EQ(std::count(ShownDialogs().begin(), ShownDialogs().end(), refusal), 1);
}

// A tree plexa cannot hold (an entry left out or reached twice, a sibling
// of the root, a face with children) is refused and the open animation
// and its tree stay; kinora, which has no tree, still loads the file.
TEST_F(ShellTest, AFileWhoseEntriesAreNotOneTreeIsRefused) {
    struct Case {
        const char* name;
        std::string file;
        std::function<void()> damage;
        bool warned;  // the loader's own warning about the links comes first
    };
    const Case cases[] = {
        {"an entry left out", "ORPHAN.ANI", [] { FaceTable[1].NextSibling = 0; }, false},
        {"an entry reached twice", "TWICE.ANI", [] { FaceTable[1].FirstChild = 3; }, true},
        {"a sibling of the root", "BESIDE.ANI",
         [] {
             FaceTable[1].NextSibling = 0;
             FaceTable[0].NextSibling = 3;
             FaceTable[2].Parent = 0;
         },
         false},
        {"a face with a child", "BELOW.ANI",
         [] {
             FaceTable[1].NextSibling = 0;
             FaceTable[1].FirstChild = 3;
             FaceTable[2].Parent = 2;
         },
         false},
    };
    const ShownDialog sure{"Request", "Sure?\nAll changes will be lost!", {"_Yes", "_No"}};
    const ShownDialog warning{"Information", "WARNING:\nParent/Child relations are mixed up!", {"_Continue"}};
    const ShownDialog refusal{"Information",
                              "ERROR: Objects and faces do not form one tree!\n"
                              "Plexa only accepts animations whose\n"
                              "entries all hang from the root once!",
                              {"_Continue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {9, 0}, {0, 9}}}, Shape{{{0, 0}, {-9, 0}, {0, -9}}}}));
        c.damage();
        SaveAs(c.file);
        // The work open when the file is picked: a tree with an object.
        BuildTreeByHand({{"BODY", true, -1}, {"HEAD", false, 0, 5}, {"ARM", false, -1, 3}});
        OpenMainWindow();
        DrawFramePreview(CurrentFrame);
        const Work before = Work::Take();
        ClearShownDialogs();
        When("Pick an anim-file", Enter(c.file));
        When("Request", Answer(13));
        if (c.warned) When("Information", Answer(13));
        When("Information", Answer(13));
        bool done = false;
        LoadBuilderAnimation(done);
        EXPECT_TRUE(done);
        ExpectSameWork(Work::Take(), before);
        std::vector<ShownDialog> expected = {{"Pick an anim-file", "", {" _OK ", " _CANCEL "}}, sure};
        if (c.warned) expected.push_back(warning);
        expected.push_back(refusal);
        EXPECT_EQ(ShownDialogs(), expected);

        When("Request", Answer(13));
        if (c.warned) When("Information", Answer(13));
        bool kdone = false, kchanged = false;
        LoadAnimation(MainWindow, Dos(c.file), kdone, kchanged);
        EXPECT_TRUE(kdone);
        EXPECT_TRUE(AnimLoaded);
        FreeAnimation();
        FreeObjectTree();
        CloseWindow(MainWindow);
        EXPECT_EQ(Unused(), 0u);
        ExpectAllInputUsed();
    }
}

// A file that fails after its header (here: the largest counts, and then
// no face chunk) leaves the work as it was, when there is room to read it
// beside the open animation. Only when the two do not fit at once is the
// open one released first; the failure then leaves nothing loaded, and
// closing the menu with "_CANCEL" leaves no picture of it on the screen.
TEST_F(ShellTest, AFailedLoadKeepsTheWorkUnlessItHadToMakeRoom) {
    AnimHeader header{};
    header.Version = 1;
    header.FrameCount = MaxFrames;
    header.FaceCount = MaxFaces;
    header.CoordCount = MaxCoords;
    {
        std::ofstream big(dir_.Host("BIG.ANI"), std::ios::binary);
        big.write("KINO-SEQ", 8);
        big.write(reinterpret_cast<const char*>(&header), sizeof header);
    }
    const uint32_t estimate = LoadEstimate(MaxFrames, MaxFaces, MaxCoords);
    for (bool room : {true, false}) {
        SCOPED_TRACE(room ? "room for both" : "room for one");
        if (!room) {  // a new run of plexa
            StartFresh();
            OpenEditingScreen();
            Install();
            t_ = 300;
            ASSERT_EQ(pc::DosChangeDir(dir_.Dos()), 0);
        }
        std::vector<Work> work;
        auto checkpoint = [&] {
            Hot('i');
            When("Information", [&work](Window*) {
                work.push_back(Work::Take());
                FromNow(100).Key(13);
            });
        };
        NewAnim("W");
        AddFace({Key(13)}, "TRI", 3);
        checkpoint();
        Disk();
        When("Disk operation", [room, estimate](Window* w) {
            // The menu's own background is taken; what the open animation
            // holds stays taken until the file is read: one byte short.
            if (!room) pc::SetHeapBudget(pc::HeapUsed() + estimate - 1);
            Play(w, {Key('l'), Key('c')});
        });
        When("Pick an anim-file", Enter("BIG.ANI"));
        When("Request", Answer(13));
        When("Information", Answer(13));  // Face chunk expected
        checkpoint();
        QuitAndRun();
        pc::SetHeapBudget(pc::kDefaultHeapBudget);
        ASSERT_EQ(work.size(), 2u);
        EXPECT_GT(work[0].doc.previewBelow, 0);
        if (room) {
            ExpectSameWork(work[1], work[0]);
        } else {
            EXPECT_FALSE(work[1].doc.loaded);
            EXPECT_EQ(work[1].doc.previewBelow, 0);
            EXPECT_EQ(work[1].doc.enabled, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
            // The tree stays, without effect, until a new animation.
            EXPECT_EQ(work[1].tree, work[0].tree);
        }
        const ShownDialog failed{"Information", "DOS-ERROR\nFile has wrong format!\nFace chunk expected.",
                                 {"_Continue"}};
        EXPECT_EQ(std::count(ShownDialogs().begin(), ShownDialogs().end(), failed), 1);
    }
}

// A one-frame file whose Parent fields disagree with its child links (the
// loader warns and keeps them): plexa's tree follows the child links, so a
// face added beside a face lands in that face's real parent, and after the
// rebuild every Parent names the entry whose child chain holds it.
TEST_F(ShellTest, AfterLoadingMixedUpParentsTheChildLinksDecide) {
    AnimDef def;
    def.faces = {FaceDef{0, 1, 1, true}, FaceDef{3}, FaceDef{3}};
    def.places = {EntryPlace{1, "A"}, EntryPlace{2, "F"}, EntryPlace{1, "G"}};
    LoadTestAnimation(def);
    FaceTable[2].Parent = 1;  // F hangs below A, but names the root
    SaveAs("MIX.ANI");
    std::vector<Doc> docs;
    Load("MIX.ANI");
    When("Information", Answer(13));  // the warning
    Checkpoint(docs);
    AddFace({Double(1), Double(1)}, "NEW", 3);  // into A, then F: beside F
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(ShownDialogs()[2], (ShownDialog{"Information", "WARNING:\nParent/Child relations are mixed up!",
                                             {"_Continue"}}));
    // Rebuilt from the tree: F's Parent is A already.
    ExpectEntries(docs[0], {{"ROOT", 1, 0, 0, 2, 0, 0},
                            {"A", 1, 1, 3, 4, 0, 0},
                            {"G", 0, 1, 0, 0, 4, 3},
                            {"F", 0, 2, 0, 0, 1, 3}});
    ExpectEntries(docs[1], {{"ROOT", 1, 0, 0, 2, 0, 0},
                            {"A", 1, 1, 3, 4, 0, 0},
                            {"G", 0, 1, 0, 0, 7, 3},
                            {"F", 0, 2, 5, 0, 4, 3},
                            {"NEW", 0, 2, 0, 0, 1, 3}});
    for (const Doc& d : docs) {
        for (size_t i = 0; i < d.faces.size(); ++i)
            for (int c = d.faces[i].FirstChild; c != 0; c = d.faces[size_t(c - 1)].NextSibling)
                EXPECT_EQ(int(d.faces[size_t(c - 1)].Parent), int(i + 1)) << "entry " << c;
    }
}

// An animation beyond 200 entries or 600 points could be saved but never
// loaded again: adding stops at the limits, and the point count offers
// only what still fits.
TEST_F(ShellTest, AddingStopsAtTheLimits) {
    auto faces = [](int twenties, int rest) {
        std::vector<NodeSpec> specs;
        for (int i = 0; i < twenties; ++i) specs.push_back({"F" + std::to_string(i), false, -1, 20});
        if (rest > 0) specs.push_back({"R", false, -1, rest});
        return specs;
    };
    std::vector<NodeSpec> objects199;
    for (int i = 1; i <= 199; ++i) objects199.push_back({"O" + std::to_string(i), true, -1});
    std::vector<NodeSpec> objects198(objects199.begin(), objects199.end() - 1);
    struct Case {
        const char* name;
        std::vector<NodeSpec> tree;
        bool object;
        bool refused;
        std::vector<std::string> counts;  // typed into the point-count box, in turn
        int faces, coords;                // afterwards
    };
    const Case cases[] = {
        {"200 entries", objects199, true, true, {}, 200, 0},
        {"a face at 200 entries", objects199, false, true, {}, 200, 0},
        {"199 entries", objects198, true, false, {}, 200, 0},
        {"598 points", faces(29, 18), false, true, {}, 31, 598},
        {"590 points: 20 and 11 do not fit, 10 does", faces(29, 10), false, false, {"20", "11", "10"}, 32, 600},
        {"597 points: 3 still fits", faces(29, 17), false, false, {"3"}, 32, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildTreeByHand(c.tree);
        OpenMainWindow();
        ClearShownDialogs();
        if (c.refused) {
            When("Information", Answer(13));
        } else {
            When(c.object ? "Add object" : "Add face", Answer(13));
            When("Enter text", Enter("NEW"));
            if (!c.object) {
                When("Enter number", [counts = c.counts](Window*) {
                    pc::Script& s = FromNow(100);
                    for (const std::string& n : counts) {
                        for (int i = 0; i < 4; ++i) s.After(10).Key(8);
                        s.After(10).Text(n).After(10).Key(13).After(300);
                    }
                });
            }
        }
        AddNode(plexa::MainWindow, c.object);
        EXPECT_EQ(int(Header.FaceCount), c.faces);
        EXPECT_EQ(int(Header.CoordCount), c.coords);
        EXPECT_EQ(CountObjectNodes(), c.faces);
        if (c.refused) {
            ASSERT_EQ(ShownDialogs().size(), 1u);
            EXPECT_EQ(ShownDialogs()[0],
                      (ShownDialog{"Information", "ERROR:\nToo many faces or coords!", {"_Continue"}}));
        }
        EXPECT_EQ(Unused(), 0u);
        ExpectAllInputUsed();
        CloseWindow(MainWindow);
    }
}

// Names, colours and the palette set in the property dialogs (the vector
// editor opens them; the builder takes the face table over into its tree
// when the editor is left) reach the saved file and kinora.
TEST_F(ShellTest, WhatThePropertyDialogsChangeIsSaved) {
    BuildTreeByHand({{"A", true, -1}, {"F", false, 0, 3}});
    const uint8_t red40 = Header.Palette[40][0];
    OpenMainWindow();
    When("Select one...", Steps({Double(1), Double(1)}));  // into A, then the face F
    When("View Face", [](Window* w) {
        pc::Script& s = FromNow(100);
        auto replace = [&](Control* field, const std::string& text) {
            ClickControl(s, w, field, field->width - 5, 5);
            for (int i = 0; i < 14; ++i) s.After(10).Key(8);
            s.After(10).Text(text).After(10).Key(13).After(300);
        };
        replace(NamedControl(w, FaceControl::Name), "HEAD");
        replace(NamedControl(w, FaceControl::Color), "40");
        ClickControl(s, w, NamedControl(w, FaceControl::Change), 10, 5);
        s.After(1500);
        ClickControl(s, w, NamedControl(w, FaceControl::Drop), 6, 5);
        s.After(1500);
        ClickControl(s, w, NamedControl(w, FaceControl::Ok), 6, 5);
    });
    When("Change palette", [](Window* w) {
        pc::Script& s = FromNow(100);
        ClickControl(s, w, NamedControl(w, PaletteControl::Red), 140, 5);  // one page (4) up
        s.After(300);
        ClickControl(s, w, NamedControl(w, PaletteControl::Ok), 6, 5);
    });
    When("", [](Window* popup) {  // the colour list, opened on BLUE: row 2 is BROWN
        ListBox* box = BoxOf(popup);
        pc::Script& s = FromNow(100);
        ClickControl(s, popup, box->rows[1], 20, 5);
        s.After(100);
        ClickControl(s, popup, box->rows[1], 20, 5);
    });
    bool changed = false;
    SelectOne(changed);
    EXPECT_TRUE(changed);
    BuildObjectTree();  // as after the editor

    When("Save file as", Enter("COLOUR"));
    SaveBuilderAnimation();
    CloseWindow(MainWindow);
    EXPECT_EQ(Unused(), 0u);
    ExpectAllInputUsed();

    FreeAnimation();
    bool done = false, loadedChanged = false;
    LoadAnimation(nullptr, Dos("COLOUR.ANI"), done, loadedChanged);
    ASSERT_TRUE(done);
    ASSERT_EQ(Header.FaceCount, 3);
    EXPECT_EQ(NameText(FaceTable[2].Name), "HEAD");
    EXPECT_EQ(FaceTable[2].Color, 40);
    EXPECT_EQ(FaceTable[2].EditorColor, 6);  // BROWN
    EXPECT_EQ(Header.Palette[40][0], red40 + 4);
}

}  // namespace
