// Keys through kinora's real loops: the main window (with and without a
// field being edited), the disk menu, the file chooser and a message box.
// An extended key does what it is for where it has a use and nothing
// anywhere else: its scan code never comes back as a character that
// presses a button (Delete, 83, is "S"; End, 79, "O"; Shift+F6, 89, "Y").
// The character 255 matches no control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animator/animator_shell.h"
#include "document_ui/anim_file.h"
#include "gui/control_names.h"
#include "gui/keys.h"
#include "gui/window.h"
#include "dialogs/file_chooser.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "kinora_fixture.h"
#include "support/paths.h"

namespace {

// Where the keys of a case go. The way there, from frame 5 of 10 in the
// main window: nothing; a click at the right end of the Pos field; a click
// on DISK; DISK and "l" (the chooser opens with "_FILE:" being edited);
// that and a press on the first entry (no field edited any more); Esc, for
// the quit question.
enum class Place { Main, PosField, DiskMenu, Chooser, ChooserList, QuitQuestion };

// Screen points. The disk menu (70, 37), the chooser (40, 40) and the quit
// question (178, 138) open where they always do; the main window's points
// come from its controls.
constexpr Spot kMenuInert{70 + 100, 37 + 17};  // between title bar and "_NEW ANIM"
constexpr Spot kChooserCancel{40 + 187 + 20, 40 + 190 + 5};
constexpr Spot kChooserFirstEntry{40 + 10 + 20, 40 + 31 + 5};
constexpr Spot kQuestionInert{178 + 100, 138 + 20};  // on the text panel

const ShownDialog kQuit = kQuitQuestion;
const ShownDialog kPick{"Pick an anim-file", "", {" _OK ", " _CANCEL "}};
const ShownDialog kSure{"Request", "Sure?\nAll changes will be lost!", {"_Yes", "_No"}};

struct KeyCase {
    const char* name;
    Place place;
    std::vector<Step> steps;  // after the way there, 300 ms apart
    int frame, frames;        // when the last quit question opens
    std::vector<ShownDialog> dialogs;
};

constexpr uint8_t kScanShiftF6 = pc::kScanShiftF1 + 5;

class KeysTest : public KinoraTest {};

TEST_F(KeysTest, ExtendedKeysAndTheCharacter255InEveryLoop) {
    const ScratchDir dir("key");
    ASSERT_EQ(pc::DosChangeDir(dir.Dos()), 0);
    Frames(3);
    SaveAnimation(nullptr, dir.Dos("WALK.ANI"));

    // The main window's points, from its controls.
    const Spot diskButton = MainSpot(MainControl::Disk, 10, 6);
    const Spot posFieldEnd = MainSpot(MainControl::Pos, Width(MainControl::Pos) - 5, 6);
    const Spot mainInert = MainSpot(MainControl::FrameLabel, 8, 10);  // the frame around the fields takes no press

    using namespace pc;
    const std::vector<KeyCase> cases = {
        // The main loop acts on extended keys.
        {"Home", Place::Main, {X(kScanHome)}, 1, 10, {kQuit}},
        {"End", Place::Main, {X(kScanEnd)}, 10, 10, {kQuit}},
        {"cursor up", Place::Main, {X(kScanUp)}, 1, 10, {kQuit}},
        {"cursor down", Place::Main, {X(kScanDown)}, 10, 10, {kQuit}},
        {"cursor left", Place::Main, {X(kScanLeft)}, 4, 10, {kQuit}},
        {"cursor right", Place::Main, {X(kScanRight)}, 6, 10, {kQuit}},
        {"Page Up", Place::Main, {X(kScanPageUp)}, 1, 10, {kQuit}},
        {"Page Down", Place::Main, {X(kScanPageDown)}, 10, 10, {kQuit}},
        {"F1, F7 (A), F9 (C), F10 (D), Delete (S), Insert (R)",
         Place::Main,
         {X(kScanF1), X(kScanF7), X(kScanF9), X(kScanF10), X(kScanDelete), X(kScanInsert)},
         5,
         10,
         {kQuit}},
        // A quick click after 255 would release the close button that the
        // title bar's "hot key" pressed.
        {"the character 255, then a click on the window", Place::Main, {K(255), Q(mainInert)}, 5, 10, {kQuit}},
        // A field being edited uses the key itself; the main loop gets none.
        {"cursor left in Pos, then P", Place::PosField, {X(kScanLeft), K('P'), K(KeyEnter)}, 5, 10, {kQuit}},
        {"Home, Delete, 9 in Pos",
         Place::PosField,
         {X(kScanHome), X(kScanDelete), K('9'), K(KeyEnter)},
         9,
         10,
         {kQuit}},
        {"Page Down, F10, End in Pos",
         Place::PosField,
         {X(kScanPageDown), X(kScanF10), X(kScanEnd), K(KeyEnter)},
         5,
         10,
         {kQuit}},
        // The disk menu has no use for extended keys.
        {"Delete (S, the SAVE key) in the disk menu", Place::DiskMenu, {X(kScanDelete), K(KeyEsc)}, 5, 10, {kQuit}},
        {"F7 (A, the ASCII key) in the disk menu", Place::DiskMenu, {X(kScanF7), K(KeyEsc)}, 5, 10, {kQuit}},
        {"F9 (C, the CANCEL key) in the disk menu", Place::DiskMenu, {X(kScanF9), K(KeyEsc)}, 5, 10, {kQuit}},
        {"End, Home, Page Up/Down, cursor keys in the disk menu",
         Place::DiskMenu,
         {X(kScanEnd), X(kScanHome), X(kScanPageUp), X(kScanPageDown), X(kScanUp), X(kScanDown), X(kScanLeft),
          X(kScanRight), K(KeyEsc)},
         5,
         10,
         {kQuit}},
        {"the character 255, then a click in the disk menu",
         Place::DiskMenu,
         {K(255), Q(kMenuInert), K(KeyEsc)},
         5,
         10,
         {kQuit}},
        // The chooser's "_FILE:" field being edited: "XWALK.ANI" becomes
        // "WALK.ANI", which loads after the question.
        {"Home, Delete in the file field",
         Place::Chooser,
         {X(kScanHome), X(kScanDelete), K(KeyEnter), K('y')},
         1,
         3,
         {kPick, kSure, kQuit}},
        {"End, Page Down, F1 in the file field",
         Place::Chooser,
         {X(kScanEnd), X(kScanPageDown), X(kScanF1), C(kChooserCancel), K(KeyEsc)},
         5,
         10,
         {kPick, kQuit}},
        // No field edited after a press in the list.
        {"End (O, the OK key) in the chooser",
         Place::ChooserList,
         {X(kScanEnd), C(kChooserCancel), K(KeyEsc)},
         5,
         10,
         {kPick, kQuit}},
        {"Delete, F10 (D, the DIR key) in the chooser",
         Place::ChooserList,
         {X(kScanDelete), X(kScanF10), K(KeyEsc), K(KeyEsc)},
         5,
         10,
         {kPick, kQuit}},
        // A message box.
        {"Shift+F6 (Y, the YES key) in the quit question",
         Place::QuitQuestion,
         {X(kScanShiftF6), K('n')},
         5,
         10,
         {kQuit, kQuit}},
        {"Delete, Page Down, F1 in the quit question",
         Place::QuitQuestion,
         {X(kScanDelete), X(kScanPageDown), X(kScanF1), K('n')},
         5,
         10,
         {kQuit, kQuit}},
        {"the character 255, then a click in the quit question",
         Place::QuitQuestion,
         {K(255), Q(kQuestionInert), K('n')},
         5,
         10,
         {kQuit, kQuit}},
    };

    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        OpenEditingScreen();
        ASSERT_EQ(pc::DosChangeDir(dir.Dos()), 0);
        LastPath = dir.Dos("XWALK.ANI");
        Frames(10);
        MakeCurrentFrame(5);
        int frame = -1, frames = -1;
        OnDialogShown() = [&](Window*) {
            frame = CurrentFrameNo;
            frames = Header.FrameCount;
        };

        pc::Script& s = pc::Input().At(300);
        switch (c.place) {
        case Place::Main: break;
        case Place::PosField: s.Click(posFieldEnd.x, posFieldEnd.y); break;
        case Place::DiskMenu: s.Click(diskButton.x, diskButton.y); break;
        case Place::Chooser: s.Click(diskButton.x, diskButton.y).After(400).Key('l'); break;
        case Place::ChooserList:
            s.Click(diskButton.x, diskButton.y).After(400).Key('l').After(400);
            s.Click(kChooserFirstEntry.x, kChooserFirstEntry.y);
            break;
        case Place::QuitQuestion: s.Key(KeyEsc); break;
        }
        AddSteps(s, c.steps);
        s.After(400).Key(KeyEsc).After(300).Key('y');
        try {
            MainLoop();
        } catch (const pc::ScriptExhausted& e) {
            ADD_FAILURE() << "the loops waited for more: " << e.what();
        }
        EXPECT_EQ(ShownDialogs(), c.dialogs);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(pc::PendingInput(), 0);
    }
}

}  // namespace
