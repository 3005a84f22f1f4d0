// The root, object and face dialogs and the palette editor.
#include "dialogs/property_dialogs.h"

#include <cstring>
#include <string>

#include "dialogs/list_box.h"
#include "dialogs/message_box.h"
#include "document/anim_model.h"
#include "gui/control_names.h"
#include "gui/events.h"
#include "gui/keys.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/graph.h"
#include "platform/vga.h"

const char* const EditorColorNames[16] = {
    "BLACK",    "BLUE",      "GREEN",      "LIGHTBLACK", "RED",      "MAGENTA",
    "BROWN",    "LIGHTGRAY", "DARKGRAY",   "LIGHTBLUE",  "LIGHTGREEN", "FAIRGRAY",
    "LIGHTRED", "LIGHTMAGENTA", "YELLOW",  "WHITE",
};

namespace {

// The editing screen's colour that serves as the swatch.
constexpr uint8_t SwatchColour = 5;

// The palette's top level of a component, and how far a click beside a
// slider's thumb moves it.
constexpr int16_t kMaxLevel = 63;
constexpr int16_t kSliderPage = 4;

// Characters a field needs to show every value it may hold: a 16-bit depth
// ("-32768"), and the sum of the steps of at most 500 frames of 16-bit
// steps ("-16384000").
constexpr uint8_t kDepthDigits = 6;
constexpr uint8_t kStepsDigits = 9;

bool EntryExists(int entry) {
    return AnimLoaded && FaceTable != nullptr && entry >= 1 && entry <= Header.FaceCount;
}

// The name of an entry, empty for an index that names none.
std::string EntryName(int entry) { return EntryExists(entry) ? NameText(FaceTable[entry - 1].Name) : ""; }

// Fills a window-relative rectangle with the swatch colour.
void FillSwatch(Window* window, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    gfx::SetFillStyle(1, SwatchColour);
    HideMouse();
    gfx::Bar(window->x + x1, window->y + y1, window->x + x2, window->y + y2);
    ShowMouse();
}

// The loop of the root and object dialogs: confirmed by "_OK" or by Enter
// while no field is being edited, cancelled by the close button or Esc.
// Enter or Esc ending the editing of a field only ends that editing.
bool WaitForConfirmation() {
    for (;;) {
        const EventKind event = WaitEvent();
        if (event == Activated && Gui->currentControl != nullptr && Gui->currentControl->id == 1) return true;
        if (event == KeyPress && Gui->lastKey == KeyEnter) return true;
        if (event == CloseRequest) return false;
    }
}

template <typename Name>
Control* AddTextField(Window* window, Name name, int16_t x, int16_t y, uint8_t length,
                      const std::string& caption, const std::string& text) {
    Control* field = AddNamedControl(window, name, TextField, x, y, length, 0, caption);
    field->text = text.substr(0, 40);
    return field;
}

// A number field that only shows a value.
void AddShownNumber(Window* window, RootControl name, int16_t x, int16_t y, uint8_t length,
                    const std::string& caption, int32_t value) {
    Control* field = AddNamedControl(window, name, NumberField, x, y, length, 0, caption);
    field->value = value;
    field->text = std::to_string(value);
    field->enabled = 0;
}

// The index of a colour name, -1 when the text names none.
int EditorColorIndex(const std::string& name) {
    for (int i = 0; i < 16; ++i)
        if (name == EditorColorNames[i]) return i;
    return -1;
}

}  // namespace

void ShowPaletteEntry(uint8_t index) {
    const uint8_t* rgb = Header.Palette[index];
    gfx::SetPaletteRegister(SwatchColour, rgb[0], rgb[1], rgb[2]);
}

void ViewRoot() {
    if (!EntryExists(1)) return;
    Window* window = nullptr;
    OpenWindow(window, 40, 40, 220, 180, WinCloseButton, "View root");
    AddNamedControl(window, RootControl::Ok, Button, 80, 160, 70, 14, "_OK");
    Control* name = AddTextField(window, RootControl::Name, 50, 22, 12, "Name:", EntryName(1));
    name->width = 162;
    Control* frame = AddNamedControl(window, RootControl::Frame, Label, 8, 47, 204, 101, "");
    frame->frameStyle = 1;
    Control* title = AddTextField(window, RootControl::Title, 79, 55, 12, "Title:", NameText(Header.Title));
    // Steps summed in 32 bits: 500 frames of 100 steps pass 16 bits. The
    // walk stops at the frame count even if the list were longer.
    int32_t steps = 0;
    int frames = 0;
    for (FrameNode* node = FirstFrame; node != nullptr && frames < Header.FrameCount; node = node->Next) {
        steps += node->Steps;
        ++frames;
    }
    AddShownNumber(window, RootControl::Faces, 126, 73, 3, "Faces:  ", Header.FaceCount);
    AddShownNumber(window, RootControl::Coords, 126, 91, 3, "Coords: ", Header.CoordCount);
    AddShownNumber(window, RootControl::Frames, 126, 109, 3, "Frames: ", Header.FrameCount);
    AddShownNumber(window, RootControl::Steps, 118, 127, kStepsDigits, "Steps: ", steps);
    ShowWindow(window);
    ReportDialogShown(window, "");

    if (WaitForConfirmation()) {
        SetNameText(FaceTable[0].Name, name->text);
        SetNameText(Header.Title, title->text);
    }
    CloseWindow(window);
}

