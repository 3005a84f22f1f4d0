// The property dialogs and the palette editor: what they show, what they
// write back on confirming, and what cancelling keeps.
#include "dialogs/property_dialogs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "dialog_fixture.h"
#include "support/dialog_script.h"
#include "gui/control_names.h"
#include "tree_fixture.h"

using namespace dlgtest;
using namespace treetest;

namespace {

// ROOT, the object A, the face F1 (3 points) under A, in two frames.
const std::vector<EntrySpec> kTree = {{"ROOT", true, 0}, {"A", true, 1}, {"F1", false, 2, 3}};

// Input steps for a property dialog, 300 ms apart.
struct Step {
    enum Kind { Press, Field, Key, Keys } kind;
    int id;               // Press, Field: the control
    std::string text;     // Field: replaces the text; Keys: typed
    int dx = 6;           // Press: where in the control
};
// The name may come from the enum of any dialog or be a bare number; Press(-2) presses the
// window's close button.
template <typename Name>
Step Press(Name name, int dx = 6) { return {Step::Press, static_cast<int>(name), "", dx}; }
template <typename Name>
Step Field(Name name, const std::string& text) { return {Step::Field, static_cast<int>(name), text}; }
Step Key(int ch) { return {Step::Key, ch, ""}; }

// A field is replaced by pressing at its right end, erasing and typing; its
// editing ends with Enter.
void Play(Window* w, const std::vector<Step>& steps) {
    // The whole sequence is queued at once and played while the dialog runs. Controls are looked
    // up and measured now, so a step cannot aim at something that moves or appears because of an
    // earlier one.
    pc::Script& s = FromNow(100);
    for (const Step& step : steps) {
        if (step.kind == Step::Key) {
            s.Key(static_cast<uint8_t>(step.id));
        } else {
            Control* c = FindControl(w, static_cast<int16_t>(step.id));
            if (step.kind == Step::Press) {
                ClickControl(s, w, c, step.dx, 5);
            } else {
                ClickControl(s, w, c, c->width - 5, 5);
                // Fourteen backspaces clear up to fourteen characters; with a short text such as
                // "F1" the surplus ones meet an empty field. A longer text would keep its
                // beginning in front of what is typed.
                for (int i = 0; i < 14; ++i) s.After(20).Key(8);
                s.After(20).Text(step.text).After(20).Key(13);
            }
        }
        s.After(300);
    }
}

// Every dialog that opens takes the next script queued for its title.
class PropertyDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Entries 1 to 3 are ROOT, A and F1, held in FaceTable[0] to FaceTable[2]. The dialogs are
        // called with the entry number, while the checks read the table one lower.
        BuildTree(kTree, 2);
        dlgscript::Install();
    }
    void TearDown() override {
        dlgscript::Uninstall();
        DialogTest::TearDown();
    }
    static void When(const std::string& title, dlgscript::Script script) { dlgscript::When(title, std::move(script)); }
    static void When(const std::string& title, std::vector<Step> steps) {
        // The steps are captured by value because the script runs when the dialog opens, after
        // When has returned and its argument is gone.
        dlgscript::When(title, [steps](Window* w) { Play(w, steps); });
    }
};

// Reads the colour register the dialogs use for their swatch, as red, green and blue levels.
void Dac5(uint8_t rgb[3]) { pc::DacRegister(5, rgb[0], rgb[1], rgb[2]); }

