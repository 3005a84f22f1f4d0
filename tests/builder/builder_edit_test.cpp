// plexa's vector editor, used as a user uses it: a new face (a regular
// polygon), the editor opened with Enter, the face selected with a Shift
// press, one point dragged, the face turned a quarter, back to the main
// window. The object tree takes over the edited points, so the next
// structural command and the saved file keep them.
#include "builder_fixture.h"

#include "document_ui/anim_file.h"
#include "platform/dos.h"
#include "platform/keyboard.h"

using namespace buildtest;
using namespace plexa;

namespace {

class BuilderEditTest : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        ASSERT_EQ(pc::DosChangeDir(dir_.Dos()), 0);
    }
    ScratchDir dir_{"ple"};
};

TEST_F(BuilderEditTest, EditAFaceReturnBuildAndSave) {
    std::vector<Doc> docs;
    NewAnim("MAN");
    // A square: (0, -40), (40, 0), (0, 40), (-40, 0).
    AddFace({Key(13)}, "HEAD", 4);
    // Enter opens the editor. NONE, then a left Shift press on the point
    // (40, 0) selects the whole face again.
    Next().Key(13);
    Hot('n');
    Next().Shift(pc::kShiftLeft).After(50).Click(400, 217).After(50).Shift(0);
    // "Edit": beside the point (0, -40), 20 px right and down: (10, -30).
    Next().Click(321, 138).After(100).Move(341, 158).After(100).Click(341, 158);
    // "Rotate Z": press on (0, 0), 157 px right: a quarter turn clockwise.
    Next().Key('z').After(200).Click(320, 217).After(100).Move(477, 217).After(100).Click(477, 217);
    // RETURN; a look; a new object (the animation is built anew from the
    // tree); a look; save; quit.
    Hot('r');
    Checkpoint(docs);
    AddObject({Key(13)}, "ARM");
    Checkpoint(docs);
    Disk();
    When("Disk operation", [](Window* w) { Play(w, {Key('s'), Key('c')}); });
    When("Save file as", Enter("MAN"));
    Next().Key(27);
    When("Request", Answer(13));

    CloseScreen();
    EXPECT_EQ(PlexaMain(), 0);
    EXPECT_EQ(pc::PendingInput(), 0);
    EXPECT_EQ(Unused(), 0u);
    EXPECT_EQ(pc::HeapUsed(), 0u);

    const std::vector<std::pair<int, int>> edited = {{30, 10}, {0, 40}, {-40, 0}, {0, -40}};
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(Points(docs[0]), edited);
    EXPECT_EQ(docs[0].treeNodes, 2);
    EXPECT_EQ(docs[0].enabled, (std::vector<int>{1, 1, 1, 1, 1, 0, 1, 1, 1}));
    EXPECT_GT(docs[0].previewBelow, 0);
    ExpectEntries(docs[1], {{"ROOT", 1, 0, 0, 2, 0, 0}, {"ARM", 1, 1, 3, 0, 0, 0}, {"HEAD", 0, 1, 0, 0, 1, 4}});
    EXPECT_EQ(Points(docs[1]), edited);

    OpenEditingScreen();
    Uninstall();
    bool done = false, changed = false;
    LoadAnimation(nullptr, dir_.Dos("MAN.ANI"), done, changed);
    ASSERT_TRUE(AnimLoaded);
    EXPECT_EQ(Points(TakeDoc()), edited);
}

}  // namespace