void ViewObject(int16_t entry) {
    if (!EntryExists(entry)) return;
    FaceEntry& object = FaceTable[entry - 1];
    Window* window = nullptr;
    OpenWindow(window, 40, 40, 220, 108, WinCloseButton, "View object");
    AddNamedControl(window, ObjectControl::Ok, Button, 80, 88, 70, 14, "_OK");
    Control* name = AddTextField(window, ObjectControl::Name, 50, 22, 12, "Name:", NameText(object.Name));
    name->width = 162;
    Control* frame = AddNamedControl(window, ObjectControl::Frame, Label, 8, 47, 204, 30, "");
    frame->frameStyle = 1;
    Control* parent =
        AddTextField(window, ObjectControl::Parent, 74, 55, 14, "Parent:", EntryName(object.Parent));
    parent->enabled = 0;
    ShowWindow(window);
    ReportDialogShown(window, "");

    if (WaitForConfirmation()) SetNameText(object.Name, name->text);
    CloseWindow(window);
}

void ViewFace(int16_t entry, bool& confirmed) {
    if (!EntryExists(entry) || CurrentFrame == nullptr) return;
    FaceEntry& face = FaceTable[entry - 1];
    InstanceEntry& instance = CurrentFrame->Instances[entry - 1];

    uint8_t keptR = 0, keptG = 0, keptB = 0;
    pc::BiosReadDacRegister(SwatchColour, keptR, keptG, keptB);
    TextList names = nullptr;
    for (const char* colourName : EditorColorNames) InsertSorted(names, colourName);

    Window* window = nullptr;
    OpenWindow(window, 40, 40, 220, 186, WinCloseButton, "View Face");
    AddNamedControl(window, FaceControl::Ok, Button, 80, 166, 70, 14, "_OK");
    Control* name = AddTextField(window, FaceControl::Name, 50, 22, 12, "Name:", NameText(face.Name));
    name->width = 162;
    Control* colour = AddNamedControl(window, FaceControl::Color, NumberField, 58, 50, 3, face.Color, "Color:");
    Control* swatch = AddNamedControl(window, FaceControl::Swatch, Label, 104, 50, 30, 14, "");
    swatch->frameStyle = 1;
    AddNamedControl(window, FaceControl::Change, Button, 138, 50, 74, 14, "Change");
    // A value beyond the sixteen names (only a file can hold one) shows no
    // name and stays as it is unless the user picks a colour.
    const std::string editorName = face.EditorColor < 16 ? EditorColorNames[face.EditorColor] : "";
    Control* editor = AddTextField(window, FaceControl::Editor, 66, 70, 13, "Editor:", editorName);
    editor->enabled = 0;
    Control* drop = AddNamedControl(window, FaceControl::Drop, DropButton, 192, 70, 0, 0, "");
    drop->userData = names;
    Control* frame = AddNamedControl(window, FaceControl::Frame, Label, 8, 95, 204, 60, "");
    frame->frameStyle = 2;
    Control* visible =
        AddNamedControl(window, FaceControl::Visible, CheckBox, 16, 100, instance.Visible != 0 ? 1 : 0, 0, "Visible");
    // Wide enough for every depth: a press into a field re-reads its
    // text, and a text cut short would be read back as another depth. Its
    // right edge stays at 202, where a three-digit field at 160 ended.
    Control* depth = AddNamedControl(window, FaceControl::Z, NumberField, 136, 100, kDepthDigits, instance.Z, "Z:");
    ShowWindow(window);
    ShowPaletteEntry(face.Color);
    FillSwatch(window, 108, 52, 130, 62);
    ReportDialogShown(window, "");

    // The playback colour as the field holds it, written at once; the field
    // then shows what was stored (300 becomes 44).
    auto takeColour = [&] {
        face.Color = static_cast<uint8_t>(colour->value & 0xFF);
        colour->value = face.Color;
        colour->text = std::to_string(face.Color);
        DrawControl(window, colour);
        ShowPaletteEntry(face.Color);
    };

    bool done = false;
    while (!done) {
        const EventKind event = WaitEvent();
        if (event == Activated) {
            switch (ControlName<FaceControl>(Gui->currentControl)) {
                case FaceControl::Ok:
                    confirmed = true;
                    done = true;
                    break;
                case FaceControl::Color: takeColour(); break;
                case FaceControl::Change:
                    // A press on the button ends the editing of the colour
                    // field without confirming it; what was typed there is
                    // the colour the user means to edit.
                    takeColour();
                    ChangePalette(face.Color);
                    break;
                case FaceControl::Drop: {
                    // Backing out of the list is no choice and no change;
                    // picking the colour already shown is a choice.
                    std::string picked;
                    if (PopupList(picked, window, drop, editor->text)) {
                        editor->text = picked;
                        DrawControl(window, editor);
                        confirmed = true;
                    }
                    break;
                }
                default: break;
            }
        } else if (event == KeyPress && Gui->lastKey == KeyEnter) {
            confirmed = true;
            done = true;
        } else if (event == CloseRequest) {
            done = true;
        }
    }

    if (confirmed) {
        SetNameText(face.Name, name->text);
        face.Color = static_cast<uint8_t>(colour->value & 0xFF);
        const int index = EditorColorIndex(editor->text);
        if (index >= 0) face.EditorColor = static_cast<uint8_t>(index);
        instance.Visible = visible->state != 0 ? 1 : 0;
        instance.Z = static_cast<int16_t>(depth->value & 0xFFFF);
    }
    CloseWindow(window);
    FreeTexts(names);
    gfx::SetPaletteRegister(SwatchColour, keptR, keptG, keptB);
}

