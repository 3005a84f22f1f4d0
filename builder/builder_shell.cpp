// plexa's start, main window, disk menu and closing text.
#include "builder/builder_shell.h"

#include <string>

#include "builder/construction.h"
#include "builder/object_tree.h"
#include "dialogs/dialogs_module.h"
#include "dialogs/message_box.h"
#include "document/anim_format.h"
#include "document/anim_model.h"
#include "document_ui/anim_file.h"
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

namespace plexa {

// Runs the program from start-up to closing text around one event loop, which turns activated
// buttons into commands. The loaded document and the object tree are shared state: a load or an
// edit changes the document first and the tree is then rebuilt from it, while saving rebuilds the
// document from the tree. Show and edit close the main window, hand over the screen and open a new
// window afterwards. The main window must therefore be open before a command that uses it as owner
// is called.
Window* MainWindow = nullptr;

namespace {

// Used for the main window, the about box and the editor. The closing text spells out its own name
// and version, so a version change has to be made there too.
const char* const kTitle = "Plexa V0.9";

// The buttons that need an animation: SHOW, EDIT, ADD OBJECT, ADD FACE,
// DELETE.
constexpr BuilderControl kNeedAnimation[] = {BuilderControl::Show, BuilderControl::Edit, BuilderControl::AddObject,
                                             BuilderControl::AddFace, BuilderControl::Delete};

// Copies AnimLoaded into the enabled flag of the listed buttons. MainWindow must be open. With
// redraw false only the flags change, which suits a window not yet shown.
void FollowLoadedState(bool redraw) {
    for (BuilderControl name : kNeedAnimation) {
        Control* c = NamedControl(MainWindow, name);
        c->enabled = AnimLoaded ? 1 : 0;
        if (redraw) DrawControl(MainWindow, c);
    }
}

}  // namespace

void InitBuilderModule() { MainWindow = nullptr; }

// Builds the window afresh, so button states are taken from AnimLoaded again after a replay or an
// edit. The upper right buttons are 80 wide at a pitch of 86, leaving gaps of 6: 282, 368, 454,
// 540. The last ends at 620, as does the frame, 15 + 605.
void OpenMainWindow() {
    OpenWindow(MainWindow, 2, 1, 636, 90, WinCloseButton | WinNoSave, kTitle);
    AddNamedControl(MainWindow, BuilderControl::Quit, Button, 540, 24, 80, 16, "_QUIT");
    AddNamedControl(MainWindow, BuilderControl::Info, Button, 454, 24, 80, 16, "_INFO");
    AddNamedControl(MainWindow, BuilderControl::Disk, Button, 15, 24, 80, 16, "DISK");
    AddNamedControl(MainWindow, BuilderControl::Show, Button, 368, 24, 80, 16, "_SHOW");
    AddNamedControl(MainWindow, BuilderControl::Edit, Button, 282, 24, 80, 16, "_EDIT");
    Control* frame = AddNamedControl(MainWindow, BuilderControl::Frame, Label, 15, 50, 605, 30, "");
    frame->frameStyle = 2;
    AddNamedControl(MainWindow, BuilderControl::AddObject, Button, 26, 57, 100, 16, "ADD _OBJECT");
    AddNamedControl(MainWindow, BuilderControl::AddFace, Button, 131, 57, 85, 16, "ADD _FACE");
    AddNamedControl(MainWindow, BuilderControl::Delete, Button, 221, 57, 70, 16, "_DELETE");
    FollowLoadedState(false);
    ShowWindow(MainWindow);
}

void MainLoop() {
    OpenMainWindow();
    bool quit = false;
    while (!quit) {
        const EventKind event = WaitEvent();
        // Cleared on each pass, so that a quit answered with no is not asked again at the next
        // event.
        bool request = false;
        if (event == Activated) {
            switch (ControlName<BuilderControl>(Gui->currentControl)) {
            case BuilderControl::Quit: request = true; break;
            case BuilderControl::Info: AboutBox(); break;
            case BuilderControl::Disk: DiskMenu(); break;
            case BuilderControl::Show: ShowCommand(); break;
            case BuilderControl::Edit: EditCommand(); break;
            case BuilderControl::AddObject: AddNode(MainWindow, true); break;
            case BuilderControl::AddFace: AddNode(MainWindow, false); break;
            case BuilderControl::Delete: DeleteNode(MainWindow); break;
            default: break;
            }
        } else if (event == KeyPress) {
            // Enter bypasses the EDIT button and its enabled flag, so EditCommand has to check for
            // itself that there is something to edit.
            if (Gui->lastKey == KeyEnter) EditCommand();
        } else if (event == CloseRequest) {
            request = true;
        }
        if (request) quit = MessageBox(MainWindow, "Are you sure you wish to quit?", "_YES", "_NO");
    }
    FreeAnimation();
    CloseWindow(MainWindow);
    // Everything the program took goes back before it ends.
    FreeObjectTree();
}

void DiskMenu() {
    // Kept to tell afterwards whether New or Load turned an empty program into a loaded one, or
    // the reverse.
    const bool wasLoaded = AnimLoaded;
    Window* menu = nullptr;
    OpenWindow(menu, 70, 37, 236, 110, WinCloseButton, "Disk operation");
    AddNamedControl(menu, BuilderDiskControl::Cancel, Button, 18, 84, 200, 14, "_CANCEL");
    AddNamedControl(menu, BuilderDiskControl::New, Button, 18, 24, 200, 14, "_NEW ANIM");
    AddNamedControl(menu, BuilderDiskControl::Load, Button, 18, 44, 200, 14, "_LOAD ANIM");
    Control* save = AddNamedControl(menu, BuilderDiskControl::Save, Button, 18, 64, 200, 14, "_SAVE ANIM");
    // A new animation holds just its root, with no points, so it cannot be saved until a face has
    // been added.
    save->enabled = (AnimLoaded && Header.CoordCount != 0) ? 1 : 0;
    ShowWindow(menu);
    ReportDialogShown(menu, "");

    bool done = false;
    bool cancelled = false;
    while (!done) {
        const EventKind event = WaitEvent();
        if (event == Activated) {
            switch (ControlName<BuilderDiskControl>(Gui->currentControl)) {
            case BuilderDiskControl::Cancel:
                done = true;
                cancelled = true;
                break;
            // NewAnimation sets done once the new root is in place. Declining the question or
            // giving no title leaves the menu open.
            case BuilderDiskControl::New: NewAnimation(MainWindow, done); break;
            case BuilderDiskControl::Load: LoadBuilderAnimation(done); break;
            // Saving does not touch done, so the menu stays open afterwards.
            case BuilderDiskControl::Save: SaveBuilderAnimation(); break;
            default: break;
            }
        } else if (event == CloseRequest) {
            done = true;
            cancelled = true;
        }
    }
    CloseWindow(menu);
    const bool stateChanged = AnimLoaded != wasLoaded;
    // When one animation replaces another the buttons stay as they are; the preview is still
    // redrawn, because the menu was not cancelled.
    if (stateChanged) FollowLoadedState(true);
    // A load that released the animation to make room for the file and
    // then failed left the menu open: its picture must not stay on the
    // screen.
    if (!cancelled || stateChanged) DrawFramePreview(CurrentFrame);
}

void LoadBuilderAnimation(bool& done) {
    // plexa's refusals come before anything is replaced: a refused file
    // leaves the open animation and its tree as they were.
    bool refused = false;
    // The check judges the candidate passed to it, not the open document. It notes a refusal in
    // the captured flag, because the menu must close after one but stay open after other failures.
    const LoadCheck plexaAccepts = [&refused](const LoadedAnimation& anim) {
        switch (BuilderRefuses(anim.header.FrameCount, anim.faces, anim.header.FaceCount)) {
        case BuilderRefusal::None:
            break;
        case BuilderRefusal::NotOneFrame:
            MessageBox(MainWindow,
                       "ERROR: More than one frame in animation!\nPlexa only accepts single framed animations!",
                       "_Continue", "");
            refused = true;
            break;
        case BuilderRefusal::NotOneTree:
            // The tree holds each entry once, reached from the root: a file
            // whose links leave an entry out or reach one twice cannot be
            // built on (kinora, which has no tree, still plays it).
            MessageBox(MainWindow,
                       "ERROR: Objects and faces do not form one tree!\nPlexa only accepts animations whose\n"
                       "entries all hang from the root once!",
                       "_Continue", "");
            refused = true;
            break;
        }
        return !refused;
    };
    bool loaded = false;
    bool changed = false;
    OpenAnimation(MainWindow, loaded, changed, plexaAccepts);
    // A refused file ends the command as a load does: the menu closes.
    if (refused) done = true;
    if (!AnimLoaded || !loaded || !changed) return;
    // The order matters: BuildAnimation makes the document from the tree, so run first it would
    // replace the loaded file with the old tree. Run second, it renumbers the entries to its own
    // scheme, siblings before children. If root 1 has children 2 and 4, and 3 hangs below 2, old
    // entry 4 becomes 3 and old entry 3 becomes 4.
    BuildObjectTree();
    BuildAnimation();
    done = true;
}

void SaveBuilderAnimation() {
    // Repeats the test behind the Save button, whose flag was set when the menu opened and is not
    // updated while it stays open.
    if (!AnimLoaded || ObjectTree == nullptr || Header.CoordCount == 0) return;
    BuildAnimation();
    SaveAnimationAs(MainWindow);
}

void AboutBox() {
    std::string text = kTitle;
    text += "\n\nThe shape builder of the Kinora/Plexa pair:\n"
            "objects, faces, colours and palette\n"
            "for flat vector animations.\n"
            "Free to use, copy and share.\n\n"
            "Memory left: ";
    text += std::to_string(pc::MemAvail());
    MessageBox(MainWindow, text, "_Continue", "");
}

// The window is closed for the replay and built again afterwards, and the preview is then redrawn.
// Without an animation and a tree it returns before closing anything.
void ShowCommand() {
    if (!AnimLoaded || ObjectTree == nullptr) return;
    CloseWindow(MainWindow);
    PlayAnimation(PlayStart, PlayEnd);
    OpenMainWindow();
    DrawFramePreview(CurrentFrame);
}

void EditCommand() {
    if (!AnimLoaded || ObjectTree == nullptr) return;
    CloseWindow(MainWindow);
    // The editor works on the document, not on the tree, so until the tree is rebuilt below, a
    // BuildAnimation would discard the edits.
    EditFrame(kTitle);
    OpenMainWindow();
    DrawFramePreview(CurrentFrame);
    // The tree is the master copy the next command builds from: it takes
    // over the points moved and the names, colours, visibility and depth
    // set in the editor.
    BuildObjectTree();
}

void ExitCredits() {
    pc::TextClearScreen();
    pc::TextWriteLine("PLEXA V0.9");
    pc::TextWriteLine("The shape builder of the Kinora/Plexa vector animation pair.");
    pc::TextWriteLine("");
    pc::TextWriteLine("Use it with KINORA V0.9");
    pc::TextWriteLine("");
    pc::TextWriteLine("Plexa is free software: use it, copy it and pass it on,");
    pc::TextWriteLine("unchanged and complete. Questions and reports go to the");
    pc::TextWriteLine("project's issue tracker.");
    pc::TextWriteLine("");
}

// The modules are initialised before the screen opens, and the tree before the loop can reach it.
// The credits go to the text screen, so they wait until CloseScreen has run.
int PlexaMain() {
    InitScreenModule();
    InitReplayModule();
    InitDialogsModule();
    InitEditorModule();
    InitDocument();
    InitBuilderModule();
    CheckHardware();
    InitScreen();
    DialogPlacement = 1;
    InitObjectTree();
    MainLoop();
    CloseScreen();
    ExitCredits();
    return 0;
}

}  // namespace plexa
