// kinora's shell: start-up and closing text, the main window and its loop,
// the disk menu, navigation between frames, play range, rate and steps.
#include "animator/animator_shell.h"

#include <string>

#include "animator/frame_ops.h"
#include "dialogs/dialogs_module.h"
#include "dialogs/file_chooser.h"
#include "dialogs/message_box.h"
#include "document_ui/anim_file.h"
#include "document/anim_model.h"
#include "document/arrays.h"
#include "document_ui/frame_preview.h"
#include "editor/edit_frame.h"
#include "editor/editor_module.h"
#include "gui/control_names.h"
#include "gui/events.h"
#include "gui/keys.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "replay/playback.h"

Window* MainWindow = nullptr;
Control* FrameBar = nullptr;
Control* PosField = nullptr;
Control* RateField = nullptr;
Control* StepsField = nullptr;

namespace {

const char* const kTitle = "Kinora V0.9";

// Controls 4, 6, 7, 8, 9 and 10 need an animation.
Control* NeedsAnimation[6] = {};

// Value and text are kept in step here, but nothing is drawn; the caller follows with DrawControl.
void SetFieldNumber(Control* field, int value) {
    field->value = value;
    field->text = std::to_string(value);
}

Control* Add(MainControl name, ControlKind kind, int16_t x, int16_t y, int16_t w, int16_t h,
             const char* caption) {
    return AddNamedControl(MainWindow, name, kind, x, y, w, h, caption);
}

// Sets the flags only and draws nothing. All six pointers must be set, so it runs after
// OpenMainWindow has added the buttons.
void FollowLoadedState() {
    for (Control* c : NeedsAnimation) {
        c->enabled = AnimLoaded ? 1 : 0;
    }
}

// The field rules act only while an animation is loaded.
void ApplyRateField() {
    if (!AnimLoaded) return;
    int n = RateField->value;
    if (n < MinRate) n = MinRate;
    if (n > MaxRate) n = MaxRate;
    // The limited number goes back into the field, so a typed rate outside MinRate .. MaxRate is
    // replaced on the screen by the one that is stored.
    SetFieldNumber(RateField, n);
    DrawControl(MainWindow, RateField);
    Header.Rate = static_cast<int16_t>(n);
}

void ApplyStepsField() {
    if (!AnimLoaded) return;
    int n = StepsField->value;
    if (n < 1) n = 1;
    SetFieldNumber(StepsField, n);
    DrawControl(MainWindow, StepsField);
    // Steps belong to the current frame alone, while the rate above goes into the header and holds
    // for the whole animation.
    CurrentFrame->Steps = static_cast<int16_t>(n);
}

// START and END keep the range within 1 .. FrameCount with START <= END.
void SetPlayStart() {
    if (!AnimLoaded) return;
    PlayStart = static_cast<int16_t>(EnterNumber(MainWindow, "Enter anim start pos", PlayStart, 1, Header.FrameCount));
    // The new start may lie past the old end, and the end then follows it: with a range of 2 .. 5,
    // a start of 7 gives 7 .. 7.
    if (PlayEnd < PlayStart) PlayEnd = PlayStart;
}

void SetPlayEnd() {
    if (!AnimLoaded) return;
    // PlayStart is passed as the lower limit, which is what keeps START <= END here; no correction
    // follows as in SetPlayStart.
    PlayEnd = static_cast<int16_t>(EnterNumber(MainWindow, "Enter anim end pos", PlayEnd, PlayStart, Header.FrameCount));
}

}  // namespace

void ShowFrameOpResult(FrameOpResult result) {
    switch (result) {
        case FrameOpResult::Nothing: break;
        // The picture stays as it is: after AddFrame the same frame is current, and only the
        // figures around it have changed.
        case FrameOpResult::FrameInfo: RefreshFrameInfo(); break;
        case FrameOpResult::FrameInfoAndPreview:
            RefreshFrameInfo();
            DrawFramePreview(CurrentFrame);
            break;
        case FrameOpResult::Preview: DrawFramePreview(CurrentFrame); break;
    }
}