void ChangePalette(uint8_t index) {
    uint8_t kept[256][3];
    std::memcpy(kept, Header.Palette, sizeof kept);

    Window* window = nullptr;
    OpenWindow(window, 35, 60, 240, 98, WinCloseButton, "Change palette");
    AddNamedControl(window, PaletteControl::Ok, Button, 12, 77, 70, 14, " _OK ");
    AddNamedControl(window, PaletteControl::Cancel, Button, 156, 77, 70, 14, "_Cancel");
    Control* swatch = AddNamedControl(window, PaletteControl::Swatch, Label, 8, 25, 64, 40, "");
    swatch->frameStyle = 1;
    Control* bars[3] = {};
    const PaletteControl barNames[3] = {PaletteControl::Red, PaletteControl::Green, PaletteControl::Blue};
    for (int k = 0; k < 3; ++k) {
        bars[k] = AddNamedControl(window, barNames[k], ScrollBar, 80, static_cast<int16_t>(22 + 17 * k), 150, 14, "");
        bars[k]->vertical = 0;
        bars[k]->active = 1;
        // A bar's position stays within 0 .. total - page: the total
        // holds one page beyond the top level, so every level 0 to 63
        // can be reached (a total of 63 would stop at 59).
        bars[k]->page = kSliderPage;
        bars[k]->total = kMaxLevel + kSliderPage;
        bars[k]->position = Header.Palette[index][k];
    }
    ShowWindow(window);
    ShowPaletteEntry(index);
    FillSwatch(window, 12, 27, 68, 63);
    ReportDialogShown(window, "");

    bool keep = false;
    bool done = false;
    while (!done) {
        const EventKind event = WaitEvent();
        const PaletteControl which = ControlName<PaletteControl>(Gui->currentControl);
        if (event == Activated && which == PaletteControl::Ok) {
            keep = true;
            done = true;
        } else if (event == Activated && which == PaletteControl::Cancel) {
            done = true;
        } else if (event == Changed &&
                   (which == PaletteControl::Red || which == PaletteControl::Green || which == PaletteControl::Blue)) {
            // Only the moved slider's component: the others keep their
            // levels even where a slider cannot show them (a file may
            // hold levels above 63).
            const int k = static_cast<int>(which) - static_cast<int>(PaletteControl::Red);
            Header.Palette[index][k] = static_cast<uint8_t>(bars[k]->position);
            ShowPaletteEntry(index);
        } else if (event == CloseRequest) {
            done = true;
        }
    }
    CloseWindow(window);
    if (!keep) std::memcpy(Header.Palette, kept, sizeof kept);
    ShowPaletteEntry(index);
}
