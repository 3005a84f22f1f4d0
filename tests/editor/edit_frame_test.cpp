// The editor window and its loop, driven with scripted input as a user
// works: its controls, what is on without an animation or in the builder,
// the keys, presses in the view with and without modifiers, the dialogs
// it opens, and the view state kept from one call to the next.
#include "editor/edit_frame.h"

#include <functional>
#include <map>

#include "dialogs/list_box.h"
#include "dialogs/object_lists.h"
#include "dialogs/property_dialogs.h"
#include "editor/edit_controls.h"
#include "editor/selection.h"
#include "editor/view_draw.h"
#include "editor_fixture.h"
#include "gui/control_names.h"
#include "platform/keyboard.h"

using namespace edtest;

namespace {

using EC = EditControl;

class EditFrameTest : public EditorTest {
protected:
    // Two squares and a triangle in three frames, each frame 10 units
    // further right.
    static void Load(int frames = 3) {
        LoadTestAnimation(
            ShapesAnim({Shape{{{-60, -10}, {-40, -10}, {-40, 10}, {-60, 10}}},
                        Shape{{{0, -10}, {20, -10}, {20, 10}, {0, 10}}}, Shape{{{60, 0}, {80, 0}, {70, 20}}}},
                       frames, 10, 0));
    }

    // The editor as it stands when it first waits for input (the script is
    // used up at once); the window stays open for a look and is closed by
    // CloseEditor.
    static void OpenEditor(const std::string& title) {
        EXPECT_THROW(EditFrame(title), pc::ScriptExhausted);
        ASSERT_NE(EditWindow, nullptr);
    }
    static void CloseEditor() {
        CloseWindow(EditWindow);
        EditWindow = nullptr;
    }
};

TEST_F(EditFrameTest, TheTwentyControls) {
    Load();
    OpenEditor("Kinora V0.9");
    Snap("window");
    EXPECT_EQ(EditWindow->x, 1);  // 2 + 636 passes the right margin
    EXPECT_EQ(EditWindow->y, 1);
    EXPECT_EQ(EditWindow->width, 636);
    EXPECT_EQ(EditWindow->height, 90);
    EXPECT_EQ(EditWindow->title, "Kinora V0.9");
    EXPECT_EQ(EditWindow->flags & (WinNoTitle | WinCloseButton | WinNoSave), WinNoSave);
    struct Row {
        EC name;
        ControlKind kind;
        int16_t x, y, w, h;
        const char* caption;
        uint8_t hotKey;
        uint8_t state;
    };
    const Row rows[] = {
        {EC::Return, Button, 540, 24, 80, 16, "_RETURN", 'R', 0},
        {EC::View, Button, 15, 24, 80, 16, "VIEW", 255, 0},
        {EC::Select, Button, 105, 24, 80, 16, "_SELECT", 'S', 0},
        {EC::All, Button, 186, 24, 45, 16, "_ALL", 'A', 0},
        {EC::None, Button, 232, 24, 45, 16, "_NONE", 'N', 0},
        {EC::ZoomNo, ToggleButton, 289, 24, 25, 16, "NO", 255, 1},
        {EC::Zoom2, ToggleButton, 315, 24, 65, 16, "ZOOM*2", 255, 0},
        {EC::Zoom4, ToggleButton, 381, 24, 25, 16, "*4", 255, 0},
        {EC::AnimPos, Button, 454, 24, 80, 16, "ANIM POS", 255, 0},
        {EC::ToolFrame, Label, 15, 50, 605, 30, "", 255, 0},
        {EC::Copy, Button, 514, 57, 45, 16, "COPY", 255, 0},
        {EC::Undo, Button, 565, 57, 45, 16, "_UNDO", 'U', 0},
        {EC::ToolEdit, ToggleButton, 26, 57, 45, 16, "_Edit", 'E', 1},
        {EC::ToolMove, ToggleButton, 75, 57, 45, 16, "_Move", 'M', 0},
        {EC::ToolRotateZ, ToggleButton, 124, 57, 85, 16, "Rotate _Z", 'Z', 0},
        {EC::ToolRotateX, ToggleButton, 210, 57, 25, 16, "_X", 'X', 0},
        {EC::ToolRotateY, ToggleButton, 236, 57, 25, 16, "_Y", 'Y', 0},
        {EC::ToolScale, ToggleButton, 265, 57, 55, 16, "S_cale", 'C', 0},
        {EC::ToolScaleX, ToggleButton, 321, 57, 25, 16, "X", 255, 0},
        {EC::ToolScaleY, ToggleButton, 347, 57, 25, 16, "Y", 255, 0},
    };
    int count = 0;
    for (Control* c = EditWindow->firstControl; c != nullptr; c = c->next) count += c->id > 0;
    EXPECT_EQ(count, 20);
    for (const Row& r : rows) {
        Control* c = NamedControl(EditWindow, r.name);
        ASSERT_NE(c, nullptr) << int(r.name);
        EXPECT_EQ(c->kind, r.kind) << r.caption;
        EXPECT_EQ((std::array<int16_t, 4>{c->x, c->y, c->width, c->height}),
                  (std::array<int16_t, 4>{r.x, r.y, r.w, r.h}))
            << r.caption;
        EXPECT_EQ(c->caption, r.caption);
        EXPECT_EQ(c->hotKey, r.hotKey) << r.caption;
        EXPECT_EQ(c->state, r.state) << r.caption;
        EXPECT_EQ(c->enabled, r.kind == Label ? 0 : 1) << r.caption;
    }
    EXPECT_EQ(NamedControl(EditWindow, EC::ToolFrame)->frameStyle, 2);
    // Each member of a group names all the others, in window order.
    const Control* zoom2 = NamedControl(EditWindow, EC::Zoom2);
    EXPECT_EQ((std::vector<int16_t>(zoom2->group, zoom2->group + zoom2->groupSize)), (std::vector<int16_t>{6, 8}));
    const Control* rotateX = NamedControl(EditWindow, EC::ToolRotateX);
    EXPECT_EQ((std::vector<int16_t>(rotateX->group, rotateX->group + rotateX->groupSize)),
              (std::vector<int16_t>{13, 14, 15, 17, 18, 19, 20}));
    CloseEditor();
}

TEST_F(EditFrameTest, WhatIsOffInTheBuilderAndWithNothingLoaded) {
    struct Case {
        const char* name;
        const char* title;
        bool loaded;
        std::vector<EC> off;
    };
    const std::vector<Case> cases = {
        {"kinora, loaded", "Kinora V0.9", true, {}},
        {"plexa, loaded", "Plexa V0.9", true, {EC::AnimPos, EC::Copy}},
        {"kinora, nothing loaded",
         "Kinora V0.9",
         false,
         {EC::View, EC::Select, EC::All, EC::None, EC::ZoomNo, EC::Zoom2, EC::Zoom4, EC::AnimPos, EC::Copy, EC::Undo}},
        {"plexa, nothing loaded",
         "Plexa V0.9",
         false,
         {EC::View, EC::Select, EC::All, EC::None, EC::ZoomNo, EC::Zoom2, EC::Zoom4, EC::AnimPos, EC::Copy, EC::Undo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        if (c.loaded) Load();
        OpenEditor(c.title);
        for (int id = 1; id <= 20; ++id) {
            const EC name = static_cast<EC>(id);
            const bool off = name == EC::ToolFrame || std::find(c.off.begin(), c.off.end(), name) != c.off.end();
            EXPECT_EQ(NamedControl(EditWindow, name)->enabled, off ? 0 : 1) << id;
        }
        if (!c.loaded) {
            EXPECT_EQ(CountInView(0), 640 * (350 - PreviewTop));
        }
        CloseEditor();
    }
}

TEST_F(EditFrameTest, KeysOfTheLoop) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint8_t, uint8_t>> keys;  // (char, scan); char 0: extended
        int frame;                                      // current frame afterwards
        uint8_t zoom, pending;
        std::vector<uint8_t> selection;
    };
    const std::vector<uint8_t> none(11, 0);
    std::vector<uint8_t> stored3(11, 0);
    stored3[4] = stored3[7] = 1;
    const std::vector<Case> cases = {
        {"+ twice", {{'+', 0}, {'+', 0}}, 3, 0, 0, none},
        {"+ three times on three frames", {{'+', 0}, {'+', 0}, {'+', 0}}, 3, 0, 0, none},
        {"+ then -", {{'+', 0}, {'-', 0}}, 1, 0, 0, none},
        {"- on frame 1", {{'-', 0}}, 1, 0, 0, none},
        {"3 recalls stored selection 3", {{'3', 0}}, 1, 0, 0, stored3},
        {"4 was never stored", {{'4', 0}}, 1, 0, 0, none},
        {"F2 arms ZOOM*2", {{0, pc::kScanF2}}, 1, 0, 1, none},
        {"F3 arms *4", {{0, pc::kScanF3}}, 1, 0, 2, none},
        {"F3 then F1", {{0, pc::kScanF3}, {0, pc::kScanF1}}, 1, 0, 0, none},
        {"F4 without a selection", {{0, pc::kScanF4}}, 1, 0, 0, none},
        {"3 then F4: the two points of the selection", {{'3', 0}, {0, pc::kScanF4}}, 1, 2, 0, stored3},
        {"cursor keys alone do nothing unzoomed", {{0, pc::kScanLeft}, {0, pc::kScanDown}}, 1, 0, 0, none},
        {"A as a hot key selects all", {{'a', 0}}, 1, 0, 0, std::vector<uint8_t>(11, 1)},
        // The scan code of an extended key is no character: Delete's 83 is
        // not "S" (SELECT would open its dialog), Insert's 82 not "R".
        {"Delete and Insert do nothing", {{0, pc::kScanDelete}, {0, pc::kScanInsert}}, 1, 0, 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint8_t leave : {uint8_t(13), uint8_t(27), uint8_t('r')}) {
            Restart();
            Load();
            std::fill(StoredSelection[3], StoredSelection[3] + 11, 0);
            StoredSelection[3][4] = StoredSelection[3][7] = 1;
            StoredSelectionSet[3] = true;
            pc::Script& s = FromNow(200);
            for (auto [ch, scan] : c.keys) {
                if (ch == 0) s.Ext(scan);
                else s.Key(ch);
                s.After(100);
            }
            s.Key(leave);
            EditFrame("Kinora V0.9");
            EXPECT_EQ(EditWindow, nullptr);
            EXPECT_EQ(CurrentFrameNo, c.frame);
            EXPECT_EQ(CurrentFrame, FrameAt(c.frame));
            EXPECT_EQ(CurrentCoords, CurrentFrame->Coords);
            EXPECT_EQ(Points()[0].X, -60 + 10 * (c.frame - 1));
            EXPECT_EQ(UndoPoints(), Points());
            EXPECT_EQ(ZoomLevel, c.zoom);
            EXPECT_EQ(PendingZoom, c.pending);
            EXPECT_EQ(Selection(), c.selection);
            EXPECT_TRUE(ShownDialogs().empty());
            ExpectAllInputUsed();
        }
    }
}

TEST_F(EditFrameTest, ArrowKeysPanAZoomedView) {
    Load();
    ZoomLevel = 1;
    ZoomShift = 2;
    FromNow(200)
        .Ext(pc::kScanLeft)
        .After(50)
        .Ext(pc::kScanLeft)
        .After(50)
        .Ext(pc::kScanDown)
        .After(50)
        .Ext(pc::kScanUp)
        .After(50)
        .Ext(pc::kScanUp)
        .After(50)
        .Key(13);
    EditFrame("Kinora V0.9");
    EXPECT_EQ(ViewCenterX, -20);
    EXPECT_EQ(ViewCenterY, -10);
    EXPECT_EQ(ZoomLevel, 1);
    ExpectAllInputUsed();
}

// The zoom toggles and the pointer: arming, placing with the mouse, and
// the view kept when the editor is left and opened again.
TEST_F(EditFrameTest, ZoomByTheTogglesIsKeptForTheNextCall) {
    Load();
    // "ZOOM*2" by mouse, the pointer into the view, a click at (360, 217):
    // the point (20, 0) becomes the centre.
    pc::Script& s = FromNow(200);
    s.Click(int16_t(1 + 315 + 10), int16_t(1 + 24 + 5)).After(100).Move(300, 200).After(100).Move(360, 217).After(100);
    s.Click(360, 217).After(100).Key(13);
    EditFrame("Kinora V0.9");
    EXPECT_EQ(ZoomLevel, 1);
    EXPECT_EQ(ViewCenterX, 20);
    EXPECT_EQ(ViewCenterY, 0);
    ExpectAllInputUsed();

    OpenEditor("Kinora V0.9");
    Snap("zoomed");
    EXPECT_EQ(NamedControl(EditWindow, EC::ZoomNo)->state, 0);
    EXPECT_EQ(NamedControl(EditWindow, EC::Zoom2)->state, 1);
    EXPECT_EQ(NamedControl(EditWindow, EC::Zoom4)->state, 0);
    // The square's top edge at (10, -10), drawn at the zoomed place.
    EXPECT_EQ(pc::ScreenPixel(320 + (10 - 20) * 4, 217 - 40), PlainFaceColour);
    CloseEditor();

    // F1 from the zoomed view: back to the whole picture, "NO" on.
    FromNow(200).Ext(pc::kScanF1).After(100).Key(27);
    EditFrame("Kinora V0.9");
    EXPECT_EQ(ZoomLevel, 0);
    EXPECT_EQ(ViewCenterX, 0);

    // F2, the pointer into the view, a right click: abandoned, "NO" on.
    FromNow(200).Ext(pc::kScanF2).After(100).Move(300, 200).After(100).Click(300, 200, 1).After(100).Key(27);
    EditFrame("Kinora V0.9");
    EXPECT_EQ(ZoomLevel, 0);
    EXPECT_EQ(PendingZoom, 0);
    OpenEditor("Kinora V0.9");
    EXPECT_EQ(NamedControl(EditWindow, EC::ZoomNo)->state, 1);
    EXPECT_EQ(NamedControl(EditWindow, EC::Zoom2)->state, 0);
    CloseEditor();

    // A zoom pending when the editor is left is still pending next time,
    // and its toggle is on: a click in the view places it. The rectangle
    // waits for the pointer to move below the toolbar.
    FromNow(200).Ext(pc::kScanF3).After(100).Move(300, 60).After(100).Key(27);
    EditFrame("Kinora V0.9");
    EXPECT_EQ(PendingZoom, 2);
    OpenEditor("Kinora V0.9");
    EXPECT_EQ(NamedControl(EditWindow, EC::ZoomNo)->state, 0);
    EXPECT_EQ(NamedControl(EditWindow, EC::Zoom2)->state, 0);
    EXPECT_EQ(NamedControl(EditWindow, EC::Zoom4)->state, 1);
    CloseEditor();
    FromNow(200).Move(300, 200).After(100).Click(300, 200).After(100).Key(27);
    EditFrame("Kinora V0.9");
    EXPECT_EQ(ZoomLevel, 2);
    EXPECT_EQ(ViewCenterX, -10);
    EXPECT_EQ(ViewCenterY, -9);
    OpenEditor("Kinora V0.9");
    EXPECT_EQ(NamedControl(EditWindow, EC::ZoomNo)->state, 0);
    EXPECT_EQ(NamedControl(EditWindow, EC::Zoom4)->state, 1);
    CloseEditor();
    ExpectAllInputUsed();
}

// Leaving a zoom in any way redraws the view: what is on the screen
// afterwards is what a fresh drawing of the unzoomed view gives.
TEST_F(EditFrameTest, LeavingAZoomRedrawsTheView) {
    struct Case {
        const char* name;
        std::function<void(pc::Script&)> keys;
    };
    const Case cases[] = {
        {"F1", [](pc::Script& s) { s.Ext(pc::kScanF1); }},
        {"NO", [](pc::Script& s) { s.Click(int16_t(1 + 289 + 5), int16_t(1 + 24 + 5)); }},
        {"F2 while zoomed", [](pc::Script& s) { s.Ext(pc::kScanF2); }},
        {"F3 while zoomed", [](pc::Script& s) { s.Ext(pc::kScanF3); }},
        {"ZOOM*2 while zoomed", [](pc::Script& s) { s.Click(int16_t(1 + 315 + 10), int16_t(1 + 24 + 5)); }},
        {"F4 on a selection 200 wide", [](pc::Script& s) { s.Key('a').After(100).Ext(pc::kScanF4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        LoadTestAnimation(ShapesAnim({Shape{{{-100, -10}, {100, -10}, {100, 10}, {-100, 10}}},
                                      Shape{{{0, -30}, {20, -30}, {10, -20}}}}));
        ZoomLevel = 2;
        ZoomShift = 3;
        ViewCenterX = 10;
        ViewCenterY = -20;
        pc::Script& s = FromNow(200);
        c.keys(s);
        s.After(200).Key(13);
        EditFrame("Kinora V0.9");
        ExpectAllInputUsed();
        EXPECT_EQ(ZoomLevel, 0);
        const std::vector<uint8_t> shown = ViewPixels();
        DrawEditView();
        EXPECT_TRUE(shown == ViewPixels()) << "the zoomed picture stayed";
    }
}

// F2 and F3 arm a zoom only when the zoom toggles can be pressed.
TEST_F(EditFrameTest, NothingLoadedF2AndF3ArmNoZoom) {
    FromNow(200).Ext(pc::kScanF2).After(100).Ext(pc::kScanF3).After(100).Move(300, 200);
    OpenEditor("Kinora V0.9");
    EXPECT_EQ(PendingZoom, 0);
    EXPECT_EQ(NamedControl(EditWindow, EC::ZoomNo)->state, 1);
    EXPECT_EQ(NamedControl(EditWindow, EC::Zoom2)->state, 0);
    EXPECT_EQ(NamedControl(EditWindow, EC::Zoom4)->state, 0);
    CloseEditor();
    ExpectAllInputUsed();
}

// The turns about X and Y and the one-way scalings, chosen in the loop by
// their hot keys and by clicks on their toggles, give the worked results.
TEST_F(EditFrameTest, TurnsAndScalingsChosenInTheLoop) {
    struct Case {
        const char* name;
        std::function<void(pc::Script&)> choose;
        int sx, sy, cx, cy;  // press and click, screen pixels
        Coord from, to;      // point 1, relative to the point under the press
    };
    const Case cases[] = {
        {"_X by its hot key", [](pc::Script& s) { s.Key('x'); }, 320, 217, 370, 217, {100, 20}, {96, 17}},
        {"_Y by its hot key", [](pc::Script& s) { s.Key('y'); }, 320, 217, 370, 217, {100, 20}, {108, 24}},
        {"X scale by a click", [](pc::Script& s) { s.Click(int16_t(1 + 321 + 6), int16_t(1 + 57 + 5)); }, 300, 150,
         400, 250, {7, 9}, {4, 9}},
        {"Y scale by a click", [](pc::Script& s) { s.Click(int16_t(1 + 347 + 6), int16_t(1 + 57 + 5)); }, 300, 150,
         400, 250, {7, 9}, {7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        const int32_t ctrX = ViewToCoordX(c.sx), ctrY = ViewToCoordY(c.sy);
        const Coord p{int16_t(ctrX + c.from.X), int16_t(ctrY + c.from.Y)};
        LoadTestAnimation(ShapesAnim({Shape{{p, {-100, -50}, {-90, -50}}}}));
        Select({1});
        const std::vector<Coord> before = Points();
        pc::Script& s = FromNow(200);
        c.choose(s);
        s.After(200).Click(int16_t(c.sx), int16_t(c.sy)).After(100).Move(int16_t(c.cx), int16_t(c.cy));
        s.After(100).Click(int16_t(c.cx), int16_t(c.cy)).After(200).Key(13);
        EditFrame("Kinora V0.9");
        ExpectAllInputUsed();
        std::vector<Coord> expected = before;
        expected[0] = Coord{int16_t(ctrX + c.to.X), int16_t(ctrY + c.to.Y)};
        EXPECT_EQ(Points(), expected);
    }
}

// A move to another frame that does nothing ("-" on frame 1, "+" on the
// last, "ANIM POS" answered with the current frame) keeps the undo copy:
// an edit made before it is still taken back by "_UNDO".
TEST_F(EditFrameTest, FrameMovesThatDoNothingKeepTheUndo) {
    struct Case {
        const char* name;
        int frame;  // where the edit is made
        std::function<void(pc::Script&)> noMove;
    };
    const Case cases[] = {
        {"- on frame 1", 1, [](pc::Script& s) { s.Key('-'); }},
        {"+ on the last frame", 3, [](pc::Script& s) { s.Key('+'); }},
        {"ANIM POS with the current frame", 2,
         [](pc::Script& s) { s.Click(int16_t(1 + 454 + 10), int16_t(1 + 24 + 5)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Load();
        SelectAll();
        pc::Script& s = FromNow(200);
        for (int f = 1; f < c.frame; ++f) s.Key('+').After(100);
        // Move every point 5 units right.
        s.Key('m').After(100).Click(300, 217).After(100).Move(310, 217).After(100).Click(310, 217).After(200);
        c.noMove(s);
        s.After(1000).Key('u').After(200).Key(13);
        AnswerNextDialog();
        const std::vector<Coord> original(FrameAt(c.frame)->Coords, FrameAt(c.frame)->Coords + Header.CoordCount);
        EditFrame("Kinora V0.9");
        ExpectAllInputUsed();
        EXPECT_EQ(CurrentFrameNo, c.frame);
        EXPECT_EQ(Points(), original);
        EXPECT_EQ(UndoPoints()[0].X, original[0].X + 5);
    }
}

// An edit, then a tool cancelled with the right button: "_UNDO" still
// takes the edit back.
TEST_F(EditFrameTest, ACancelledToolKeepsTheUndoOfTheEditBefore) {
    struct Case {
        const char* name;
        char tool;
        int sx, sy;  // the press; the drag goes 20 px right and down
    };
    // After the move, point 1 is at (-55, -10): screen (210, 197).
    const Case cases[] = {
        {"Edit", 'e', 210, 197}, {"Move", 'm', 300, 200}, {"Rotate Z", 'z', 300, 200},
        {"X", 'x', 300, 200},    {"Scale", 'c', 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Load();
        SelectAll();
        const std::vector<Coord> original = Points();
        pc::Script& s = FromNow(200);
        s.Key('m').After(100).Click(300, 217).After(100).Move(310, 217).After(100).Click(310, 217).After(200);
        s.Key(uint8_t(c.tool)).After(100).Click(int16_t(c.sx), int16_t(c.sy)).After(100);
        s.Move(int16_t(c.sx + 20), int16_t(c.sy + 20)).After(100).Click(int16_t(c.sx + 20), int16_t(c.sy + 20), 1);
        s.After(200).Key('u').After(200).Key(13);
        EditFrame("Kinora V0.9");
        ExpectAllInputUsed();
        EXPECT_EQ(Points(), original);
    }
}

// Presses in the view: Alt, Ctrl and left Shift choose the selection
// operations, anything else (right Shift included) the tool that is on.
TEST_F(EditFrameTest, PressesInTheViewWithModifiers) {
    struct Case {
        const char* name;
        uint8_t shift;
        char tool;  // hot key of the tool chosen first, 0 for "Edit"
        std::vector<uint8_t> selection;
        int16_t firstX;  // point 1 afterwards
    };
    std::vector<uint8_t> band(11, 0);
    band[0] = band[3] = 1;  // the left edge of the left square
    std::vector<uint8_t> face1(11, 0);
    for (int p = 0; p < 4; ++p) face1[p] = 1;
    const std::vector<uint8_t> all(11, 1);
    std::vector<uint8_t> allButBand = all;
    allButBand[0] = allButBand[3] = 0;
    const std::vector<Case> cases = {
        {"Alt: band select", pc::kShiftAlt, 0, band, -60},
        {"Ctrl: band deselect", pc::kShiftCtrl, 0, allButBand, -60},
        {"left Shift: the face", pc::kShiftLeft, 0, face1, -60},
        {"Alt wins over Ctrl", pc::kShiftAlt | pc::kShiftCtrl, 0, band, -60},
        {"right Shift: the tool", pc::kShiftRight, 'm', all, -55},
        {"no key, Move", 0, 'm', all, -55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Load();
        if (c.shift == pc::kShiftCtrl || c.tool != 0) SelectAll();
        // Press at (-61, -11) in coordinates, i.e. screen (198, 195); a band
        // to (-59, 11) holds the square's two left points.
        pc::Script& s = FromNow(200);
        if (c.tool != 0) s.Key(uint8_t(c.tool)).After(100);
        s.Shift(c.shift).After(50).Click(198, 195).After(100).Move(202, 239).After(100);
        if (c.tool != 0 && !(c.shift & (pc::kShiftAlt | pc::kShiftCtrl))) s.Click(208, 239).After(100);
        s.Shift(0).After(100).Key(13);
        EditFrame("Kinora V0.9");
        EXPECT_EQ(Selection(), c.selection);
        EXPECT_EQ(Points()[0].X, c.firstX);
        ExpectAllInputUsed();
    }
}

// A tool starts from where the button went down, even when the pointer has
// moved on before the tool first looks; a press on the strip around the
// window (left of it, above row 92) starts nothing.
TEST_F(EditFrameTest, ToolsActOnThePressInTheViewOnly) {
    Load();
    SelectAll();
    // Move tool; press at (300, 217), the pointer already 10 px further
    // when the tool looks, click there: 5 units.
    FromNow(200)
        .Key('m')
        .After(100)
        .Move(300, 217)
        .Press(0)
        .Move(310, 217)
        .After(50)
        .Release(0)
        .After(100)
        .Click(310, 217)
        .After(100)
        .Key(13);
    EditFrame("Kinora V0.9");
    EXPECT_EQ(Points()[0], (Coord{-55, -10}));

    // Presses outside the window but above the view (left of it, above it,
    // right of it at its last row) with every tool: no tool starts (one
    // would wait for a click to end it and never see Enter), nothing moves.
    const std::vector<Coord> before = Points();
    for (char tool : {'e', 'm', 'z', 'x', 'y', 'c'}) {
        FromNow(200).Key(uint8_t(tool)).After(100).Click(0, 50).After(100).Click(300, 0).After(100).Click(639, 91);
        FromNow(800).Move(200, 300).After(100).Key(13);
        EditFrame("Kinora V0.9");
        EXPECT_EQ(Points(), before) << tool;
    }
    ExpectAllInputUsed();
}

TEST_F(EditFrameTest, NothingLoadedThePressesDoNothing) {
    FromNow(200)
        .Click(300, 200)
        .After(100)
        .Shift(pc::kShiftAlt)
        .Click(300, 200)
        .After(100)
        .Shift(0)
        .After(100)
        .Key('a')
        .After(100)
        .Ext(pc::kScanF4)
        .After(100)
        .Key('+')
        .After(100)
        .Key(13);
    EditFrame("Kinora V0.9");
    EXPECT_FALSE(AnimLoaded);
    ExpectAllInputUsed();
}

// ListBox of a shown dialog.
ListBox* BoxOf(Window* w) {
    for (Control* c = w->firstControl; c; c = c->next)
        if (c->kind == ListItem) return static_cast<ListBox*>(c->userData);
    return nullptr;
}

// "VIEW": a face made invisible in a first pass, confirmed with Shift held
// so the list opens again, and the second pass cancelled. The dialog
// reports no change (its flag tells only of the last pass), yet the view
// must show the face hidden.
TEST_F(EditFrameTest, ViewRedrawsAfterEveryPropertyPass) {
    Load();
    std::map<std::string, int> seen;
    OnDialogShown() = [&seen](Window* w) {
        const int n = ++seen[w->title];
        if (w->title == "Select one..." && n == 1) {
            pc::Script& s = FromNow(100);
            ClickControl(s, w, BoxOf(w)->rows[2], 40, 5);  // FACE3, the middle square
            s.After(200).Key(13);
        } else if (w->title == "View Face") {
            pc::Script& s = FromNow(100);
            ClickControl(s, w, NamedControl(w, FaceControl::Visible), 5, 5);
            s.After(200).Shift(pc::kShiftLeft).After(100);
            ClickControl(s, w, NamedControl(w, FaceControl::Ok));
        } else if (w->title == "Select one...") {
            FromNow(100).Shift(0).After(100).Key(27);
        }
    };
    FromNow(200).Click(int16_t(1 + 15 + 10), int16_t(1 + 24 + 5));
    FromNow(3000).Key(13);
    EditFrame("Kinora V0.9");
    EXPECT_EQ(seen["Select one..."], 2);
    EXPECT_EQ(seen["View Face"], 1);
    EXPECT_EQ(CurrentFrame->Instances[2].Visible, 0);
    EXPECT_EQ(pc::ScreenPixel(ScreenX(10), ScreenY(-10)), HiddenFaceColour);
    ExpectAllInputUsed();
}

// "_SELECT" selects the triangle's face and stores the selection as 2;
// "_NONE" clears it, key "2" brings it back, "ANIM POS" goes to frame 3.
TEST_F(EditFrameTest, SelectStoreRecallAndAnimPos) {
    Load();
    std::map<std::string, int> seen;
    OnDialogShown() = [&seen](Window* w) {
        ++seen[w->title];
        if (w->title == "Select objects") {
            pc::Script& s = FromNow(100);
            ClickControl(s, w, BoxOf(w)->rows[3], 40, 5);  // FACE4, the triangle
            s.After(200);
            ClickControl(s, w, NamedControl(w, SelectControl::Add));
            s.After(200);
            ClickControl(s, w, NamedControl(w, SelectControl::Store2), 4, 4);
            s.After(200);
            ClickControl(s, w, NamedControl(w, SelectControl::Ok));
        } else if (w->title == "Enter number") {
            FromNow(100).Key(8).After(10).Text("3").After(50).Key(13);
        }
    };
    pc::Script& s = FromNow(200);
    s.Key('s').After(3000).Key('n').After(200);
    s.Key('2').After(200);
    s.Click(int16_t(1 + 454 + 10), int16_t(1 + 24 + 5)).After(1500).Key(13);
    EditFrame("Kinora V0.9");
    std::vector<uint8_t> triangle(11, 0);
    triangle[8] = triangle[9] = triangle[10] = 1;
    EXPECT_EQ(Selection(), triangle);
    EXPECT_TRUE(StoredSelectionSet[2]);
    EXPECT_EQ(seen["Select objects"], 1);
    EXPECT_EQ(seen["Enter number"], 1);
    EXPECT_EQ(ShownDialogs().back().text, "Set new position");
    EXPECT_EQ(CurrentFrameNo, 3);
    EXPECT_EQ(CurrentCoords, FrameAt(3)->Coords);
    ExpectAllInputUsed();
}

}  // namespace
