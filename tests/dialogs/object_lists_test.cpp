// The object lists: listings of the tree, face selection, the stored
// selections, picking an entry and the properties of one.
#include "dialogs/object_lists.h"


#include "dialog_fixture.h"
#include "support/dialog_script.h"
#include "dialogs/property_dialogs.h"
#include "tree_fixture.h"

using namespace dlgtest;
using namespace treetest;
using namespace dlgscript;

namespace {

// A child's line opens with three spaces. On a marked face this one-character string takes the
// place of the first, so kMark + "  F1" stands where "   F1" stood.
const std::string kMark(1, SelectionMark);

// ROOT
//   A (OBJ)      -> B (OBJ) -> F2 (points 4-7)
//                -> F3 (points 8-10)
//   F1 (points 1-3)
//   EMPTY (a face without points)
const std::vector<EntrySpec> kTree = {
    {"ROOT", true, 0},     {"A", true, 1},      {"F1", false, 1, 3}, {"B", true, 2},
    {"F2", false, 4, 4},   {"F3", false, 2, 3}, {"EMPTY", false, 1, 0},
};

// Every dialog that opens takes the next script queued for its title.
class ObjectListTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dlgscript::Install();
    }
    void TearDown() override {
        dlgscript::Uninstall();
        // The tree goes while the base fixture still stands. Tests that have already called
        // FreeAnimation themselves run it a second time here, so it has to accept that nothing is
        // loaded.
        FreeAnimation();
        DialogTest::TearDown();
    }
    static void When(const std::string& title, dlgscript::Script script) { dlgscript::When(title, std::move(script)); }
    static void When(const std::string& title, std::vector<Act> acts) { dlgscript::When(title, Steps(std::move(acts))); }
};

std::vector<std::string> Lines(const ObjectList& list) { return Texts(list.lines); }

