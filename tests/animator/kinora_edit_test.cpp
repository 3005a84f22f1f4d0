// kinora's vector editor, used as a user uses it: load a file, open the
// editor on a frame, select a face, drag one of its points, turn it a
// quarter, return and save; then the file read back holds exactly that.
#include <gtest/gtest.h>

#include <vector>

#include "animator/animator_shell.h"
#include "document_ui/anim_file.h"
#include "document/anim_model.h"
#include "editor/view_state.h"
#include "gui/screen.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/script.h"
#include "support/test_animation.h"

namespace {

std::vector<std::pair<int, int>> FramePoints(int n) {
    std::vector<std::pair<int, int>> points;
    const FrameNode* frame = FrameAt(n);
    for (int p = 0; p < Header.CoordCount; ++p) points.emplace_back(frame->Coords[p].X, frame->Coords[p].Y);
    return points;
}

class KinoraEditTest : public FreshTest {};

TEST_F(KinoraEditTest, EditAFrameReturnAndSave) {
    const ScratchDir dir("ke");
    ASSERT_EQ(pc::DosChangeDir(dir.Dos()), 0);
    // A triangle and a square in two frames; frame 2 is 1 unit further right.
    OpenEditingScreen();
    LoadTestAnimation(ShapesAnim(
        {Shape{{{1, 0}, {10, 0}, {1, 10}}}, Shape{{{-80, -30}, {-60, -30}, {-60, -10}, {-80, -10}}}}, 2, 1, 0));
    SaveAnimation(nullptr, dir.Dos("WALK.ANI"));
    FreeAnimation();
    CloseScreen();

    pc::Script& s = FromNow(300);
    // DISK, LOAD ANIM, the name, Enter; frame 2; Enter opens the editor.
    s.Click(2 + 15 + 10, 1 + 24 + 6).After(400).Key('l').After(400).Text("WALK.ANI").Key(13).After(400);
    s.Key('+').After(300).Key(13).After(500);
    // Loading selected every point: none, then the triangle by a left
    // Shift press on its point (11, 0).
    s.Key('n').After(200).Shift(pc::kShiftLeft).After(50).Click(342, 217).After(50).Shift(0).After(200);
    // "Edit": press beside the point (2, 0), move 20 px right and down,
    // click: the point goes 10 units right and down, to (12, 10).
    s.Click(325, 218).After(100).Move(345, 238).After(100).Click(345, 238).After(300);
    // "Rotate Z": press on (0, 0), 157 px right, click: a quarter turn
    // clockwise about (0, 0), (x, y) -> (-y, x).
    s.Key('z').After(200).Click(320, 217).After(100).Move(477, 217).After(100).Click(477, 217).After(300);
    // RETURN; DISK, SAVE ANIM as OUT, close the menu; quit.
    s.Key('r').After(500).Click(2 + 15 + 10, 1 + 24 + 6).After(400).Key('s').After(400);
    for (int i = 0; i < 12; ++i) s.After(20).Key(8);
    s.After(20).Text("OUT").Key(13).After(400).Key(27);
    s.After(400).Key(27).After(300).Key('y');
    // The document as the quit question finds it, after the save.
    std::vector<std::pair<int, int>> atQuit;
    int currentAtQuit = 0;
    OnDialogShown() = [&](Window*) {
        if (ShownDialogs().back().text != "Are you sure you wish to quit?") return;
        atQuit = FramePoints(2);
        currentAtQuit = CurrentFrameNo;
    };
    EXPECT_EQ(KinoraMain(), 0);
    ExpectAllInputUsed();
    EXPECT_FALSE(AnimLoaded);
    EXPECT_EQ(pc::HeapUsed(), 0u);

    OpenEditingScreen();
    bool done = false, changed = false;
    LoadAnimation(nullptr, dir.Dos("OUT.ANI"), done, changed);
    ASSERT_TRUE(AnimLoaded);
    ASSERT_EQ(Header.FrameCount, 2);
    // Frame 1 as it was; in frame 2 the triangle dragged and turned, the
    // square (not selected) untouched.
    EXPECT_EQ(FramePoints(1), (std::vector<std::pair<int, int>>{
                                  {1, 0}, {10, 0}, {1, 10}, {-80, -30}, {-60, -30}, {-60, -10}, {-80, -10}}));
    EXPECT_EQ(FramePoints(2), (std::vector<std::pair<int, int>>{
                                  {-10, 12}, {0, 11}, {-10, 2}, {-79, -30}, {-59, -30}, {-59, -10}, {-79, -10}}));
    EXPECT_EQ(atQuit, FramePoints(2));
    EXPECT_EQ(currentAtQuit, 2);
    // The view state outlives the editor: still unzoomed.
    EXPECT_EQ(ZoomLevel, 0);
}

}  // namespace
