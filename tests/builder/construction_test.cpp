// Building animations through plexa's real main loop, as a user would.
#include "builder_fixture.h"

#include <algorithm>
#include <cstring>

#include "dialogs/file_chooser.h"

using namespace buildtest;
using namespace plexa;

namespace {

using P = std::vector<std::pair<int, int>>;
const P kTriangle = {{0, -40}, {35, 20}, {-35, 20}};
const P kSquare = {{0, -40}, {40, 0}, {0, 40}, {-40, 0}};

P Join(const P& a, const P& b) {
    P out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

TEST_F(BuilderTest, StartsWithNothingLoaded) {
    OpenMainWindow();
    EXPECT_EQ(MainWindow->title, "Plexa V0.9");
    EXPECT_EQ(MainWindow->x, 1);  // 2 + 636 passes the right margin
    EXPECT_EQ(MainWindow->height, 90);
    EXPECT_EQ(MainWindow->flags & (WinCloseButton | WinNoSave), WinCloseButton | WinNoSave);
    const struct {
        BuilderControl name;
        ControlKind kind;
        const char* caption;
        int16_t x, y, w, h;
        uint8_t enabled;
    } controls[] = {
        {BuilderControl::Quit, Button, "_QUIT", 540, 24, 80, 16, 1},
        {BuilderControl::Info, Button, "_INFO", 454, 24, 80, 16, 1},
        {BuilderControl::Disk, Button, "DISK", 15, 24, 80, 16, 1},
        {BuilderControl::Show, Button, "_SHOW", 368, 24, 80, 16, 0},
        {BuilderControl::Edit, Button, "_EDIT", 282, 24, 80, 16, 0},
        {BuilderControl::Frame, Label, "", 15, 50, 605, 30, 0},
        {BuilderControl::AddObject, Button, "ADD _OBJECT", 26, 57, 100, 16, 0},
        {BuilderControl::AddFace, Button, "ADD _FACE", 131, 57, 85, 16, 0},
        {BuilderControl::Delete, Button, "_DELETE", 221, 57, 70, 16, 0},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.caption);
        Control* control = NamedControl(MainWindow, c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->kind, c.kind);
        EXPECT_EQ(control->caption, c.caption);
        EXPECT_EQ(control->x, c.x);
        EXPECT_EQ(control->y, c.y);
        EXPECT_EQ(control->width, c.w);
        EXPECT_EQ(control->height, c.h);
        EXPECT_EQ(control->enabled, c.enabled);
    }
    EXPECT_EQ(NamedControl(MainWindow, BuilderControl::Frame)->frameStyle, 2);
    EXPECT_EQ(NamedControl(MainWindow, BuilderControl::Disk)->hotKey, 255);
    EXPECT_EQ(PreviewPixels(92, 349), 0);
    pc::SaveScreenPng(OutputPath("plexa_empty.png"));
    CloseWindow(MainWindow);
}

TEST_F(BuilderTest, NewAnimationHasItsHiddenRootAndNoPoints) {
    std::vector<Doc> docs;
    bool saveEnabled = true;
    NewAnim("WALK");
    Checkpoint(docs);
    Disk();
    When("Disk operation", [&](Window* w) {
        saveEnabled = NamedControl(w, BuilderDiskControl::Save)->enabled;
        pc::SaveScreenPng(OutputPath("plexa_disk_menu.png"));
        Play(w, {Key('c')});
    });
    QuitAndRun();
    ASSERT_EQ(docs.size(), 1u);
    const Doc& d = docs[0];
    ASSERT_TRUE(d.loaded);
    EXPECT_EQ(NameText(d.header.Title), "WALK");
    EXPECT_EQ(int(d.header.Rate), 14);
    EXPECT_EQ(d.header.Version, 1);
    uint8_t palette[256][3];
    DefaultPalette(palette);
    EXPECT_EQ(std::memcmp(d.header.Palette, palette, sizeof palette), 0);
    EXPECT_EQ(int(d.header.FrameCount), 1);
    EXPECT_EQ(d.frames, 1);
    EXPECT_EQ(d.steps, 8);
    EXPECT_EQ(int(d.header.CoordCount), 0);
    ExpectEntries(d, {{"ROOT", 1, 0, 0, 0, 0, 0}});
    EXPECT_EQ(d.faces[0].Color, 0);
    EXPECT_EQ(d.faces[0].EditorColor, 0);
    EXPECT_EQ(d.instances[0].Visible, 0);
    EXPECT_EQ(int(d.instances[0].Z), 0);
    EXPECT_EQ(d.treeNodes, 1);
    EXPECT_TRUE(d.refsValid);
    EXPECT_EQ(d.enabled, (std::vector<int>{1, 1, 1, 1, 1, 0, 1, 1, 1}));
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Disk operation", "Enter text", "Information", "Disk operation", "Request"}));
    // The quit released everything the run took.
    EXPECT_FALSE(AnimLoaded);
    EXPECT_EQ(ObjectTree, nullptr);
    EXPECT_EQ(pc::HeapUsed(), 0u);
}

TEST_F(BuilderTest, NewFacesAreRegularPolygonsWithTheirPointsSelected) {
    std::vector<Doc> docs;
    NewAnim("W");
    AddFace({Key(13)}, "TRI", 3);
    Checkpoint(docs);
    AddFace({Key(13)}, "SQ", 4);
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 2u);

