// Message, question and input boxes, and where they open.
#include "dialogs/message_box.h"

#include "gui/control_names.h"
#include "gui/events.h"
#include "gui/keys.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/graph.h"

// Runs modal boxes that ask for a confirmation, a number or a text. Each box measures its text,
// derives the window size from it, lets PlaceDialog choose the corner, adds the controls, shows
// the window, draws the text panel and reports to the hook. It then waits in a loop, turning
// events into control names through Answer, until a name other than the empty one comes back.
// While ScreenOpen is false no window opens, and the caller gets false or the value it passed in.
uint8_t DialogPlacement = 0;
void (*DialogShownHook)(Window* window, const std::string& text) = nullptr;

void ReportDialogShown(Window* window, const std::string& text) {
    if (DialogShownHook) DialogShownHook(window, text);
}

void InitMessageBoxes() { DialogPlacement = 0; }

namespace {

int16_t CaptionWidth(const std::string& caption) { return gfx::TextWidth(caption); }

// The answer one event gives in the loops of the boxes: the control
// activated (a button, or Enter or Esc ending the editing of a field),
// Enter as the first button, Esc as the second; no answer (Name{}, 0)
// otherwise.
template <typename Name>
Name Answer(EventKind event, Name first, Name second) {
    // Activated without a current control falls through to the empty name, so the caller's loop
    // simply waits again. The control enums start at 1, which keeps Name{} distinct from every
    // real control.
    if (event == Activated && Gui->currentControl) return ControlName<Name>(Gui->currentControl);
    if (event == KeyPress && Gui->lastKey == KeyEnter) return first;
    if (event == KeyPress && Gui->lastKey == KeyEsc) return second;
    return Name{};
}

// " _Ok " at the left and "_Cancel" at the right of the bottom line.
void AddOkCancel(Window* window, int16_t width, int16_t height) {
    const std::string ok = " _Ok ";
    const std::string cancel = "_Cancel";
    AddNamedControl(window, EntryControl::Ok, Button, 8, height - 20, CaptionWidth(ok) + 16, 0, ok);
    // The 24 is the button's 16 pixels of padding plus a margin of 8. With a width of 200 and a
    // caption of 50 the button starts at 126, is 66 wide and ends at 192.
    AddNamedControl(window, EntryControl::Cancel, Button, width - CaptionWidth(cancel) - 24, height - 20,
                    CaptionWidth(cancel) + 16, 0, cancel);
}

}  // namespace