TEST_F(ObjectListTest, ListingsShowPrefixesMarksAndObjects) {
    struct Case {
        const char* name;
        // Entries count from 1 in kTree's order: ROOT 1, A 2, F1 3, B 4, F2 5, F3 6, EMPTY 7.
        // Entry n therefore sits in FaceTable[n - 1].
        int16_t object;
        std::vector<int> selected;
        bool marks;
        std::vector<std::string> lines;
        std::vector<int16_t> entries;
    };
    // One selected point is enough to mark a face: point 2 out of F1's 1-3. In the listing of A,
    // points 5 and 8 mark F3, but B stays plain although F2 below it holds point 5.
    const Case cases[] = {
        {"the root, nothing selected", 1, {}, true,
         {"  ROOT (OBJ)", "   A (OBJ)", "   F1", "   EMPTY"}, {1, 2, 3, 7}},
        {"a selected child face is marked", 1, {2}, true,
         {"  ROOT (OBJ)", "   A (OBJ)", kMark + "  F1", "   EMPTY"}, {1, 2, 3, 7}},
        {"no marks when none are wanted", 1, {1, 2, 3}, false,
         {"  ROOT (OBJ)", "   A (OBJ)", "   F1", "   EMPTY"}, {1, 2, 3, 7}},
        {"objects never carry the mark", 2, {5, 8}, true,
         {"  A (OBJ)", "   B (OBJ)", kMark + "  F3"}, {2, 4, 6}},
        {"a listing one level down", 4, {}, true, {"  B (OBJ)", "   F2"}, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildTree(kTree);
        SelectPoints(c.selected);
        ObjectList list;
        BuildObjectList(c.object, list, c.marks);
        EXPECT_EQ(Lines(list), c.lines);
        EXPECT_EQ(list.entries, c.entries);
        for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(FindEntryByLine(list, int(i)), c.entries[i]);
        // Lines just outside the listing, -1 and one past the last, give 0, a number no entry has.
        EXPECT_EQ(FindEntryByLine(list, -1), 0);
        EXPECT_EQ(FindEntryByLine(list, int(c.entries.size())), 0);
        FreeObjectList(list);
        EXPECT_EQ(list.lines, nullptr);
    }
}

// The answer is the parent the selected faces share, else the root. {5, 8} selects F2 under B (4)
// and F3 under A (2). A lies above both, yet the result is 1: direct parents are compared, and no
// nearest common ancestor is sought.
TEST_F(ObjectListTest, SelectionParentIsTheCommonParentOfSelectedFaces) {
    const struct {
        std::vector<int> selected;
        int16_t parent;
    } cases[] = {
        {{}, 1},
        {{2}, 1},          // F1 under the root
        {{8}, 2},          // F3 under A
        {{8, 9, 10}, 2},
        {{5}, 4},          // F2 under B
        {{5, 8}, 1},       // different parents
        {{1, 8}, 1},
    };
    // One tree serves the whole table because SelectPoints replaces the selection: {5} gives 4
    // right after points 8 to 10 were selected.
    BuildTree(kTree);
    for (const auto& c : cases) {
        SelectPoints(c.selected);
        EXPECT_EQ(SelectionParent(), c.parent) << ::testing::PrintToString(c.selected);
    }
    FreeAnimation();
    // Without a tree the answer is still the root's number and not 0, so the result alone does not
    // tell whether anything is loaded.
    EXPECT_EQ(SelectionParent(), 1);
}

TEST_F(ObjectListTest, EntrySelectionReachesEveryFaceBelowAnObject) {
    BuildTree(kTree);
    ObjectList list;
    BuildObjectList(1, list, true);
    // Line 1 is A: F2 (inside B) and F3, not F1 beside A.
    SetEntrySelection(list, 1, true);
    EXPECT_EQ(SelectedPoints(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Lines(list)[1], "   A (OBJ)");
    // A face line takes the mark it will have in the rebuilt listing.
    SetEntrySelection(list, 2, true);
    EXPECT_EQ(SelectedPoints(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Lines(list)[2], kMark + "  F1");
    SetEntrySelection(list, 3, true);  // EMPTY has no point to select
    EXPECT_EQ(Lines(list)[3], "   EMPTY");
    SetEntrySelection(list, 1, false);
    EXPECT_EQ(SelectedPoints(), (std::vector<int>{1, 2, 3}));
    SetEntrySelection(list, 2, false);
    EXPECT_EQ(Lines(list)[2], "   F1");
    EXPECT_TRUE(SelectedPoints().empty());
    // The root's line reaches everything.
    SetEntrySelection(list, 0, true);
    EXPECT_EQ(SelectedPoints().size(), 10u);
    // Flipping follows the mark of the line given.
    FlipFaceSelection(kMark + "  F1", 3);
    // The direction comes from the text of the line, not from the selection: a marked line
    // deselects entry 3, a plain one selects it. A caller has to pass the line as it currently
    // stands.
    EXPECT_FALSE(IsFaceSelected(3));
    FlipFaceSelection("   F1", 3);
    EXPECT_TRUE(IsFaceSelected(3));
    FreeObjectList(list);
}

TEST_F(ObjectListTest, WalksOfDamagedLinksEnd) {
    BuildTree(kTree);
    // F1 leads back to A: the root's child chain runs in a circle.
    FaceTable[2].NextSibling = 2;
    ObjectList list;
    BuildObjectList(1, list, true);
    // The walk A, F1, A stops at the first repeat. EMPTY drops out because F1's link was the one
    // that led to it.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"  ROOT (OBJ)", "   A (OBJ)", "   F1"}));
    SetSubtreeSelection(2, true);
    // Ten points include F1's 1-3, and F1 is not below A. Started at an entry, this walk goes on
    // along its siblings as well as down, unlike SetEntrySelection on A's line, so it meets the
    // circle too.
    EXPECT_EQ(SelectedPoints().size(), 10u);
    // A link beyond the table ends the chain.
    FaceTable[2].NextSibling = 99;
    FaceTable[3].FirstChild = -4;
    BuildObjectList(1, list, true);
    EXPECT_EQ(list.entries, (std::vector<int16_t>{1, 2, 3}));
    SetSubtreeSelection(1, false);
    EXPECT_EQ(SelectedPoints(), (std::vector<int>{4, 5, 6, 7}));  // F2 sits below the broken link
    // A point run beyond the points is cut to them.
    FaceTable[2].NumCoords = 50;
    // Cleared first, so that the ten points counted below come from F1 alone: its run starts at
    // point 1, claims 50 and is cut at 10.
    SelectPoints({});
    SetSubtreeSelection(3, true);
    EXPECT_EQ(SelectedPoints().size(), 10u);
    FreeObjectList(list);
}

// The picker gives the entry of the row the user chose, whatever the
// names: a face named like an object line, equal names, an empty name.
TEST_F(ObjectListTest, PickObjectGivesTheEntryOfTheRowNotOfItsName) {
    struct Case {
        const char* name;
        std::vector<EntrySpec> tree;
        std::vector<Act> acts;
        int16_t expected;
    };
    // Row 0 is the root's own line, so Row(2) is the second child, entry 3 in these flat trees. In
    // the first one the object A and the face "A (OBJ)" both read "   A (OBJ)"; a search by text
    // could end at entry 2.
    const Case cases[] = {
        {"a face named \"A (OBJ)\" beside the object A",
         {{"ROOT", true, 0}, {"A", true, 1}, {"A (OBJ)", false, 1, 3}},
         {Row(2), Press(PickControl::Ok)}, 3},
        {"the object A beside that face", {{"ROOT", true, 0}, {"A (OBJ)", false, 1, 3}, {"A", true, 1}},
         {Row(2), Press(PickControl::Ok)}, 3},
        {"the second of two equal names", {{"ROOT", true, 0}, {"TWIN", false, 1, 3}, {"TWIN", false, 1, 3}},
         {Row(2), Press(PickControl::Ok)}, 3},
        {"an empty name", {{"ROOT", true, 0}, {"", false, 1, 3}, {"X", false, 1, 3}},
         {Row(1), Key(13)}, 2},
        {"a face whose name ends in (OBJ), double pressed",
         {{"ROOT", true, 0}, {"B", true, 1}, {"B (OBJ)", false, 1, 3}}, {Double(2)}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildTree(c.tree);
        When("Delete", c.acts);
        EXPECT_EQ(PickObject("Delete"), c.expected);
        ExpectAllInputUsed();
    }
}

TEST_F(ObjectListTest, PickObjectNavigatesAndCancels) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::vector<Act> acts;
        int16_t expected;
    };
    // A double press on an object lists it, on row 0 it goes up to the parent, and on a face it
    // picks. Double(1), Double(2) lists A, B, F3 and takes F3, entry 6. After a descent the
    // highlight is on the listed object's own line, so OK inside B gives 4. With point 8 selected
    // the picker opens on A.
    const Case cases[] = {
        {"Esc", {}, {Row(2), Key(27)}, 0},
        {"the close button", {}, {Press(-2)}, 0},
        {"_Cancel", {}, {Row(2), Press(PickControl::Cancel)}, 0},
        {"OK at once: the root's own line", {}, {Press(PickControl::Ok)}, 1},
        {"Enter on an object line", {}, {Row(1), Key(13)}, 2},
        {"down into A, double press on F3", {}, {Double(1), Double(2)}, 6},
        {"down into A and B, OK on B's own line", {}, {Double(1), Double(1), Press(PickControl::Ok)}, 4},
        {"down into A, up again, F1", {}, {Double(1), Double(0), Double(2)}, 3},
        {"the root's own line stays", {}, {Double(0), Double(2)}, 3},
        {"T goes to the root", {}, {Double(1), Double(1), Key('t'), Double(2)}, 3},
        {"opens beside the selection", {8}, {Row(2), Press(PickControl::Ok)}, 6},
        {"T on the root changes nothing", {}, {Key('T'), Row(3), Key(13)}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildTree(kTree);
        SelectPoints(c.selected);
        When("Add face", c.acts);
        EXPECT_EQ(PickObject("Add face"), c.expected);
        ExpectAllInputUsed();
        EXPECT_EQ(Gui->topWindow, nullptr);
    }
    FreeAnimation();
    EXPECT_EQ(PickObject("Add face"), 0);  // nothing loaded: no dialog
    // One title was recorded for each case, so an equal count shows that the call without a tree
    // opened no dialog.
    EXPECT_EQ(Titles().size(), std::size(cases));
}

TEST_F(ObjectListTest, SelectObjectsChangesTheSelectionRowByRow) {
    struct Case {
        const char* name;
        std::vector<int> before;
        std::vector<Act> acts;
        std::vector<int> after;
        // Not a comparison of before and after: adding EMPTY or walking into A reports true with
        // the points as they were, while Esc or moving the highlight reports false.
        bool changed;
    };
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Case cases[] = {
        {"_Add on an object line: every face below it", {}, {Row(1), Press(SelectControl::Add)},
         {4, 5, 6, 7, 8, 9, 10}, true},
        {"_Remove on an object line", all, {Row(1), Press(SelectControl::Remove)}, {1, 2, 3}, true},
        {"_Add then _Remove on the same face row", {}, {Row(2), Press(SelectControl::Add), Press(SelectControl::Remove)},
         {}, true},
        {"_Add on a face row", {}, {Row(2), Press(SelectControl::Add)}, {1, 2, 3}, true},
        // The highlight stays on EMPTY, though its line takes no mark: the
        // second _Add acts on EMPTY again, not on the root's line.
        {"a face without points, twice", {}, {Row(3), Press(SelectControl::Add), Press(SelectControl::Add)}, {}, true},
        {"A_ll", {2}, {Press(SelectControl::All)}, all, true},
        {"_None", {2, 9}, {Press(SelectControl::None)}, {}, true},
        {"hot keys L and R", {}, {Key('l'), Row(1), Key('r')}, {1, 2, 3}, true},
        {"double press flips a face", {}, {Double(2)}, {1, 2, 3}, true},
        {"double press twice flips it back", {}, {Double(2), Double(2)}, {}, true},
        {"down into A and B, F2", {}, {Double(1), Double(1), Double(1)}, {4, 5, 6, 7}, true},
        {"up from B to A, F3", {}, {Double(1), Double(1), Double(0), Double(2)}, {8, 9, 10}, true},
        {"T back to the root, F1", {}, {Double(1), Key('T'), Double(2)}, {1, 2, 3}, true},
        {"walking alone counts as a change", {}, {Double(1)}, {}, true},
        {"opens beside the selection", {8}, {Row(1), Press(SelectControl::Add)}, {4, 5, 6, 7, 8}, true},
        {"Esc", {2}, {Key(27)}, {2}, false},
        {"pressing a row alone", {2}, {Row(2), Row(1)}, {2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildTree(kTree);
        SelectPoints(c.before);
        std::vector<Act> acts = c.acts;
        // Cases that do not end with Esc get their closing OK here; without it the dialog would
        // stay open when the acts run out. Calling back() requires at least one act in each case.
        if (acts.back().kind != Act::Key || acts.back().n != 27) acts.push_back(Press(SelectControl::Ok));
        When("Select objects", acts);
        // Starts as the opposite of the expected value, so a SelectObjects that never wrote it
        // would fail the comparison.
        bool changed = !c.changed;
        SelectObjects(changed);
        EXPECT_EQ(SelectedPoints(), c.after);
        EXPECT_EQ(changed, c.changed);
        ExpectAllInputUsed();
    }
}

TEST_F(ObjectListTest, StoreButtonsKeepTheSelection) {
    BuildTree(kTree);
    SelectPoints({8, 9});
    When("Select objects", [](Window* w) {
        pc::SaveScreenPng(OutputPath("select_objects.png"));
        // Points 8 and 9 make the dialog open on A, where row 2 is F3. Store 3 is pressed before
        // _Add and holds 8 and 9; store 6 comes after it and holds 8, 9 and 10.
        Play(w, {Press(SelectControl::Store3), Row(2), Press(SelectControl::Add), Press(SelectControl::Store6),
                 Press(SelectControl::Ok)});
    });
    bool changed = false;
    SelectObjects(changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(StoredSelectionSet[3]);
    EXPECT_TRUE(StoredSelectionSet[6]);
    for (int n : {1, 2, 4, 5}) EXPECT_FALSE(StoredSelectionSet[n]) << n;
    for (int p = 1; p <= 10; ++p) {
        // Stores are indexed by their button number, but the points inside one count from 0, hence
        // p - 1.
        EXPECT_EQ(StoredSelection[3][p - 1], (p == 8 || p == 9) ? 1 : 0) << p;
        EXPECT_EQ(StoredSelection[6][p - 1], (p >= 8) ? 1 : 0) << p;  // F3 is all of A's listing's row 2
    }
    // Storing alone is no change of the selection.
    When("Select objects", {Press(SelectControl::Store1), Press(SelectControl::Ok)});
    SelectObjects(changed);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(StoredSelectionSet[1]);
    EXPECT_EQ(Titles().size(), 2u);
}

TEST_F(ObjectListTest, SelectOneReportsAConfirmationOfAnyPass) {
    BuildTree(kTree);
    // Pass 1: F1 renamed and confirmed with Shift held; pass 2: A's object
    // dialog closed with Esc, Shift released. Pass 3 never comes.
    When("Select one...", [](Window* w) {
        pc::SaveScreenPng(OutputPath("pick_object.png"));
        Play(w, {Double(2)});
    });
    When("View Face", [](Window* w) {
        pc::Script& s = FromNow(100);
        ClickControl(s, w, FindControl(w, int16_t(FaceControl::Name)), 150, 5);
        // Two backspaces clear "F1", and the first Enter only ends the editing of the field. The
        // second one, sent with Shift down, confirms the dialog. Shift has to be down by then,
        // since it is what makes SelectOne open the picker again.
        s.After(100).Key(8).After(50).Key(8).After(50).Text("HEAD").After(50).Key(13);
        s.After(100).Shift(pc::kShiftLeft).After(100).Key(13).After(100);
    });
    When("Select one...", {Row(1), Press(PickControl::Ok)});
    // Shift is let go before Esc, so SelectOne finds it up when this dialog closes and ends there.
    When("View object", [](Window* w) { FromNow(100).Shift(0).After(100).Key(27); });
    bool changed = false;
    SelectOne(changed);
    // True from pass 1 although pass 2 was cancelled: a later Esc must not wipe out an earlier
    // confirmation.
    EXPECT_TRUE(changed);
    EXPECT_EQ(NameText(FaceTable[2].Name), "HEAD");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Select one...", "View Face", "Select one...", "View object"}));
    ExpectAllInputUsed();

    // The root opens its own dialog; cancelling the picker ends at once.
    ClearShownDialogs();
    When("Select one...", {Press(PickControl::Ok)});
    When("View root", {Key(27)});
    SelectOne(changed);
    // The flag was still true going in, so a call that confirms nothing has to reset it.
    EXPECT_FALSE(changed);
    When("Select one...", {Key(27)});
    SelectOne(changed);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Select one...", "View root", "Select one..."}));
}

}  // namespace
