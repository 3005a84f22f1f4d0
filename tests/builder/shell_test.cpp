// plexa's shell: files in and out, refusals, limits, the whole run.
#include "builder_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "dialogs/property_dialogs.h"
#include "document_ui/anim_file.h"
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

TEST_F(ShellTest, AFileOfSeveralFramesIsRefused) {
    LoadTestAnimation(ShapesAnim(OneTriangle(), 2));
    SaveAs("TWO.ANI");
    std::vector<Doc> docs;
    NewAnim("W");
    AddFace({Key(13)}, "TRI", 3);
    Checkpoint(docs);
    Load("TWO.ANI");
    When("Request", Answer(13));  // "Sure?": an animation is loaded
    When("Information", [&docs](Window*) {
        docs.push_back(TakeDoc());  // the file is loaded while the refusal shows
        FromNow(100).Key(13);
    });
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_GT(docs[0].previewBelow, 0);
    EXPECT_EQ(int(docs[1].header.FrameCount), 2);
    EXPECT_FALSE(docs[2].loaded);
    EXPECT_EQ(docs[2].enabled, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(docs[2].previewBelow, 0);
    EXPECT_EQ(docs[2].treeNodes, 2);  // the old tree waits for the next new animation
    const ShownDialog refusal{"Information",
                              "ERROR: More than one frame in animation!\nPlexa only accepts single framed animations!",
                              {"_Continue"}};
    EXPECT_EQ(std::count(ShownDialogs().begin(), ShownDialogs().end(), refusal), 1);
}

// A tree plexa cannot hold (an entry left out, or reached twice) is refused
// and released; kinora, which has no tree, still loads the file.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {9, 0}, {0, 9}}}, Shape{{{0, 0}, {-9, 0}, {0, -9}}}}));
        c.damage();
        SaveAs(c.file);
        ClearShownDialogs();
        OpenMainWindow();
        When("Pick an anim-file", Enter(c.file));
        if (c.warned) When("Information", Answer(13));
        When("Information", Answer(13));
        bool done = false;
        LoadBuilderAnimation(done);
        EXPECT_TRUE(done);
        EXPECT_FALSE(AnimLoaded);
        EXPECT_EQ(ShownDialogs().size(), c.warned ? 3u : 2u);
        EXPECT_EQ(ShownDialogs().back(), (ShownDialog{"Information",
                                                      "ERROR: Objects and faces do not form one tree!\n"
                                                      "Plexa only accepts animations whose\n"
                                                      "entries all hang from the root once!",
                                                      {"_Continue"}}));

        if (c.warned) When("Information", Answer(13));
        bool kdone = false, kchanged = false;
        LoadAnimation(MainWindow, Dos(c.file), kdone, kchanged);
        EXPECT_TRUE(kdone);
        EXPECT_TRUE(AnimLoaded);
        FreeAnimation();
        CloseWindow(MainWindow);
        EXPECT_EQ(Unused(), 0u);
    }
}

// A load that fails after releasing the animation leaves the menu open;
// closing it with "_CANCEL" must not leave the released picture on the
// screen.
TEST_F(ShellTest, CancellingTheMenuAfterAFailedLoadClearsThePreview) {
    {
        std::ofstream bad(dir_.Host("BAD.ANI"), std::ios::binary);
        AnimHeader header{};
        header.Version = 2;
        bad.write("KINO-SEQ", 8);
        bad.write(reinterpret_cast<const char*>(&header), sizeof header);
    }
    std::vector<Doc> docs;
    NewAnim("W");
    AddFace({Key(13)}, "TRI", 3);
    Checkpoint(docs);
    Disk();
    When("Disk operation", [](Window* w) { Play(w, {Key('l'), Key('c')}); });
    When("Pick an anim-file", Enter("BAD.ANI"));
    When("Request", Answer(13));
    When("Information", Answer(13));  // VERSION-ERROR
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_GT(docs[0].previewBelow, 0);
    EXPECT_FALSE(docs[1].loaded);
    EXPECT_EQ(docs[1].previewBelow, 0);
    EXPECT_EQ(docs[1].enabled, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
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