void PlaceDialog(Window* parent, int16_t width, int16_t height, int16_t& x, int16_t& y) {
    // Without a parent there is nothing to centre over; the screen is the
    // sensible stand-in.
    if (DialogPlacement == 0 && parent) {
        // Centre of the parent less half the dialog: a parent at x 40, 250 wide, puts a dialog of
        // width 100 at 125 + 40 - 50 = 115.
        x = parent->width / 2 + parent->x - width / 2;
        y = parent->height / 2 + parent->y - height / 2;
    } else if (DialogPlacement == 2) {
        x = 15;
        y = 15;
    } else {
        // Besides placement 1 this takes values other than 0 and 2, so an unknown setting still
        // centres the box on the screen.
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
    // Centres the text at 10 pixels a line, shifted down by 2. A one-line MessageBox has its panel
    // from 18 to 43, so top is 18 + (12 - 5 + 2) = 27.
    int16_t top = y1 + ((y2 - y1) / 2 - (lines * 10) / 2 + 2);
    DrawCaption(window, x1 + 8, top, x2 - x1 - 16, text, 2);
}

namespace {

void MessageBoxSize(const std::string& text, int16_t& width, int16_t& height) {
    int16_t textWidth = 0, lines = 0;
    MeasureText(text, textWidth, lines);
    // The panel in MessageBox leaves 8 pixels at each side and DrawTextPanel takes 16 more, so the
    // text gets textWidth + 10. Of the 63 below, 48 lie outside the panel and 15 are spare height
    // inside it.
    width = textWidth + 42;
    height = lines * 10 + 63;
}

}  // namespace

uint32_t MessageBoxMemory(const std::string& text) {
    int16_t width = 0, height = 0;
    // Shares the size calculation with MessageBox, so the estimate follows any change to the box's
    // layout.
    MessageBoxSize(text, width, height);
    return gfx::ImageSize(0, 0, width, height);
}

bool MessageBox(Window* parent, const std::string& text, const std::string& first,
                const std::string& second) {
    // Without the editing screen there is nobody to ask: the answer is the
    // one that changes nothing.
    if (!ScreenOpen) return false;
    int16_t width = 0, height = 0;
    MessageBoxSize(text, width, height);
    int16_t x = 0, y = 0;
    PlaceDialog(parent, width, height, x, y);

    Window* window = nullptr;
    OpenWindow(window, x, y, width, height, 0, second.empty() ? "Information" : "Request");
    if (!second.empty()) {
        AddNamedControl(window, MessageControl::First, Button, 8, height - 20, CaptionWidth(first) + 16, 0, first);
        AddNamedControl(window, MessageControl::Second, Button, width - CaptionWidth(second) - 24, height - 20,
                        CaptionWidth(second) + 16, 0, second);
    } else {
        AddNamedControl(window, MessageControl::First, Button, width / 2 - (CaptionWidth(first) + 16) / 2,
                        height - 20, CaptionWidth(first) + 16, 0, first);
    }
    ShowWindow(window);
    DrawTextPanel(window, 8, 18, width - 8, height - 30, text);
    ReportDialogShown(window, text);

    MessageControl answer{};
    while (answer == MessageControl{}) answer = Answer(WaitEvent(), MessageControl::First, MessageControl::Second);
    CloseWindow(window);
    // Esc answers Second even when the box has just one button, so an information box closed that
    // way returns false.
    return answer == MessageControl::First;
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
    Control* field = AddNamedControl(window, EntryControl::Field, NumberField, 8, 50, 10, 0, "");
    // Text and value are set together: the field shows the text, while the limits are checked
    // against the value.
    field->text = std::to_string(value);
    field->value = value;
    field->width = width - 16;

    const std::string limits = "Min: " + std::to_string(min) + ", Max: " + std::to_string(max);
    const int16_t limitsWidth = gfx::TextWidth(limits);
    ShowWindow(window);
    DrawTextPanel(window, 8, 18, width - 8, height - 70, prompt);
    // The 8 pixels on each side are the inset DrawTextPanel uses. Limits 100 wide in a box of 200
    // give a panel from 42 to 158, leaving exactly 100 for the text.
    const int16_t left = width / 2 - limitsWidth / 2 - 8;
    DrawTextPanel(window, left, height - 44, left + limitsWidth + 16, height - 32, limits);
    ReportDialogShown(window, prompt);

    // Enter or Esc ending the editing of the field counts as OK; a number
    // outside the limits keeps the dialog open.
    auto accepted = [](EntryControl answer) { return answer == EntryControl::Ok || answer == EntryControl::Field; };
    EntryControl answer{};
    while (answer == EntryControl{}) {
        FocusField(window, field);
        answer = Answer(WaitEvent(), EntryControl::Ok, EntryControl::Cancel);
        // Clearing the answer sends the loop round again with the field focused. With limits 1 to
        // 10, a 12 is refused here, while Cancel skips the check.
        if (accepted(answer) && (field->value < min || field->value > max)) answer = EntryControl{};
    }
    // The field belongs to the window, so its value is taken before the window closes.
    const int32_t entered = field->value;
    CloseWindow(window);
    return accepted(answer) ? entered : value;
}

std::string EnterText(Window* parent, const std::string& prompt, const std::string& initial,
                      uint8_t maxLength) {
    if (!ScreenOpen) return initial;
    int16_t textWidth = 0, lines = 0;
    MeasureText(prompt, textWidth, lines);
    int16_t width = textWidth + 60;
    if (width < 130) width = 130;
    // Nine pixels are allowed per character. A maxLength of 20 needs 180, more than the minimum
    // 130, so the box becomes 196 wide and the field, 16 narrower, gets its 180.
    if (maxLength * 9 > width) width = maxLength * 9 + 16;
    int16_t height = lines * 10 + 84;
    int16_t x = 0, y = 0;
    PlaceDialog(parent, width, height, x, y);

    Window* window = nullptr;
    OpenWindow(window, x, y, width, height, 0, "Enter text");
    AddOkCancel(window, width, height);
    Control* field = AddNamedControl(window, EntryControl::Field, TextField, 8, 50, maxLength, 0, "");
    // At most 40 characters reach the field, whatever maxLength is; Cancel still returns initial
    // uncut.
    field->text = initial.substr(0, 40);
    field->width = width - 16;

    ShowWindow(window);
    DrawTextPanel(window, 8, 18, width - 8, height - 50, prompt);
    ReportDialogShown(window, prompt);

    EntryControl answer{};
    while (answer == EntryControl{}) {
        FocusField(window, field);
        answer = Answer(WaitEvent(), EntryControl::Ok, EntryControl::Cancel);
    }
    const std::string entered = field->text;
    CloseWindow(window);
    // Both Ok and the end of editing return the field's text, and an empty text is accepted too.
    return answer == EntryControl::Cancel ? initial : entered;
}