namespace {

// The common end of every move to another frame. CurrentFrame and CurrentFrameNo must both be
// updated before the call, as the fields show the number from the one and the steps from the
// other.
void FrameChanged() {
    SnapshotFrame();
    RefreshFrameInfo();
    DrawFramePreview(CurrentFrame);
}

// Expects n within 1 .. FrameCount; GoToFrame and GoToTypedFrame limit it first, and the node
// found is used unchecked.
void MakeCurrent(int n) {
    CurrentFrameNo = static_cast<int16_t>(n);
    CurrentFrame = FrameAt(n);
    FrameChanged();
}

// The scan code comes with the key event; a 0 (the Pos, Rate or Steps
// field being edited has used it) does nothing.
void HandleExtendedKey() {
    const uint8_t code = TakeExtendedKey();
    const bool shift = (GetShiftState() & (pc::kShiftRight | pc::kShiftLeft)) != 0;
    switch (code) {
        case pc::kScanUp:
        case pc::kScanHome: GoToFrame(1); break;
        case pc::kScanDown:
        case pc::kScanEnd: GoToFrame(Header.FrameCount); break;
        case pc::kScanLeft:
            if (shift) GoToFrame(1); else PrevFrame();
            break;
        case pc::kScanRight:
            if (shift) GoToFrame(Header.FrameCount); else NextFrame();
            break;
        // GoToFrame limits the target, so no check is needed here: ten back from frame 4 asks for
        // -6 and lands on frame 1.
        case pc::kScanPageUp: GoToFrame(CurrentFrameNo - 10); break;
        case pc::kScanPageDown: GoToFrame(CurrentFrameNo + 10); break;
        default: break;
    }
}

}  // namespace

void InitAnimatorModule() {
    // RefreshFrameInfo tests this pointer to learn whether there are fields to draw, so it has to
    // be null before the first window opens.
    MainWindow = nullptr;
    FrameBar = PosField = RateField = StepsField = nullptr;
    for (Control*& c : NeedsAnimation) c = nullptr;
}

// Builds the window from the document as it stands, so a caller that closed it need not refresh
// the fields afterwards. Every control pointer is set anew here. The controls are added in the
// order of the MainControl values, which the header declares as creation order; keep the two in
// step.
void OpenMainWindow() {
    OpenWindow(MainWindow, 2, 1, 636, 90, WinCloseButton | WinNoSave, kTitle);
    Add(MainControl::Quit, Button, 540, 24, 80, 16, "_QUIT");
    Add(MainControl::Info, Button, 454, 24, 80, 16, "_INFO");
    Add(MainControl::Disk, Button, 15, 24, 80, 16, "DISK");
    NeedsAnimation[0] = Add(MainControl::Play, Button, 454, 46, 80, 16, "_PLAY");
    Add(MainControl::Edit, Button, 540, 46, 80, 16, "_EDIT");
    NeedsAnimation[1] = Add(MainControl::Add, Button, 15, 46, 50, 16, "_ADD");
    NeedsAnimation[2] = Add(MainControl::Delete, Button, 70, 46, 75, 16, "_DELETE");
    NeedsAnimation[3] = Add(MainControl::Copy, Button, 150, 46, 60, 16, "_COPY");
    NeedsAnimation[4] = Add(MainControl::Start, Button, 115, 24, 50, 16, "START");
    NeedsAnimation[5] = Add(MainControl::End, Button, 170, 24, 40, 16, "END");
    FrameBar = Add(MainControl::FrameBar, ScrollBar, 15, 70, 605, 14, "");
    FrameBar->vertical = 0;
    FrameBar->active = 1;
    FrameBar->page = 1;
    // The bar counts from 0 and frames from 1: frame 5 of 12 is position 4 with a total of 12.
    FrameBar->position = AnimLoaded ? CurrentFrameNo - 1 : 0;
    FrameBar->total = AnimLoaded ? Header.FrameCount : 1;
    Control* frame = Add(MainControl::FrameLabel, Label, 220, 20, 225, 45, "");
    frame->frameStyle = 2;
    // For the number fields the last size argument carries the starting value, not a height. The
    // values used with nothing loaded (1, 18 and 8) are repeated in RefreshFrameInfo and must stay
    // the same in both places.
    PosField = Add(MainControl::Pos, NumberField, 300, 25, 3, AnimLoaded ? CurrentFrameNo : 1, "Pos:");
    RateField = Add(MainControl::Rate, NumberField, 270, 46, 2, AnimLoaded ? Header.Rate : 18, "Rate:");
    StepsField = Add(MainControl::Steps, NumberField, 380, 46, 3, AnimLoaded ? CurrentFrame->Steps : 8, "Steps:");
    Add(MainControl::PrevFrame, ArrowButton, 346, 24, 0, 0, "");
    Add(MainControl::NextFrame, ArrowButton, 366, 24, 1, 0, "");
    // Done before the window is shown, so the six buttons already have their right state by then.
    // DiskMenu, which changes the state under an open window, has to redraw them itself.
    FollowLoadedState();
    ShowWindow(MainWindow);
}

