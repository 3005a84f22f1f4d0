// One level of undo after every tool, undo as an exchange of values, and
// copying points from another frame.
#include "editor/undo_copy.h"

#include "editor/frame_moves.h"
#include "editor/point_drag.h"
#include "editor/selection.h"
#include "editor/transform_math.h"
#include "editor/transforms.h"
#include "editor/view_draw.h"
#include "editor_fixture.h"

using namespace edtest;

namespace {

// Exercises the single level of undo: an edit leaves the former points in UndoCoords, and UndoEdit
// exchanges them with the current ones, so a second call redoes the edit. Where a tool or dialog
// needs input, it is queued before the call that consumes it. Results are compared as whole point
// lists, so a change to an unselected point shows up too.
class UndoTest : public EditorTest {
protected:
    // A square around (0, 0) in three frames, each moved 100 units right.
    static void Load() {
        // The offset adds up from frame to frame: point 1 has X = -20, 80 and 180 in frames 1, 2
        // and 3, so a coordinate tells which frame it came from.
        LoadTestAnimation(ShapesAnim({Shape{{{-20, -10}, {20, -10}, {20, 10}, {-20, 10}}}}, 3, 100, 0));
    }
};

TEST_F(UndoTest, UndoAfterEveryToolRestoresAndRedoes) {
    struct Case {
        const char* name;
        void (*tool)();
    };
    const std::vector<Case> cases = {
        {"drag", [] { DragPoint(); }},
        {"move", [] { MoveSelection(); }},
        {"rotate Z", [] { RotateSelection(AxisZ); }},
        {"rotate X", [] { RotateSelection(AxisX); }},
        {"rotate Y", [] { RotateSelection(AxisY); }},
        {"scale", [] { ScaleSelection(true, true); }},
        {"scale X", [] { ScaleSelection(true, false); }},
        {"scale Y", [] { ScaleSelection(false, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Load();
        Select({1, 3});
        const std::vector<Coord> before = Points();
        // The press lands 2 columns and 1 row off point 1, and the click comes 30 columns and 20
        // rows further on. Unzoomed, a unit is 2 pixels, so the pointer travels (15, 10) units.
        PressAt(ScreenX(-20) + 2, ScreenY(-10) + 1);
        ThenClickAt(ScreenX(-20) + 32, ScreenY(-10) + 21);
        c.tool();
        const std::vector<Coord> edited = Points();
        // If the tool changed nothing, the checks below would pass even with an undo that does
        // nothing.
        ASSERT_NE(edited, before);
        UndoEdit();
        EXPECT_EQ(Points(), before);
        UndoEdit();
        EXPECT_EQ(Points(), edited);
    }
}

TEST_F(UndoTest, SwapExchangesValuesAndKeepsTheArrays) {
    Load();
    Coord* frameCoords = CurrentFrame->Coords;
    Coord* undo = UndoCoords;
    // Written straight into the array, past the tools, so UndoCoords still holds the loaded (-20,
    // -10) and the exchange has two different values to show.
    CurrentCoords[0] = Coord{-33, -33};
    SwapUndo();
    EXPECT_EQ(CurrentCoords, frameCoords);
    EXPECT_EQ(CurrentFrame->Coords, frameCoords);
    EXPECT_EQ(UndoCoords, undo);
    EXPECT_EQ(CurrentFrame->Coords[0], (Coord{-20, -10}));
    EXPECT_EQ(UndoCoords[0], (Coord{-33, -33}));
    // A frame change takes the frame's own points, never the undo copy's.
    NextEditFrame();
    PrevEditFrame();
    EXPECT_EQ(Points()[0], (Coord{-20, -10}));
    EXPECT_EQ(FrameAt(2)->Coords[0], (Coord{80, -10}));
}

TEST_F(UndoTest, UndoWithNothingToUndoDoesNotRedraw) {
    Load();
    // A patch of colour 4 inside the view area: a redraw would clear it to 0.
    gfx::SetFillStyle(1, 4);
    gfx::Bar(0, 100, 10, 110);
    UndoEdit();
    EXPECT_EQ(pc::ScreenPixel(5, 105), 4);
    EXPECT_EQ(Points(), UndoPoints());
}

TEST_F(UndoTest, CopyTakesTheSelectedPointsOfAnotherFrame) {
    Load();
    NextEditFrame();  // frame 2: the square 100 units right
    Select({1, 3});
    const std::vector<Coord> before = Points();
    AnswerNextDialog(3);
    CopyPointsFromFrame();
    EXPECT_EQ(ShownDialogs().back(), (ShownDialog{"Enter number", "Copy points from frame...", {" _Ok ", "_Cancel"}}));
    std::vector<Coord> expected = before;
    // Points 1 and 3 take frame 3's values; points 2 and 4 are not selected and keep those of
    // frame 2.
    expected[0] = Coord{180, -10};
    expected[2] = Coord{220, 10};
    EXPECT_EQ(Points(), expected);
    EXPECT_EQ(FrameAt(3)->Coords[0], (Coord{180, -10}));  // the source is unchanged
    UndoEdit();
    EXPECT_EQ(Points(), before);
    ExpectAllInputUsed();
}

TEST_F(UndoTest, CopyRefusals) {
    struct Case {
        const char* name;
        int frames;
        bool selected;
        int answer;  // -1: no number asked
        std::string message;
    };
    const std::vector<Case> cases = {
        {"one frame, points selected", 1, true, -1, "You have only got one frame!"},
        {"nothing selected", 3, false, -1, "But no points are selected!"},
        {"the current frame's own number", 3, true, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        LoadTestAnimation(ShapesAnim({Shape{{{-20, -10}, {20, -10}, {20, 10}}}}, c.frames, 100, 0));
        // Frame 2 becomes the current one, which makes the answer 2 in the last case its own
        // number.
        if (c.frames > 1) NextEditFrame();
        if (c.selected) SelectAll();
        CurrentCoords[0] = Coord{1, 1};  // an edit whose undo must survive
        const std::vector<Coord> before = Points();
        const std::vector<Coord> undo = UndoPoints();
        AnswerNextDialog(c.answer);
        CopyPointsFromFrame();
        ASSERT_EQ(ShownDialogs().size(), 1u);
        if (c.answer < 0) {
            EXPECT_EQ(ShownDialogs()[0], (ShownDialog{"Information", c.message, {"_Continue"}}));
        } else {
            EXPECT_EQ(ShownDialogs()[0].text, "Copy points from frame...");
        }
        EXPECT_EQ(Points(), before);
        EXPECT_EQ(UndoPoints(), undo);
        ExpectAllInputUsed();
    }
}

}  // namespace