    ExpectEntries(docs[0], {{"ROOT", 1, 0, 0, 2, 0, 0}, {"TRI", 0, 1, 0, 0, 1, 3}});
    EXPECT_EQ(Points(docs[0]), kTriangle);
    EXPECT_EQ(docs[0].selected, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(docs[0].faces[1].Color, 1);
    EXPECT_EQ(docs[0].faces[1].EditorColor, 1);
    EXPECT_EQ(docs[0].instances[1].Visible, 1);

    // The square comes last among the root's children but first in the
    // points, being the newest.
    ExpectEntries(docs[1], {{"ROOT", 1, 0, 0, 2, 0, 0}, {"TRI", 0, 1, 3, 0, 5, 3}, {"SQ", 0, 1, 0, 0, 1, 4}});
    EXPECT_EQ(Points(docs[1]), Join(kSquare, kTriangle));
    EXPECT_EQ(docs[1].selected, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(docs[1].refsValid);
}

TEST_F(BuilderTest, ObjectsGoFirstAndFacesLastAmongTheChildren) {
    std::vector<Doc> docs;
    NewAnim("W");
    AddObject({Key(13)}, "O1");
    AddObject({Key(13)}, "O2");
    AddFace({Key(13)}, "F1", 3);
    AddFace({Key(13)}, "F2", 3);
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 1u);
    ExpectEntries(docs[0], {{"ROOT", 1, 0, 0, 2, 0, 0},
                            {"O2", 1, 1, 3, 0, 0, 0},
                            {"O1", 1, 1, 4, 0, 0, 0},
                            {"F1", 0, 1, 5, 0, 4, 3},
                            {"F2", 0, 1, 0, 0, 1, 3}});
    pc::SaveScreenPng(OutputPath("plexa_two_faces.png"));
}

TEST_F(BuilderTest, AFacePickedAsParentPutsTheNewFaceBesideIt) {
    std::vector<Doc> docs;
    NewAnim("W");
    AddObject({Key(13)}, "A");
    AddFace({Row(1), Press(PickControl::Ok)}, "FA", 3);
    // The picker opens beside the selected FA, in A's listing: FA is row 1
    // and a double press on a face takes it at once.
    AddFace({Double(1)}, "NB", 4);
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 1u);
    ExpectEntries(
        docs[0],
        {{"ROOT", 1, 0, 0, 2, 0, 0}, {"A", 1, 1, 0, 3, 0, 0}, {"FA", 0, 2, 4, 0, 5, 3}, {"NB", 0, 2, 0, 0, 1, 4}});
}

TEST_F(BuilderTest, ATakenNameIsAskedAgainAndAnEmptyOneEndsTheCommand) {
    std::vector<Doc> docs;
    NewAnim("W");
    AddObject({Key(13)}, "A");
    // "A" is taken: asked again, "B" is free.
    AddObject({Key(13)}, "A");
    When("Enter text", Enter("B"));
    Checkpoint(docs);
    // Taken, then an empty answer at the second asking: nothing is added.
    AddObject({Key(13)}, "B");
    When("Enter text", Enter(""));
    // Taken, then "_Cancel" at the second asking: nothing either.
    AddObject({Key(13)}, "A");
    When("Enter text", Steps({Press(2)}));
    // An empty name at once: no point count is asked.
    Hot('f');
    When("Add face", Steps({Key(13)}));
    When("Enter text", Enter(""));
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 2u);
    ExpectEntries(docs[0], {{"ROOT", 1, 0, 0, 2, 0, 0}, {"B", 1, 1, 3, 0, 0, 0}, {"A", 1, 1, 0, 0, 0, 0}});
    EXPECT_EQ(docs[1].faces.size(), 3u);
    EXPECT_EQ(docs[1].treeNodes, 3);
    const std::vector<std::string> titles = Titles();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Enter text"), 1 + 1 + 2 + 2 + 2 + 1);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Enter number"), 0);
}