void RefreshFrameInfo() {
    // With no window open there are no controls to write to, and the next OpenMainWindow takes the
    // figures from the document anyway.
    if (MainWindow == nullptr) return;
    if (AnimLoaded) {
        FrameBar->position = static_cast<int16_t>(CurrentFrameNo - 1);
        FrameBar->total = Header.FrameCount;
        SetFieldNumber(PosField, CurrentFrameNo);
        SetFieldNumber(RateField, Header.Rate);
        SetFieldNumber(StepsField, CurrentFrame->Steps);
    } else {
        FrameBar->position = 0;
        FrameBar->total = 1;
        SetFieldNumber(PosField, 1);
        SetFieldNumber(RateField, 18);
        SetFieldNumber(StepsField, 8);
    }
    DrawControl(MainWindow, FrameBar);
    DrawControl(MainWindow, PosField);
    DrawControl(MainWindow, RateField);
    DrawControl(MainWindow, StepsField);
}

void GoToFrame(int n) {
    if (!AnimLoaded) return;
    if (n > Header.FrameCount) n = Header.FrameCount;
    // The lower limit comes last, so the result is at least 1 whatever was asked for.
    if (n <= 0) n = 1;
    // Staying on the same frame takes no new snapshot and redraws nothing.
    if (n == CurrentFrameNo) return;
    MakeCurrent(n);
}

void NextFrame() {
    // AnimLoaded is tested first, so CurrentFrame is not followed when nothing is loaded. At the
    // last frame the call does nothing; it does not wrap round to the first.
    if (!AnimLoaded || CurrentFrame->Next == nullptr) return;
    CurrentFrame = CurrentFrame->Next;
    ++CurrentFrameNo;
    FrameChanged();
}

void PrevFrame() {
    if (!AnimLoaded || CurrentFrame->Prev == nullptr) return;
    // The node and its number move together; changing one without the other would make the fields
    // and the bar disagree with the picture.
    CurrentFrame = CurrentFrame->Prev;
    --CurrentFrameNo;
    FrameChanged();
}

void ScrollToFrame() {
    if (!AnimLoaded) return;
    // Turns the bar's position, counted from 0, into a frame number.
    const int n = FrameBar->position + 1;
    if (n == CurrentFrameNo) return;
    GoToFrame(n);
}

void GoToTypedFrame() {
    if (!AnimLoaded) {
        // Puts the 1 back in place of whatever was typed.
        RefreshFrameInfo();
        return;
    }
    int n = PosField->value;
    if (n > Header.FrameCount) n = Header.FrameCount;
    if (n < 1) n = 1;
    // Unlike GoToFrame, this goes on even when the number is the current one, because the field
    // must be rewritten. With 12 frames and frame 12 current, a typed 99 becomes 12, and only the
    // refresh replaces the 99 on the screen.
    MakeCurrent(n);
}