TEST_F(PropertyDialogTest, ViewRootShowsTheCountsAndWritesOnlyWhenConfirmed) {
    FirstFrame->Steps = 30000;
    FirstFrame->Next->Steps = 30000;
    When("View root", [](Window* w) {
        EXPECT_EQ(w->x, 40);
        EXPECT_EQ(w->width, 220);
        EXPECT_EQ(w->height, 180);
        // Faces counts table entries, the root and the object included, hence 3 with a single real
        // face. Name and title can be edited; the counts are shown disabled.
        const struct {
            RootControl name;
            std::string text;
            int32_t value;
            uint8_t enabled;
        } shown[] = {
            {RootControl::Name, "ROOT", 0, 1},   {RootControl::Title, "TREE", 0, 1},
            {RootControl::Faces, "3", 3, 0},     {RootControl::Coords, "3", 3, 0},
            {RootControl::Frames, "2", 2, 0},
            // 60000 steps: summed beyond 16 bits, shown whole.
            {RootControl::Steps, "60000", 60000, 0},
        };
        for (const auto& f : shown) {
            Control* c = NamedControl(w, f.name);
            EXPECT_EQ(c->text, f.text) << int(f.name);
            // The value is compared for number fields alone; the 0 given for Name and Title is a
            // filler that is not checked.
            if (c->kind == NumberField) {
                EXPECT_EQ(c->value, f.value) << int(f.name);
            }
            EXPECT_EQ(c->enabled, f.enabled) << int(f.name);
        }
        EXPECT_EQ(NamedControl(w, RootControl::Name)->width, 162);
        pc::SaveScreenPng(OutputPath("view_root.png"));
        Play(w, {Key(27)});
    });
    ViewRoot();

    struct Case {
        const char* name;
        std::vector<Step> ending;
        bool written;
    };
    const Case cases[] = {
        {"_OK", {Press(RootControl::Ok)}, true},
        {"Enter", {Key(13)}, true},
        {"Esc", {Key(27)}, false},
        {"the close button", {Press(-2)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A confirmed case leaves BODY and RUNNING MAN behind, so both texts are set again before
        // the next one.
        SetNameText(FaceTable[0].Name, "ROOT");
        SetNameText(Header.Title, "TREE");
        std::vector<Step> steps = {Field(RootControl::Name, "BODY"), Field(RootControl::Title, "RUNNING MAN")};
        steps.insert(steps.end(), c.ending.begin(), c.ending.end());
        When("View root", steps);
        ViewRoot();
        EXPECT_EQ(NameText(FaceTable[0].Name), c.written ? "BODY" : "ROOT");
        EXPECT_EQ(NameText(Header.Title), c.written ? "RUNNING MAN" : "TREE");
        ExpectAllInputUsed();
    }
}

// The sum of the steps is shown with all its digits, the largest sums of
// 500 frames included, inside the window's frame.
TEST_F(PropertyDialogTest, ViewRootShowsEveryDigitOfTheStepsSum) {
    struct Case {
        int frames;
        int16_t steps;
        const char* shown;
    };
    // 500 * 32767 = 16383500 and 500 * -32768 = -16384000, so the sum needs 32 bits, and with its
    // minus sign the second is the widest text at nine characters. The single frame with 8 steps
    // covers the short end.
    for (const Case& c : {Case{500, 32767, "16383500"}, Case{500, -32768, "-16384000"}, Case{1, 8, "8"}}) {
        SCOPED_TRACE(c.shown);
        BuildTree(kTree, c.frames);
        for (FrameNode* node = FirstFrame; node != nullptr; node = node->Next) node->Steps = c.steps;
        When("View root", [&](Window* w) {
            const Control* steps = NamedControl(w, RootControl::Steps);
            EXPECT_EQ(steps->text, c.shown);
            const Control* frame = NamedControl(w, RootControl::Frame);
            // Both positions are relative to the window, so comparing the right edges tells
            // whether the field runs over the frame drawn around it.
            EXPECT_LE(steps->x + steps->width, frame->x + frame->width);
            if (c.steps < 0) pc::SaveScreenPng(OutputPath("view_root_steps.png"));
            Play(w, {Key(27)});
        });
        ViewRoot();
        ExpectAllInputUsed();
    }
}

TEST_F(PropertyDialogTest, ViewObjectShowsItsParentAndRenamesOnConfirmation) {
    When("View object", [](Window* w) {
        EXPECT_EQ(w->height, 108);
        Control* parent = NamedControl(w, ObjectControl::Parent);
        EXPECT_EQ(parent->text, "ROOT");
        EXPECT_EQ(parent->enabled, 0);
        EXPECT_EQ(parent->maxLength, 14);
        EXPECT_EQ(NamedControl(w, ObjectControl::Name)->text, "A");
        pc::SaveScreenPng(OutputPath("view_object.png"));
        // The new name is typed and its field is ended with Enter before Esc closes the dialog.
        // Ending a field must not write the name by itself, unlike the colour field in View Face.
        Play(w, {Field(ObjectControl::Name, "ARM"), Key(27)});
    });
    ViewObject(2);
    EXPECT_EQ(NameText(FaceTable[1].Name), "A");
    When("View object", {Field(ObjectControl::Name, "ARM"), Press(ObjectControl::Ok)});
    ViewObject(2);
    EXPECT_EQ(NameText(FaceTable[1].Name), "ARM");
    ExpectAllInputUsed();
}

// Frame 2 is current; what the dialog writes and what it leaves.
struct FaceState {
    std::string name;
    int color, editor, visible, z;
};
// The name and the two colours come from the table and hold for the whole animation. Visibility
// and depth belong to the instance in CurrentFrame, so the current frame decides what is read
// here.
FaceState FaceNow() {
    return {NameText(FaceTable[2].Name), FaceTable[2].Color, FaceTable[2].EditorColor,
            CurrentFrame->Instances[2].Visible, CurrentFrame->Instances[2].Z};
}

TEST_F(PropertyDialogTest, ViewFaceWritesBackWhenConfirmedOrAColourIsPicked) {
    // In the pop-up, opened on BLUE, the rows show BLUE, BROWN, DARKGRAY ...
    auto pickSecondRow = [](Window* popup) {
        // The list box is reached through the userData of the pop-up's first control, so this
        // depends on that control staying first.
        ListBox* box = static_cast<ListBox*>(popup->firstControl->userData);
        EXPECT_EQ(ListSelection(box), EditorColorNames[FaceTable[2].EditorColor]);
        pc::Script& s = FromNow(100);
        // Two presses on one row, 100 ms apart, make the double press that picks. With BLUE,
        // number 1, on top, the second row is BROWN, number 6, which is the editor colour expected
        // afterwards.
        ClickControl(s, popup, box->rows[1], 20, 5);
        s.After(100);
        ClickControl(s, popup, box->rows[1], 20, 5);
    };
    auto escape = [](Window*) { FromNow(100).Key(27); };
    struct Case {
        const char* name;
        int editorBefore;
        std::vector<Step> steps;
        std::function<void(Window*)> popup;  // when the list is opened
        FaceState after;
        bool confirmed;
    };
    // The colour keeps the low 8 bits of what is typed: 300 - 256 = 44. It is written as soon as
    // its field is confirmed, so 44 stays when the dialog is then cancelled, while the name HEAD
    // typed in the same run is dropped. A pick in the colour list counts as a confirmation: the
    // close button then writes the name as well.
    const Case cases[] = {
        {"_OK writes every field", 1,
         {Field(FaceControl::Name, "HEAD"), Field(FaceControl::Color, "300"), Press(FaceControl::Visible),
          Field(FaceControl::Z, "7"), Press(FaceControl::Ok)},
         nullptr, {"HEAD", 44, 1, 0, 7}, true},
        {"Enter with no field edited confirms", 1, {Press(FaceControl::Visible), Key(13)}, nullptr,
         {"F1", 1, 1, 0, 0}, true},
        {"a colour confirmed in its field stays after the close button", 1,
         {Field(FaceControl::Color, "300"), Field(FaceControl::Name, "HEAD"), Key(27)}, nullptr,
         {"F1", 44, 1, 1, 0}, false},
        {"a picked editor colour makes the close button write back", 1,
         {Field(FaceControl::Name, "HEAD"), Press(FaceControl::Drop), Press(-2)}, pickSecondRow,
         {"HEAD", 1, 6, 1, 0}, true},
        {"picking the colour already shown is a pick too", 1,
         {Field(FaceControl::Name, "HEAD"), Press(FaceControl::Drop), Press(-2)},
         [](Window* popup) {
             ListBox* box = static_cast<ListBox*>(popup->firstControl->userData);
             // A failed ASSERT leaves the script at once, before presses are queued on the wrong
             // row. Picking the highlighted row still has to count as a pick, although the editor
             // colour is 1 before and after.
             ASSERT_EQ(box->highlight, 0);
             ASSERT_EQ(ListSelection(box), "BLUE");
             pc::Script& s = FromNow(100);
             ClickControl(s, popup, box->rows[0], 20, 5);
             s.After(100);
             ClickControl(s, popup, box->rows[0], 20, 5);
         },
         {"HEAD", 1, 1, 1, 0}, true},
        {"leaving the colour list without a choice is no change", 1,
         {Field(FaceControl::Name, "HEAD"), Press(FaceControl::Drop), Press(-2)}, escape, {"F1", 1, 1, 1, 0}, false},
        {"an editor colour beyond the names stays on _OK", 20, {Press(FaceControl::Ok)}, nullptr,
         {"F1", 1, 20, 1, 0}, true},
        {"and changes when a colour is picked", 20, {Press(FaceControl::Drop), Press(FaceControl::Ok)},
         [](Window* popup) {
             ListBox* box = static_cast<ListBox*>(popup->firstControl->userData);
             EXPECT_EQ(ListSelection(box), "BLACK");  // no current name: the first row
             pc::SaveScreenPng(OutputPath("editor_colours.png"));
             pc::Script& s = FromNow(100);
             ClickControl(s, popup, box->rows[0], 20, 5);
             s.After(100);
             ClickControl(s, popup, box->rows[0], 20, 5);
         },
         {"F1", 1, 0, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table and the frames outlive a case, so the name, both colours and both instances
        // are set again.
        SetNameText(FaceTable[2].Name, "F1");
        FaceTable[2].Color = 1;
        FaceTable[2].EditorColor = static_cast<uint8_t>(c.editorBefore);
        CurrentFrame = FirstFrame->Next;
        CurrentFrame->Instances[2] = {1, 0};
        // Frame 1 gets depth 5 against 0 in frame 2, so a write to the wrong frame would show.
        FirstFrame->Instances[2] = {1, 5};
        uint8_t before[3];
        Dac5(before);
        When("View Face", [&](Window* w) {
            // The names cover numbers 0 to 15. Editor colour 20 has none, and its field is
            // expected to be empty.
            EXPECT_EQ(NamedControl(w, FaceControl::Editor)->text,
                      c.editorBefore < 16 ? EditorColorNames[c.editorBefore] : "");
            Play(w, c.steps);
        });
        if (c.popup) When("", c.popup);
        bool confirmed = false;
        ViewFace(3, confirmed);
        EXPECT_EQ(confirmed, c.confirmed);
        const FaceState now = FaceNow();
        EXPECT_EQ(now.name, c.after.name);
        EXPECT_EQ(now.color, c.after.color);
        EXPECT_EQ(now.editor, c.after.editor);
        EXPECT_EQ(now.visible, c.after.visible);
        EXPECT_EQ(now.z, c.after.z);
        // Frame 1 keeps its own visibility and depth.
        EXPECT_EQ(FirstFrame->Instances[2].Visible, 1);
        EXPECT_EQ(int(FirstFrame->Instances[2].Z), 5);
        uint8_t after[3];
        Dac5(after);
        // The dialog borrows register 5 for its swatch while it is open, so the register has to be
        // put back whichever way the dialog ends.
        EXPECT_EQ(std::memcmp(before, after, 3), 0) << "colour 5 restored";
        ExpectAllInputUsed();
    }
}

// Every depth is shown whole and read back as it was: confirming after a
// press into the field (which re-reads its text) keeps the depth, and a
// depth typed there is stored.
TEST_F(PropertyDialogTest, TheDepthFieldHoldsEverySixteenBitDepth) {
    struct Case {
        const char* name;
        int16_t z;
        std::vector<Step> steps;
        int16_t after;
    };
    // 65535 is beyond a signed 16-bit depth and wraps: 65535 - 65536 = -1. The case of 32767 never
    // touches the field, which covers confirming with no editing at all.
    const Case cases[] = {
        {"-32768, a press into the field, _OK", -32768, {Press(FaceControl::Z), Press(FaceControl::Ok)}, -32768},
        {"1234, a press into the field, _OK", 1234, {Press(FaceControl::Z), Press(FaceControl::Ok)}, 1234},
        {"32767 kept on _OK", 32767, {Press(FaceControl::Ok)}, 32767},
        {"12345 typed", 0, {Field(FaceControl::Z, "12345"), Press(FaceControl::Ok)}, 12345},
        {"65535 typed: the low 16 bits", 0, {Field(FaceControl::Z, "65535"), Press(FaceControl::Ok)}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentFrame->Instances[2].Z = c.z;
        When("View Face", [&](Window* w) {
            const Control* depth = NamedControl(w, FaceControl::Z);
            // At six characters, -32768 is the widest 16-bit depth. A field that cut it would lose
            // digits once its text is read back.
            EXPECT_EQ(depth->text, std::to_string(c.z));
            const Control* frame = NamedControl(w, FaceControl::Frame);
            EXPECT_LE(depth->x + depth->width, frame->x + frame->width);
            if (c.z == -32768) pc::SaveScreenPng(OutputPath("view_face_depth.png"));
            Play(w, c.steps);
        });
        bool confirmed = false;
        ViewFace(3, confirmed);
        EXPECT_TRUE(confirmed);
        EXPECT_EQ(int(CurrentFrame->Instances[2].Z), int(c.after));
        ExpectAllInputUsed();
    }
}

TEST_F(PropertyDialogTest, ViewFaceShowsTheSwatchAndHandsATypedColourToThePalette) {
    // Colours 40 and 77 get palette entries that differ in red, 63 against 10, so register 5 tells
    // which of them the swatch is showing.
    FaceTable[2].Color = 40;
    Header.Palette[40][0] = 63;
    Header.Palette[40][1] = 0;
    Header.Palette[40][2] = 0;
    Header.Palette[77][0] = 10;
    Header.Palette[77][1] = 20;
    Header.Palette[77][2] = 30;
    When("View Face", [](Window* w) {
        EXPECT_EQ(w->height, 186);
        // The swatch is painted in colour number 5, and its look comes from that register, which
        // at this moment holds the levels of palette entry 40.
        EXPECT_EQ(ScreenAt(w, 110, 55), 5);
        uint8_t rgb[3];
        Dac5(rgb);
        EXPECT_EQ(rgb[0], 63);
        EXPECT_EQ(rgb[1], 0);
        pc::SaveScreenPng(OutputPath("view_face.png"));
        // 77 typed, not confirmed: the press on "Change" ends the editing.
        pc::Script& s = FromNow(100);
        Control* colour = NamedControl(w, FaceControl::Color);
        ClickControl(s, w, colour, colour->width - 5, 5);
        s.After(50).Key(8).After(20).Key(8).After(20).Text("77").After(100);
        ClickControl(s, w, NamedControl(w, FaceControl::Change), 10, 5);
        // The wait covers the palette dialog, which opens and is cancelled in the meantime. An
        // earlier Esc would reach that dialog instead and leave View Face open.
        s.After(800).Key(27);
    });
    When("Change palette", [](Window* w) {
        uint8_t rgb[3];
        // The palette dialog works on entry 77 and not 40: the typed number was taken before it
        // opened, and the register and the sliders both follow it.
        Dac5(rgb);
        EXPECT_EQ(rgb[0], 10);
        EXPECT_EQ(rgb[1], 20);
        EXPECT_EQ(rgb[2], 30);
        EXPECT_EQ(NamedControl(w, PaletteControl::Red)->position, 10);
        EXPECT_EQ(NamedControl(w, PaletteControl::Blue)->position, 30);
        pc::SaveScreenPng(OutputPath("change_palette.png"));
        Play(w, {Press(PaletteControl::Cancel)});
    });
    bool confirmed = false;
    ViewFace(3, confirmed);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(FaceTable[2].Color, 77);  // taken like a confirmed colour
    EXPECT_EQ(dlgscript::Titles(), (std::vector<std::string>{"View Face", "Change palette"}));
    ExpectAllInputUsed();
}

TEST_F(PropertyDialogTest, ChangePaletteKeepsOnOkAndRestoresTheWholePaletteOtherwise) {
    struct Case {
        const char* name;
        std::vector<Step> ending;
        bool kept;
    };
    const Case cases[] = {
        {" _OK ", {Press(PaletteControl::Ok)}, true},
        {"_Cancel", {Press(PaletteControl::Cancel)}, false},
        {"the close button", {Press(-2)}, false},
        {"Esc", {Key(27)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultPalette(Header.Palette);
        Header.Palette[40][0] = 10;
        Header.Palette[40][1] = 62;
        Header.Palette[40][2] = 30;
        // A copy of all 256 entries, because cancelling has to bring back the whole palette and
        // not just entry 40.
        uint8_t original[256][3];
        std::memcpy(original, Header.Palette, sizeof original);
        When("Change palette", [&](Window* w) {
            EXPECT_EQ(w->x, 35);
            EXPECT_EQ(NamedControl(w, PaletteControl::Green)->position, 62);
            EXPECT_EQ(NamedControl(w, PaletteControl::Red)->vertical, 0);
            // Anything else changed meanwhile goes back as well.
            Header.Palette[200][2] = 1;
            // Beside the red thumb, to its right: one page (4) on.
            std::vector<Step> steps = {Press(PaletteControl::Red, 140)};
            steps.insert(steps.end(), c.ending.begin(), c.ending.end());
            Play(w, steps);
        });
        ChangePalette(40);
        uint8_t rgb[3];
        // Read after the dialog has closed: register 5 is left showing entry 40 as it ended up,
        // with red at 14 when the change is kept and at 10 when it is restored.
        Dac5(rgb);
        if (c.kept) {
            // Red alone moved, a page up.
            EXPECT_EQ(Header.Palette[40][0], 14);
            EXPECT_EQ(Header.Palette[40][1], 62);
            EXPECT_EQ(Header.Palette[40][2], 30);
            EXPECT_EQ(Header.Palette[200][2], 1);
        } else {
            EXPECT_EQ(std::memcmp(Header.Palette, original, sizeof original), 0);
        }
        EXPECT_EQ(rgb[0], Header.Palette[40][0]);
        EXPECT_EQ(rgb[1], Header.Palette[40][1]);
        ExpectAllInputUsed();
    }
}

// Each slider reaches every level 0 to 63, by a click beside its thumb
// (a page, 4) or by dragging it to an end, and changes its own component
// alone: the default colours that hold 63 can be set back, and moving red
// of white leaves green and blue at 63.
TEST_F(PropertyDialogTest, EverySliderReachesEveryLevelAndMovesItsOwnComponentOnly) {
    // The clicks land beside the thumb and move it by a page; the drags take hold of the thumb and
    // pull it towards an end.
    enum Gesture { ClickLeft, ClickRight, DragLeft, DragRight };
    struct Move {
        PaletteControl bar;
        Gesture gesture;
    };
    struct Case {
        const char* name;
        std::array<uint8_t, 3> from;
        std::vector<Move> moves;
        std::array<uint8_t, 3> to;
    };
    // With a page of 4 levels, 63 - 4 = 59 and 59 + 4 = 63, while 61 + 4 = 65 is held at 63. With
    // red at 200 its slider stands at 63, but moving blue from 20 to 24 must not write that 63
    // back into red.
    const Case cases[] = {
        {"white: red a page down", {63, 63, 63}, {{PaletteControl::Red, ClickLeft}}, {59, 63, 63}},
        {"a page up reaches 63", {59, 0, 0}, {{PaletteControl::Red, ClickRight}}, {63, 0, 0}},
        {"a page up stops at 63", {10, 61, 10}, {{PaletteControl::Green, ClickRight}}, {10, 63, 10}},
        {"dragged to the ends: 63 and 0", {10, 10, 10},
         {{PaletteControl::Green, DragRight}, {PaletteControl::Blue, DragLeft}}, {10, 63, 0}},
        // A file may hold a level no slider shows; it stays as it is.
        {"a level above 63 stays", {200, 20, 20}, {{PaletteControl::Blue, ClickRight}}, {200, 20, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultPalette(Header.Palette);
        for (int k = 0; k < 3; ++k) Header.Palette[9][k] = c.from[k];
        When("Change palette", [&](Window* w) {
            for (int k = 0; k < 3; ++k) {
                // Counting on from Red relies on Red, Green and Blue having consecutive control
                // numbers.
                Control* bar = FindControl(w, static_cast<int16_t>(int(PaletteControl::Red) + k));
                EXPECT_EQ(bar->position, std::min<int>(c.from[k], 63)) << k;
            }
            pc::Script& s = FromNow(100);
            // The input for all moves is computed before it is played, so a second move of the
            // same bar would aim at the thumb's old place.
            for (const Move& m : c.moves) {
                // Where the thumb stands now (each bar is moved once).
                const Control* bar = NamedControl(w, m.bar);
                // Move takes screen coordinates, so the positions of the window and the bar are
                // added in. ClickControl is given a place inside the bar and needs no such sum.
                const int thumbX = w->x + bar->x + bar->thumbOffset + 3 + bar->thumbLength / 2;
                const int y = w->y + bar->y + 7;
                switch (m.gesture) {
                // One pixel from the bar's left end is beside the thumb only while the thumb
                // stands away from that end, as it does at level 63.
                case ClickLeft: ClickControl(s, w, bar, 1, 7); break;
                case ClickRight: ClickControl(s, w, bar, bar->thumbOffset + bar->thumbLength + 4, 7); break;
                case DragLeft:
                case DragRight:
                    s.Move(int16_t(thumbX), int16_t(y)).After(50).Press(0).After(50);
                    // The targets, screen column 0 or 300 pixels right of the thumb, overshoot the
                    // bar so that the level stops at 0 or 63. The button has to stay down during
                    // the move, so the release comes last.
                    s.Move(int16_t(m.gesture == DragLeft ? 0 : thumbX + 300), int16_t(y)).After(50).Release(0);
                    break;
                }
                s.After(300);
            }
            ClickControl(s, w, NamedControl(w, PaletteControl::Ok));
        });
        ChangePalette(9);
        EXPECT_EQ((std::array<uint8_t, 3>{Header.Palette[9][0], Header.Palette[9][1], Header.Palette[9][2]}), c.to);
        ExpectAllInputUsed();
    }
}

}  // namespace