TEST_F(BuilderTest, DeletingAnObjectTakesEverythingBelowItButNotTheRoot) {
    std::vector<Doc> docs;
    NewAnim("W");
    AddObject({Key(13)}, "A");
    AddObject({Row(1), Press(PickControl::Ok)}, "B");               // under A
    AddFace({Double(1), Row(1), Press(PickControl::Ok)}, "F2", 3);  // under B
    AddFace({Double(0), Press(PickControl::Ok)}, "F3", 4);          // from B's listing up to A
    AddFace({Key('t'), Key(13)}, "F1", 5);                          // from A's listing to the root
    Checkpoint(docs);
    Delete({Row(1), Press(PickControl::Ok)});  // A
    Checkpoint(docs);
    Delete({Key(13)});  // the root's own line
    When("Information", Answer(13));
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 3u);
    ExpectEntries(docs[0], {{"ROOT", 1, 0, 0, 2, 0, 0},
                            {"A", 1, 1, 3, 4, 0, 0},
                            {"F1", 0, 1, 0, 0, 1, 5},
                            {"B", 1, 2, 5, 6, 0, 0},
                            {"F3", 0, 2, 0, 0, 6, 4},
                            {"F2", 0, 4, 0, 0, 10, 3}});
    EXPECT_EQ(docs[0].treeNodes, 6);
    ExpectEntries(docs[1], {{"ROOT", 1, 0, 0, 2, 0, 0}, {"F1", 0, 1, 0, 0, 1, 5}});
    EXPECT_EQ(docs[1].treeNodes, 2);
    // F1's points were untouched by the deletion.
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(int(docs[1].coords[p].X), int(docs[0].coords[p].X));
        EXPECT_EQ(int(docs[1].coords[p].Y), int(docs[0].coords[p].Y));
    }
    // The root stays, and so does everything else.
    ExpectEntries(docs[2], {{"ROOT", 1, 0, 0, 2, 0, 0}, {"F1", 0, 1, 0, 0, 1, 5}});
    const std::vector<ShownDialog>& log = ShownDialogs();
    const ShownDialog refusal{"Information", "You cannot delete the root!", {"_Continue"}};
    EXPECT_EQ(std::count(log.begin(), log.end(), refusal), 1);
}

// The numbering of a rebuild: a sibling chain before the children of its
// members, a later sibling's children before an earlier one's; the newest
// face has the lowest point numbers.
TEST_F(BuilderTest, RebuildNumbersSiblingsBeforeChildren) {
    std::vector<Doc> docs;
    NewAnim("W");
    AddObject({Key(13)}, "B");
    AddObject({Key(13)}, "A");                                     // the root's children: A, B
    AddFace({Row(1), Press(PickControl::Ok)}, "a1", 3);            // under A
    AddFace({Key('T'), Row(2), Press(PickControl::Ok)}, "b1", 4);  // from A's listing, B
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 1u);
    ExpectEntries(docs[0], {{"ROOT", 1, 0, 0, 2, 0, 0},
                            {"A", 1, 1, 3, 5, 0, 0},
                            {"B", 1, 1, 0, 4, 0, 0},
                            {"b1", 0, 3, 0, 0, 1, 4},
                            {"a1", 0, 2, 0, 0, 5, 3}});
}

// The points of the face of that name, as the document holds them.
P FacePoints(const Doc& d, const std::string& name) {
    for (const FaceEntry& e : d.faces) {
        if (NameText(e.Name) != name) continue;
        P out;
        for (int p = 0; p < e.NumCoords; ++p) {
            const Coord& c = d.coords[size_t(e.FirstCoord - 1 + p)];
            out.emplace_back(c.X, c.Y);
        }
        return out;
    }
    ADD_FAILURE() << "no face " << name;
    return {};
}

