#include "dialogs/message_box.h"

#include "dialogs/file_chooser.h"
#include "gui/events.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/graph.h"

uint8_t DialogPlacement = 0;
void (*DialogShownHook)(Window* window, const std::string& text) = nullptr;

void ReportDialogShown(Window* window, const std::string& text) {
    if (DialogShownHook) DialogShownHook(window, text);
}

void InitDialogsModule() {
    DialogPlacement = 0;
    InitFileChooser();
}

namespace {

constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEsc = 27;

int16_t CaptionWidth(const std::string& caption) { return gfx::TextWidth(caption); }

// The result code of one event in the loops of the boxes: the identifier of
// an activated control, 1 for Enter, 2 for Esc, otherwise 0.
int ResultCode(EventKind event) {
    if (event == Activated && Gui->currentControl) return Gui->currentControl->id;
    if (event == KeyPress && Gui->lastKey == KeyEnter) return 1;
    if (event == KeyPress && Gui->lastKey == KeyEsc) return 2;
    return 0;
}

// " _Ok " at the left and "_Cancel" at the right of the bottom line.
void AddOkCancel(Window* window, int16_t width, int16_t height) {
    Control* control = nullptr;
    const std::string ok = " _Ok ";
    const std::string cancel = "_Cancel";
    AddControl(window, control, Button, 8, height - 20, CaptionWidth(ok) + 16, 0, ok);
    AddControl(window, control, Button, width - CaptionWidth(cancel) - 24, height - 20,
               CaptionWidth(cancel) + 16, 0, cancel);
}

}  // namespace

void PlaceDialog(Window* parent, int16_t width, int16_t height, int16_t& x, int16_t& y) {
    // Without a parent there is nothing to centre over; the screen is the
    // sensible stand-in.
    if (DialogPlacement == 0 && parent) {
        x = parent->width / 2 + parent->x - width / 2;
        y = parent->height / 2 + parent->y - height / 2;
    } else if (DialogPlacement == 2) {
        x = 15;
        y = 15;
    } else {
        x = Gui->maxX / 2 - width / 2;
        y = Gui->maxY / 2 - height / 2;
    }
}

void DrawTextPanel(Window* window, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   const std::string& text) {
    DrawBox(window, 2, x1, y1, x2, y2, true);
    TextColour = 15;
    int16_t width = 0, lines = 0;
    MeasureText(text, width, lines);
    int16_t top = y1 + ((y2 - y1) / 2 - (lines * 10) / 2 + 2);
    DrawCaption(window, x1 + 8, top, x2 - x1 - 16, text, 2);
}

bool MessageBox(Window* parent, const std::string& text, const std::string& first,
                const std::string& second) {
    // Without the editing screen there is nobody to ask: the answer is the
    // one that changes nothing.
    if (!ScreenOpen) return false;
    int16_t textWidth = 0, lines = 0;
    MeasureText(text, textWidth, lines);
    int16_t width = textWidth + 42;
    int16_t height = lines * 10 + 63;
    int16_t x = 0, y = 0;
    PlaceDialog(parent, width, height, x, y);

    Window* window = nullptr;
    OpenWindow(window, x, y, width, height, 0, second.empty() ? "Information" : "Request");
    Control* control = nullptr;
    if (!second.empty()) {
        AddControl(window, control, Button, 8, height - 20, CaptionWidth(first) + 16, 0, first);
        AddControl(window, control, Button, width - CaptionWidth(second) - 24, height - 20,
                   CaptionWidth(second) + 16, 0, second);
    } else {
        AddControl(window, control, Button, width / 2 - (CaptionWidth(first) + 16) / 2,
                   height - 20, CaptionWidth(first) + 16, 0, first);
    }
    ShowWindow(window);
    DrawTextPanel(window, 8, 18, width - 8, height - 30, text);
    ReportDialogShown(window, text);

    int code = 0;
    while (code == 0) code = ResultCode(WaitEvent());
    CloseWindow(window);
    return code == 1;
}

int32_t EnterNumber(Window* parent, const std::string& prompt, int32_t value, int32_t min,
                    int32_t max) {
    if (!ScreenOpen) return value;
    int16_t textWidth = 0, lines = 0;
    MeasureText(prompt, textWidth, lines);
    int16_t width = textWidth + 60;
    if (width < 120) width = 120;
    int16_t height = lines * 10 + 104;
    int16_t x = 0, y = 0;
    PlaceDialog(parent, width, height, x, y);

    Window* window = nullptr;
    OpenWindow(window, x, y, width, height, 0, "Enter number");
    AddOkCancel(window, width, height);
    Control* field = nullptr;
    AddControl(window, field, NumberField, 8, 50, 10, 0, "");
    field->text = std::to_string(value);
    field->value = value;
    field->width = width - 16;

    const std::string limits = "Min: " + std::to_string(min) + ", Max: " + std::to_string(max);
    const int16_t limitsWidth = gfx::TextWidth(limits);
    ShowWindow(window);
    DrawTextPanel(window, 8, 18, width - 8, height - 70, prompt);
    const int16_t left = width / 2 - limitsWidth / 2 - 8;
    DrawTextPanel(window, left, height - 44, left + limitsWidth + 16, height - 32, limits);
    ReportDialogShown(window, prompt);

    // Enter or Esc ending the editing of the field (identifier 3) counts as
    // OK; a number outside the limits keeps the dialog open.
    int code = 0;
    while (code == 0) {
        FocusField(window, field);
        code = ResultCode(WaitEvent());
        if ((code == 1 || code == 3) && (field->value < min || field->value > max)) code = 0;
    }
    const int32_t entered = field->value;
    CloseWindow(window);
    return (code == 1 || code == 3) ? entered : value;
}

std::string EnterText(Window* parent, const std::string& prompt, const std::string& initial,
                      uint8_t maxLength) {
    if (!ScreenOpen) return initial;
    int16_t textWidth = 0, lines = 0;
    MeasureText(prompt, textWidth, lines);
    int16_t width = textWidth + 60;
    if (width < 130) width = 130;
    if (maxLength * 9 > width) width = maxLength * 9 + 16;
    int16_t height = lines * 10 + 84;
    int16_t x = 0, y = 0;
    PlaceDialog(parent, width, height, x, y);

    Window* window = nullptr;
    OpenWindow(window, x, y, width, height, 0, "Enter text");
    AddOkCancel(window, width, height);
    Control* field = nullptr;
    AddControl(window, field, TextField, 8, 50, maxLength, 0, "");
    field->text = initial.substr(0, 40);
    field->width = width - 16;

    ShowWindow(window);
    DrawTextPanel(window, 8, 18, width - 8, height - 50, prompt);
    ReportDialogShown(window, prompt);

    int code = 0;
    while (code == 0) {
        FocusField(window, field);
        code = ResultCode(WaitEvent());
    }
    const std::string entered = field->text;
    CloseWindow(window);
    return code == 2 ? initial : entered;
}