void PlayCommand() {
    if (!AnimLoaded) return;
    // The window is closed for the playback and built again after it, so control pointers kept
    // from before this call are no longer valid. The preview is not part of the window and is
    // drawn separately.
    CloseWindow(MainWindow);
    PlayAnimation(PlayStart, PlayEnd);
    OpenMainWindow();
    DrawFramePreview(CurrentFrame);
}

void EditCommand() {
    // The editor owns the whole screen; the main window is built anew from
    // the document afterwards. It opens with nothing loaded too (an empty
    // view), as the button is never disabled.
    CloseWindow(MainWindow);
    EditFrame(kTitle);
    OpenMainWindow();
    DrawFramePreview(CurrentFrame);
}

void DiscardAnimation(bool& done, bool& changed) {
    if (AnimLoaded) {
        // A refusal leaves both flags as they were, so the disk menu stays open and nothing is
        // redrawn.
        if (!MessageBox(MainWindow, "Are you sure?\nYou will loose all changes!", "_Yes", "_No")) return;
        FreeAnimation();
        changed = true;
    }
    // With nothing loaded only this flag is set: the menu closes, and there is no change to show.
    done = true;
}

void AsciiSaveStub() {
    MessageBox(MainWindow, "Not implemented yet!", "_Damn", "");
}

void AboutBox() {
    std::string text = kTitle;
    text += "\n\nThe animator of the Kinora/Plexa pair:\n"
            "frames, morphing and playback for\n"
            "flat vector animations.\n"
            "Free to use, copy and share.\n\n"
            "Memory left: ";
    // Read before the message box opens, so the figure does not include what the box itself takes.
    text += std::to_string(pc::MemAvail());
    MessageBox(MainWindow, text, "_Continue", "");
}

void DiskMenu() {
    // Remembered before any command runs, to be compared with the state after the menu has closed.
    const bool wasLoaded = AnimLoaded;
    bool done = false;
    bool changed = false;
    Window* menu = nullptr;
    OpenWindow(menu, 70, 37, 236, 130, WinCloseButton, "Disk operation");
    AddNamedControl(menu, DiskControl::Cancel, Button, 18, 104, 200, 14, "_CANCEL");
    AddNamedControl(menu, DiskControl::New, Button, 18, 24, 200, 14, "_NEW ANIM");
    AddNamedControl(menu, DiskControl::Load, Button, 18, 44, 200, 14, "_LOAD ANIM");
    AddNamedControl(menu, DiskControl::Save, Button, 18, 64, 200, 14, "_SAVE ANIM")->enabled = AnimLoaded ? 1 : 0;
    AddNamedControl(menu, DiskControl::Ascii, Button, 18, 84, 200, 14, "SAVE ANIM _ASCII")->enabled =
        AnimLoaded ? 1 : 0;
    ShowWindow(menu);
    // Cancel and the close button end the loop directly. New and Load receive the flag and may end
    // it, while Save and Ascii do not get it, so the menu stays open after them.
    while (!done) {
        const EventKind ev = WaitEvent();
        if (ev == Activated) {
            switch (ControlName<DiskControl>(Gui->currentControl)) {
                case DiskControl::Cancel: done = true; break;
                case DiskControl::New: DiscardAnimation(done, changed); break;
                case DiskControl::Load: OpenAnimation(menu, done, changed); break;
                case DiskControl::Save: SaveAnimationAs(menu); break;
                case DiskControl::Ascii: AsciiSaveStub(); break;
                default: break;
            }
        } else if (ev == CloseRequest) {
            done = true;
        }
    }
    CloseWindow(menu);
    const bool stateChanged = AnimLoaded != wasLoaded;
    // Replacing one animation by another leaves AnimLoaded true before and after. The buttons then
    // need no redraw, and only the changed flag tells that the preview and the fields do.
    if (stateChanged) {
        FollowLoadedState();
        for (Control* b : NeedsAnimation) DrawControl(MainWindow, b);
    }
    // A load that released the animation to make room for the file and
    // then failed left the menu open: the old picture and frame figures
    // must not stay on the screen.
    if (changed || stateChanged) {
        DrawFramePreview(CurrentFrame);
        RefreshFrameInfo();
    }
}