// Deleting a face that stands between two faces, and an object that is not
// its parent's first child: the other entries keep their links (renumbered)
// and their points.
TEST_F(BuilderTest, DeletingFromTheMiddleOfAChildChainKeepsTheRest) {
    std::vector<Doc> docs;
    NewAnim("W");
    AddObject({Key(13)}, "O1");
    AddObject({Key(13)}, "O2");                        // the root's children: O2, O1
    AddFace({Row(2), Press(PickControl::Ok)}, "G", 3);  // under O1
    AddFace({Key('t'), Key(13)}, "F1", 3);              // from O1's listing to the root
    AddFace({Key(13)}, "F2", 4);
    AddFace({Key(13)}, "F3", 5);
    Checkpoint(docs);
    Delete({Row(4), Press(PickControl::Ok)});  // F2, between F1 and F3
    Checkpoint(docs);
    Delete({Row(2), Press(PickControl::Ok)});  // O1 with G, after O2
    Checkpoint(docs);
    QuitAndRun();
    ASSERT_EQ(docs.size(), 3u);
    ExpectEntries(docs[0], {{"ROOT", 1, 0, 0, 2, 0, 0},
                            {"O2", 1, 1, 3, 0, 0, 0},
                            {"O1", 1, 1, 4, 7, 0, 0},
                            {"F1", 0, 1, 5, 0, 10, 3},
                            {"F2", 0, 1, 6, 0, 6, 4},
                            {"F3", 0, 1, 0, 0, 1, 5},
                            {"G", 0, 3, 0, 0, 13, 3}});
    ExpectEntries(docs[1], {{"ROOT", 1, 0, 0, 2, 0, 0},
                            {"O2", 1, 1, 3, 0, 0, 0},
                            {"O1", 1, 1, 4, 6, 0, 0},
                            {"F1", 0, 1, 5, 0, 6, 3},
                            {"F3", 0, 1, 0, 0, 1, 5},
                            {"G", 0, 3, 0, 0, 9, 3}});
    ExpectEntries(docs[2], {{"ROOT", 1, 0, 0, 2, 0, 0},
                            {"O2", 1, 1, 3, 0, 0, 0},
                            {"F1", 0, 1, 4, 0, 6, 3},
                            {"F3", 0, 1, 0, 0, 1, 5}});
    EXPECT_EQ(docs[1].treeNodes, 6);
    EXPECT_EQ(docs[2].treeNodes, 4);
    for (const char* name : {"F1", "F3", "G"}) EXPECT_EQ(FacePoints(docs[1], name), FacePoints(docs[0], name)) << name;
    for (const char* name : {"F1", "F3"}) EXPECT_EQ(FacePoints(docs[2], name), FacePoints(docs[0], name)) << name;
    EXPECT_EQ(FacePoints(docs[0], "F3"), (P{{0, -40}, {38, -12}, {24, 32}, {-24, 32}, {-38, -12}}));
}

// "_NEW ANIM" over an animation being built asks first: "_No" keeps it
// and the menu open (it can load next), "_Yes" and then an empty title
// keeps it too; "_Yes" and a title leave only the new root.
TEST_F(BuilderTest, NewAnimOverTheWorkAsksAndKeepsItUnlessATitleIsGiven) {
    struct Case {
        const char* name;
        std::vector<Act> menu;
        uint8_t answer;     // to "Are you sure?"
        const char* title;  // nullptr: no title box
        bool replaced;
    };
    const Case cases[] = {
        {"_No", {Key('n'), Key('l'), Key('c')}, 'n', nullptr, false},
        {"_Yes, then no title", {Key('n'), Key('c')}, 'y', "", false},
        {"_Yes and a title", {Key('n')}, 'y', "NEXT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearShownDialogs();
        std::vector<Doc> docs;
        NewAnim("W");
        AddObject({Key(13)}, "O");
        AddFace({Key(13)}, "F", 4);
        Checkpoint(docs);
        Disk();
        When("Disk operation", Steps(c.menu));
        When("Request", Answer(c.answer));
        if (c.title != nullptr) When("Enter text", Enter(c.title));
        // The menu stayed open: its "_LOAD ANIM" opens the chooser.
        if (c.answer == 'n') When("Pick an anim-file", Steps({Press(ChooserControl::Cancel)}));
        Checkpoint(docs);
        QuitAndRun();
        ASSERT_EQ(docs.size(), 2u);
        const ShownDialog question{"Request", "Are you sure?\nThis will destroy all changes!", {"_Yes", "_No"}};
        EXPECT_EQ(std::count(ShownDialogs().begin(), ShownDialogs().end(), question), 1);
        if (c.replaced) {
            EXPECT_EQ(NameText(docs[1].header.Title), "NEXT");
            ExpectEntries(docs[1], {{"ROOT", 1, 0, 0, 0, 0, 0}});
            EXPECT_EQ(docs[1].treeNodes, 1);
            EXPECT_EQ(int(docs[1].header.CoordCount), 0);
        } else {
            EXPECT_EQ(NameText(docs[1].header.Title), "W");
            ExpectEntries(docs[1], {{"ROOT", 1, 0, 0, 2, 0, 0}, {"O", 1, 1, 3, 0, 0, 0}, {"F", 0, 1, 0, 0, 1, 4}});
            EXPECT_EQ(Points(docs[1]), Points(docs[0]));
            EXPECT_EQ(docs[1].treeNodes, 3);
            EXPECT_EQ(docs[1].enabled, docs[0].enabled);
        }
    }
}

}  // namespace
