// The editor window, its controls and its event loop.
#include "editor/edit_frame.h"

#include <initializer_list>
#include <vector>

#include "dialogs/message_box.h"
#include "dialogs/object_lists.h"
#include "document/anim_model.h"
#include "gui/vga_helpers.h"
#include "editor/band_select.h"
#include "editor/edit_controls.h"
#include "editor/frame_moves.h"
#include "editor/point_drag.h"
#include "editor/selection.h"
#include "editor/transform_math.h"
#include "editor/transforms.h"
#include "editor/undo_copy.h"
#include "editor/view_draw.h"
#include "editor/view_state.h"
#include "editor/zoom_pan.h"
#include "gui/control_names.h"
#include "gui/events.h"
#include "gui/keys.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/keyboard.h"

namespace {

using EC = EditControl;

const EC kZoomGroup[] = {EC::ZoomNo, EC::Zoom2, EC::Zoom4};
const EC kToolGroup[] = {EC::ToolEdit,    EC::ToolMove,  EC::ToolRotateZ, EC::ToolRotateX,
                         EC::ToolRotateY, EC::ToolScale, EC::ToolScaleX,  EC::ToolScaleY};

Control* Add(EC name, ControlKind kind, int16_t x, int16_t y, int16_t w, int16_t h, const char* caption) {
    return AddNamedControl(EditWindow, name, kind, x, y, w, h, caption);
}

// Each member of a group names all the others, in the order they stand in
// the window, so that choosing one turns the others off.
template <size_t N>
void MakeGroup(const EC (&members)[N]) {
    for (EC member : members) {
        Control* c = NamedControl(EditWindow, member);
        c->groupSize = 0;
        for (EC other : members)
            if (other != member) c->group[c->groupSize++] = static_cast<int16_t>(other);
    }
}

void Disable(std::initializer_list<EC> names) {
    for (EC name : names) NamedControl(EditWindow, name)->enabled = 0;
}

void CreateEditWindow(const std::string& title) {
    OpenWindow(EditWindow, 2, 1, 636, 90, WinNoSave, title);
    Add(EC::Return, Button, 540, 24, 80, 16, "_RETURN");
    Add(EC::View, Button, 15, 24, 80, 16, "VIEW");
    Add(EC::Select, Button, 105, 24, 80, 16, "_SELECT");
    Add(EC::All, Button, 186, 24, 45, 16, "_ALL");
    Add(EC::None, Button, 232, 24, 45, 16, "_NONE");
    Add(EC::ZoomNo, ToggleButton, 289, 24, 25, 16, "NO");
    Add(EC::Zoom2, ToggleButton, 315, 24, 65, 16, "ZOOM*2");
    Add(EC::Zoom4, ToggleButton, 381, 24, 25, 16, "*4");
    Add(EC::AnimPos, Button, 454, 24, 80, 16, "ANIM POS");
    Add(EC::ToolFrame, Label, 15, 50, 605, 30, "")->frameStyle = 2;
    Add(EC::Copy, Button, 514, 57, 45, 16, "COPY");
    Add(EC::Undo, Button, 565, 57, 45, 16, "_UNDO");
    Add(EC::ToolEdit, ToggleButton, 26, 57, 45, 16, "_Edit");
    Add(EC::ToolMove, ToggleButton, 75, 57, 45, 16, "_Move");
    Add(EC::ToolRotateZ, ToggleButton, 124, 57, 85, 16, "Rotate _Z");
    Add(EC::ToolRotateX, ToggleButton, 210, 57, 25, 16, "_X");
    Add(EC::ToolRotateY, ToggleButton, 236, 57, 25, 16, "_Y");
    Add(EC::ToolScale, ToggleButton, 265, 57, 55, 16, "S_cale");
    Add(EC::ToolScaleX, ToggleButton, 321, 57, 25, 16, "X");
    Add(EC::ToolScaleY, ToggleButton, 347, 57, 25, 16, "Y");
    MakeGroup(kZoomGroup);
    MakeGroup(kToolGroup);
    // The zoom a click in the view will bring: a zoom still pending from
    // the last call, else the present one.
    NamedControl(EditWindow, ZoomToggle(PendingZoom != 0 ? PendingZoom : ZoomLevel))->state = 1;
    NamedControl(EditWindow, EC::ToolEdit)->state = 1;

    // The builder has one frame only.
    if (title.find("Plexa") != std::string::npos) Disable({EC::AnimPos, EC::Copy});
    if (!AnimLoaded) {
        Disable({EC::View, EC::Select, EC::All, EC::None, EC::ZoomNo, EC::Zoom2, EC::Zoom4, EC::AnimPos, EC::Copy,
                 EC::Undo});
    }
}

bool ToolOn(EC tool) { return NamedControl(EditWindow, tool)->state != 0; }

// The tool whose toggle is on acts on the press.
void RunTool() {
    if (ToolOn(EC::ToolEdit)) DragPoint();
    else if (ToolOn(EC::ToolMove)) MoveSelection();
    else if (ToolOn(EC::ToolRotateZ)) RotateSelection(AxisZ);
    else if (ToolOn(EC::ToolRotateX)) RotateSelection(AxisX);
    else if (ToolOn(EC::ToolRotateY)) RotateSelection(AxisY);
    else if (ToolOn(EC::ToolScale)) ScaleSelection(true, true);
    else if (ToolOn(EC::ToolScaleX)) ScaleSelection(true, false);
    else if (ToolOn(EC::ToolScaleY)) ScaleSelection(false, true);
}

// A press outside the editor window, at (MouseX, MouseY). Only the view
// area takes presses: the thin strip around the window is no place to
// start an edit from.
void PressInView() {
    if (!AnimLoaded || MouseY < PreviewTop) return;
    const uint8_t shift = GetShiftState();
    if (shift & pc::kShiftAlt) BandSelect();
    else if (shift & pc::kShiftCtrl) BandDeselect();
    else if (shift & pc::kShiftLeft) ToggleFaceSelection();
    else RunTool();
}

void AskFramePosition() {
    if (!AnimLoaded) return;
    const int32_t n = EnterNumber(EditWindow, "Set new position", CurrentFrameNo, 1, Header.FrameCount);
    if (n == CurrentFrameNo) return;
    CurrentFrameNo = static_cast<int16_t>(n);
    GoToEditFrame();
}

void OnActivated(bool& leave) {
    bool changed = false;
    switch (ControlName<EC>(Gui->currentControl)) {
    case EC::Return: leave = true; break;
    case EC::View:
        SelectOne(changed);
        // The list may have changed what is shown in a pass before the
        // last one, which the flag does not tell: always redraw.
        DrawEditView();
        break;
    case EC::Select:
        SelectObjects(changed);
        if (changed) DrawEditView();
        break;
    case EC::All: SelectAll(); break;
    case EC::None: SelectNone(); break;
    case EC::AnimPos: AskFramePosition(); break;
    case EC::Copy: CopyPointsFromFrame(); break;
    case EC::Undo: UndoEdit(); break;
    default: break;
    }
}

void ArmZoom(uint8_t level) {
    ResetZoom();
    PendingZoom = level;
}

void OnToggled() {
    switch (ControlName<EC>(Gui->currentControl)) {
    case EC::ZoomNo: ZoomOff(); break;
    case EC::Zoom2: ArmZoom(1); break;
    case EC::Zoom4: ArmZoom(2); break;
    default: break;  // the tools are read from their toggles at the press
    }
}

void OnExtendedKey(uint8_t scan) {
    switch (scan) {
    case pc::kScanUp:
    case pc::kScanLeft:
    case pc::kScanRight:
    case pc::kScanDown: PanView(scan); break;
    case pc::kScanF1: ZoomOff(); break;
    // Like the toggles they stand for, nothing without an animation.
    case pc::kScanF2:
        if (!AnimLoaded) break;
        ArmZoom(1);
        ShowZoomToggles(1, true);
        break;
    case pc::kScanF3:
        if (!AnimLoaded) break;
        ArmZoom(2);
        ShowZoomToggles(2, true);
        break;
    case pc::kScanF4:
        if (AnimLoaded) ZoomToSelection();
        break;
    default: break;
    }
}

void OnKey(bool& leave) {
    const uint8_t key = Gui->lastKey;
    if (key == KeyExtended) {
        // This loop acts on extended keys: their scan code comes with the
        // event and takes the place of the 0.
        Gui->lastKey = TakeExtendedKey();
        OnExtendedKey(Gui->lastKey);
    } else if (key >= '1' && key <= '6') {
        RecallSelection(key - '0');
    } else if (key == KeyEnter || key == KeyEsc) {
        leave = true;
    } else if (key == '+') {
        NextEditFrame();
    } else if (key == '-') {
        PrevEditFrame();
    }
    FlushKeyboard();
}

}  // namespace

void EditFrame(const std::string& title) {
    CreateEditWindow(title);
    ShowWindow(EditWindow);
    DrawEditView();
    bool leave = false;
    while (!leave) {
        switch (WaitEvent()) {
        case Activated: OnActivated(leave); break;
        case Toggled: OnToggled(); break;
        case ClickOutside: PressInView(); break;
        case MouseMove:
            if (PendingZoom != 0 && MouseY > PreviewTop) PlaceZoom();
            break;
        case KeyPress: OnKey(leave); break;
        default: break;
        }
    }
    CloseWindow(EditWindow);
}