void MainLoop() {
    OpenMainWindow();
    bool quit = false;
    while (!quit) {
        const EventKind ev = WaitEvent();
        // The Quit button and the window's close button both set this, so they share the one
        // question below.
        bool request = false;
        if (ev == Activated) {
            switch (ControlName<MainControl>(Gui->currentControl)) {
                case MainControl::Quit: request = true; break;
                case MainControl::Info: AboutBox(); break;
                case MainControl::Disk: DiskMenu(); break;
                case MainControl::Play: PlayCommand(); break;
                case MainControl::Edit: EditCommand(); break;
                // The frame operations change the document only; their result is passed on at once
                // so that the fields and the preview follow.
                case MainControl::Add: ShowFrameOpResult(AddFrame(MainWindow)); break;
                case MainControl::Delete: ShowFrameOpResult(DeleteFrame(MainWindow)); break;
                case MainControl::Copy: ShowFrameOpResult(CopyFromFrame(MainWindow)); break;
                case MainControl::Start: SetPlayStart(); break;
                case MainControl::End: SetPlayEnd(); break;
                case MainControl::Pos: GoToTypedFrame(); break;
                case MainControl::Rate: ApplyRateField(); break;
                case MainControl::Steps: ApplyStepsField(); break;
                default: break;
            }
        } else if (ev == Changed) {
            // The scroll bar and the two arrows are handled under Changed, not Activated like the
            // buttons and number fields.
            switch (ControlName<MainControl>(Gui->currentControl)) {
                case MainControl::FrameBar: ScrollToFrame(); break;
                case MainControl::PrevFrame: PrevFrame(); break;
                case MainControl::NextFrame: NextFrame(); break;
                default: break;
            }
        } else if (ev == KeyPress) {
            const uint8_t key = Gui->lastKey;
            if (key == '+') {
                NextFrame();
            } else if (key == '-') {
                PrevFrame();
            } else if (key == KeyEnter) {
                EditCommand();
            } else if (key == KeyExtended && AnimLoaded) {
                HandleExtendedKey();
            }
            // Keys that came in while the command was working are dropped, so a held key does not
            // go on moving frames after its release.
            FlushKeyboard();
        } else if (ev == CloseRequest) {
            request = true;
        }
        if (request) {
            // Answering no leaves quit false and the loop goes on.
            quit = MessageBox(MainWindow, "Are you sure you wish to quit?", "_YES", "_NO");
        }
    }
    // Reached with or without an animation loaded, so FreeAnimation has to cope with both. Nothing
    // is saved on the way out.
    FreeAnimation();
    CloseWindow(MainWindow);
}

void ExitCredits() {
    pc::TextClearScreen();
    pc::TextWriteLine("KINORA V0.9");
    pc::TextWriteLine("The animator of the Kinora/Plexa vector animation pair.");
    pc::TextWriteLine("");
    pc::TextWriteLine("Please read the documentation for optimal use of this program.");
    pc::TextWriteLine("");
    pc::TextWriteLine("Kinora is free software: use it, copy it and pass it on,");
    pc::TextWriteLine("unchanged and complete. Questions and reports go to the");
    pc::TextWriteLine("project's issue tracker.");
    pc::TextWriteLine("");
}

// The order matters: the modules are put in their start-up state first, the hardware is checked
// before the screen is opened, and the closing text is written only after the screen has been
// closed again.
int KinoraMain() {
    InitDocument();
    InitScreenModule();
    InitReplayModule();
    InitEditorModule();
    InitDialogsModule();
    InitAnimatorModule();
    CheckHardware();
    InitScreen();
    // Set after InitDialogsModule and before MainLoop, so it is in place when the loop opens its
    // first dialog.
    DialogPlacement = 1;
    MainLoop();
    CloseScreen();
    ExitCredits();
    return 0;
}
