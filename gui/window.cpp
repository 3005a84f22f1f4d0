// Windows and controls: creation, drawing in the raised 3-D style, the
// stack of shown windows and its saved backgrounds.
#include "gui/window.h"

#include <vector>

#include "gui/keys.h"
#include "gui/screen.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/machine.h"

// Builds windows as linked lists of controls, paints them, and keeps the shown windows as a stack
// linked through previous, with Gui->topWindow at its head. OpenWindow and AddControl only build
// data. ShowWindow saves the pixels underneath, pushes the window and paints its controls in list
// order; CloseWindow puts the pixels back and pops it, so windows have to be closed from the top
// down. DrawControl picks the painter by kind and hands the caption colour on through the global
// TextColour. A control's redraw flag asks for fixed parts such as a frame or caption besides the
// changing ones.
const void* CursorImage = nullptr;
const void* UpArrowImage = nullptr;
const void* DownArrowImage = nullptr;

namespace {

constexpr size_t kMaxCaption = 40;
constexpr char kCloseGlyph = static_cast<char>(254);  // small filled square
constexpr char kDropGlyph = static_cast<char>(31);    // small down triangle

// Colours of the 3-D look.
constexpr uint8_t kBlack = 0;
constexpr uint8_t kSelected = 1;
constexpr uint8_t kMidGrey = 3;
constexpr uint8_t kFace = 7;
constexpr uint8_t kShadow = 8;
constexpr uint8_t kPressedFace = 11;
constexpr uint8_t kWhite = 15;

// Owns the pixels that CursorImage, UpArrowImage and DownArrowImage point into. Reallocating a
// vector would leave its pointer dangling until BuildToolkitImages sets it again.
struct ImageStore {
    std::vector<uint8_t> cursor, up, down;
};
ImageStore& Images() {
    static ImageStore store;
    return store;
}

std::vector<uint8_t> MakeImage(int16_t width, int16_t height, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> buffer(gfx::ImageSize(0, 0, width - 1, height - 1));
    gfx::MakeImage(width, height, pixels.data(), buffer.data());
    return buffer;
}

// Both arrows share one row table: the down arrow reads it backwards, so its row 0 is rows[7]. The
// shape takes columns 0 to 7 of a 16-pixel row; the right half stays 0.
std::vector<uint8_t> ArrowPixels(bool down) {
    static const uint8_t rows[8] = {0x18, 0x3C, 0x7E, 0xFF, 0x3C, 0x3C, 0x3C, 0x3C};
    constexpr int kWidth = 16;
    std::vector<uint8_t> pixels(kWidth * 8, 0);
    for (int row = 0; row < 8; ++row) {
        uint8_t bits = rows[down ? 7 - row : row];
        for (int col = 0; col < 8; ++col) {
            if (bits & (0x80 >> col)) pixels[row * kWidth + col] = kWhite;
        }
    }
    return pixels;
}

// Write mode and line style are graphics library state that outlasts a call, so plain overwriting
// and thin solid lines are set again before edges are drawn.
void SolidLines() {
    gfx::SetWriteMode(0);
    gfx::SetLineStyle(0, 0, 1);
}

void FillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
    gfx::SetFillStyle(1, colour);
    gfx::Bar(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
             static_cast<int16_t>(y2));
}

void Line(int x1, int y1, int x2, int y2) {
    gfx::Line(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
              static_cast<int16_t>(y2));
}

void OutText(int x, int y, const std::string& text) {
    gfx::OutText(static_cast<int16_t>(x), static_cast<int16_t>(y), text);
}

// While there is no Gui the limits of a 640 by 350 screen stand in, so OpenWindow can place a
// window before InitScreen has run.
int16_t ScreenMaxX() { return Gui != nullptr ? Gui->maxX : 639; }
int16_t ScreenMaxY() { return Gui != nullptr ? Gui->maxY : 349; }

// Kinds whose state means "held down right now". ToggleButton is left out although it draws the
// same way: its state is a lasting setting, which ShowWindow would otherwise switch off.
bool IsPressable(ControlKind kind) {
    return kind == Button || kind == ArrowButton || kind == DropButton;
}

// Appending keeps creation order, and other code relies on it: painting and hit testing walk the
// list from the front, and SelectInGroup finds a group's ids only when they are listed in this
// order.
void AppendControl(Window* window, Control* control) {
    if (window->firstControl == nullptr) {
        window->firstControl = control;
        return;
    }
    Control* last = window->firstControl;
    while (last->next != nullptr) last = last->next;
    last->next = control;
}

void DrawTextBox(Window* window, Control* control, int ax, int ay) {
    int w = control->width;
    if (control->redraw) {
        DrawBox(window, 3, control->x, control->y, control->x + w, control->y + control->height, true);
        int16_t tw = gfx::TextWidth(control->caption);
        // DrawCaption aligns right, so the text ends at the box's left edge even when a hot key
        // underscore makes the shown text 8 pixels narrower than tw.
        DrawCaption(window, control->x - tw, control->y + 3, tw, control->caption, 1);
    }
    WaitRetrace();
    // Clears rows 2 to 10 of the box. The cursor underline lies in row 11 (ToggleCursor draws at y
    // + 3, and the line is row 8 of the image), so this does not erase it; the caller has to
    // toggle it off before the text changes.
    FillRect(ax + 4, ay + 2, ax + w - 4, ay + 10, kFace);
    if (control->text.size() > control->maxLength) control->text.resize(control->maxLength);
    gfx::SetColour(kWhite);
    gfx::SetTextStyle(0, 0, 1);
    OutText(ax + 6, ay + 3, control->text);
}

// The control itself has no size; place and width come from the owner window. With a close button,
// which covers columns 0 to 22, two divider lines follow in columns 23 and 24 and the coloured
// band starts at 25; without one it starts at 2. The title is centred on the whole window width,
// not on the band.
void DrawTitleBarControl(Window* window, Control* control) {
    Window* owner = control->ownerWindow != nullptr ? control->ownerWindow : window;
    int wx = owner->x, wy = owner->y, ww = owner->width;
    SolidLines();
    gfx::SetColour(kShadow);
    Line(wx + 1, wy + 12, wx + ww - 2, wy + 12);
    gfx::SetColour(kWhite);
    Line(wx + 2, wy + 13, wx + ww - 1, wy + 13);
    int start = 0;
    if (owner->flags & WinCloseButton) {
        Line(wx + 23, wy + 1, wx + 23, wy + 12);
        Line(wx + 24, wy + 1, wx + 24, wy + 11);
        start = 23;
    }
    uint8_t band = (owner->flags & WinActive) ? static_cast<uint8_t>(TitleColour) : kFace;
    FillRect(wx + start + 2, wy + 1, wx + ww - 2, wy + 11, band);
    TextColour = kWhite;
    DrawCaption(owner, 0, 3, owner->width, owner->title, 2);
}

void DrawLabel(Window* window, Control* control, int ax, int ay) {
    int x = control->x, y = control->y, w = control->width, h = control->height;
    if (control->frameStyle == 5) {
        // Group frame: the caption sits in a gap of the frame's top edge.
        DrawBox(window, 5, x, y, x + w, y + h, false);
        int16_t tw = gfx::TextWidth(control->caption);
        // Wipes rows 0 to 2, enough to cover both one-pixel top edges of the etched frame. The
        // frame is drawn unfilled, so what is already painted inside it stays.
        FillRect(ax + 10, ay, ax + tw + 16, ay + 2, kFace);
        gfx::SetColour(kShadow);
        gfx::SetTextStyle(0, 0, 1);
        OutText(ax + 14, ay - 2, control->caption);
        return;
    }
    int16_t textWidth = 0, lines = 0;
    MeasureText(control->caption, textWidth, lines);
    // Centres the block of lines at 10 pixels a line: height 40 with two lines gives 20 - 10 + 2 =
    // 12, so the lines start at rows 12 and 22.
    int top = h / 2 - (lines * 10) / 2 + 2;
    // The face is filled only while redraw is set. After changing a caption, set redraw again, or
    // the new text is painted over the old.
    DrawBox(window, control->frameStyle, x, y, x + w, y + h, control->redraw != 0);
    TextColour = control->textColour;
    DrawCaption(window, x + 8, y + top, w - 16, control->caption, 2);
}

// A set state swaps the raised box for the sunken one and moves the caption one pixel right and
// down. The box is refilled on each call, which removes the caption's former position.
void DrawButton(Window* window, Control* control) {
    int x = control->x, y = control->y, w = control->width, h = control->height;
    int pressed = control->state ? 1 : 0;
    DrawBox(window, pressed ? 2 : 1, x, y, x + w, y + h, true);
    DrawCaption(window, x + pressed + 1, h / 2 + y - 4 + pressed, w, control->caption, 2);
}

void DrawCheckBox(Window* window, Control* control, int ax, int ay) {
    int x = control->x, y = control->y;
    if (control->redraw) {
        DrawBox(window, 1, x, y, x + control->width, y + control->height, false);
        DrawCaption(window, x + 28, y + 4, control->width, control->caption, 0);
    }
    // Unticked, the tick is drawn in the face colour and so disappears.
    SolidLines();
    gfx::SetColour(control->state ? kWhite : kFace);
    Line(ax + 4, ay + 6, ax + 9, ay + 11);
    Line(ax + 9, ay + 11, ax + 16, ay + 4);
    Line(ax + 4, ay + 7, ax + 8, ay + 11);
    Line(ax + 8, ay + 11, ax + 16, ay + 3);
}

// Two arcs close the ring, 40 to 200 degrees at the upper left and 200 to 400 at the lower right.
// Changing state swaps their colours on the same pixels, so nothing has to be erased first.
void DrawRadioButton(Window* window, Control* control, int ax, int ay) {
    if (control->redraw) {
        DrawCaption(window, control->x + 28, control->y + 5, control->width, control->caption, 0);
    }
    bool on = control->state != 0;
    SolidLines();
    auto cx = static_cast<int16_t>(ax + 10), cy = static_cast<int16_t>(ay + 8);
    gfx::SetColour(on ? kWhite : kShadow);
    gfx::Arc(cx, cy, 40, 200, 8);
    gfx::SetColour(on ? kShadow : kWhite);
    gfx::Arc(cx, cy, 200, 400, 8);
}

void DrawArrowButton(Window* window, Control* control, int ax, int ay) {
    int pressed = control->state ? 1 : 0;
    DrawBox(window, pressed ? 2 : 1, control->x, control->y, control->x + control->width,
            control->y + control->height, true);
    const void* image = control->direction == 0   ? UpArrowImage
                        : control->direction == 1 ? DownArrowImage
                                                  : nullptr;
    if (image != nullptr) {
        // Mode 2 ORs the image in: white pixels show and zero pixels leave the face alone. That
        // matters because the 16-pixel image reaches past the right edge of the 19-pixel button.
        gfx::PutImage(static_cast<int16_t>(ax + 6 + pressed), static_cast<int16_t>(ay + 4 + pressed),
                      image, 2);
    }
}

void DrawListItem(Control* control, int ax, int ay) {
    // The last row is height - 1, so items stacked one height apart do not overlap.
    FillRect(ax, ay, ax + control->width, ay + control->height - 1, control->state ? kSelected : kFace);
    gfx::SetColour(kWhite);
    gfx::SetTextStyle(0, 0, 1);
    OutText(ax + 2, ay + 1, control->caption);
}

}  // namespace

void BuildToolkitImages() {
    ImageStore& store = Images();
    // The buffers are filled once and kept when the screen is opened again; the pointers below are
    // set on each call.
    if (store.cursor.empty()) {
        // An 8-pixel underline in the bottom row; XORed over the light grey
        // text background it shows as colour 1.
        std::vector<uint8_t> cursor(9 * 9, 0);
        // 7 XOR 6 is 1 and 1 XOR 6 is 7 again, so drawing the image a second time removes the
        // cursor.
        for (int col = 0; col < 8; ++col) cursor[8 * 9 + col] = 6;
        store.cursor = MakeImage(9, 9, cursor);
        store.up = MakeImage(16, 8, ArrowPixels(false));
        store.down = MakeImage(16, 8, ArrowPixels(true));
    }
    CursorImage = store.cursor.data();
    UpArrowImage = store.up.data();
    DownArrowImage = store.down.data();
}

// Allocates the window and its standard controls but draws nothing; ShowWindow puts it on the
// stack. Until then the caller alone holds it, and CloseAllWindows does not reach it.
void OpenWindow(Window*& window, int16_t x, int16_t y, int16_t width, int16_t height,
                uint16_t flags, const std::string& title) {
    window = new Window{};
    int maxX = ScreenMaxX(), maxY = ScreenMaxY();
    if (x < 2) x = 2;
    // Moves a window that sticks out back inside: with maxX 639, width 200 and x 500, the right
    // edge 700 exceeds 637, so x becomes 437.
    if (x + width > maxX - 2) x = static_cast<int16_t>(maxX - 2 - width);
    if (y < 0) y = 0;
    if (y + height > maxY) y = static_cast<int16_t>(maxY - height);
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    window->flags = flags;
    window->title = title.substr(0, kMaxCaption);
    window->controlCount = 0;
    window->firstControl = nullptr;
    window->previous = nullptr;
    window->savedImage = nullptr;
    window->savedSize = 0;

    Control* control = nullptr;
    if (!(flags & WinNoTitle)) {
        AddControl(window, control, TitleBar, 0, 0, 0, 0, "");
        control->id = TitleBarId;
    }
    if (flags & WinCloseButton) {
        AddControl(window, control, Button, 0, 0, 22, 12, std::string(1, kCloseGlyph));
        control->id = CloseButtonId;
        control->hotKey = KeyEsc;
    }
    // The standard controls carry fixed ids, so counting starts over and the caller's first
    // control gets id 1.
    window->controlCount = 0;
}

// Creates a control, appends it to the window and returns it through control. The window owns it:
// CloseWindow deletes it, and the caller's pointer is then invalid. Ids count up from 1 in the
// order of the calls.
void AddControl(Window* window, Control*& control, ControlKind kind, int16_t x, int16_t y,
                int16_t width, int16_t height, const std::string& caption) {
    control = new Control{};
    Control* c = control;
    c->x = x;
    c->y = y;
    c->width = width;
    c->height = height;
    ++window->controlCount;
    c->id = window->controlCount;
    c->kind = kind;
    c->caption = caption.substr(0, kMaxCaption);
    c->userData = nullptr;
    c->state = 0;
    c->enabled = 1;
    c->redraw = 1;
    c->next = nullptr;
    c->hotKey = NoHotKey;
    // The character after an underscore becomes the hot key, in upper case because KeyRule
    // converts the typed key before comparing. Stopping one short of the end means a trailing
    // underscore names no key and an empty caption is skipped.
    for (size_t i = 0; i + 1 < c->caption.size(); ++i) {
        if (c->caption[i] != '_') continue;
        auto ch = static_cast<uint8_t>(c->caption[i + 1]);
        if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
        c->hotKey = ch;
    }

    auto lowByte = [](int16_t v) { return static_cast<uint8_t>(v & 0xFF); };
    // For several kinds width and height carry other data. Width is the starting state of a
    // CheckBox or RadioButton, the direction of an ArrowButton and the character count of a field;
    // height is the starting value of a NumberField and the state of a ListItem. The real size is
    // then set here.
    switch (kind) {
    case TitleBar:
        c->ownerWindow = window;
        break;
    case Label:
        c->hotKey = NoHotKey;
        c->enabled = 0;
        c->frameStyle = 0;
        c->textColour = 15;
        break;
    case Button:
        if (c->height == 0) c->height = 14;
        break;
    case ToggleButton:
        if (c->height == 0) c->height = 14;
        c->groupSize = 0;
        break;
    case CheckBox:
        c->state = lowByte(width);
        c->width = 20;
        c->height = 14;
        break;
    case RadioButton:
        c->state = lowByte(width);
        c->width = 18;
        c->height = 14;
        c->groupSize = 0;
        break;
    case TextField:
        c->maxLength = lowByte(width);
        // 8 pixels a character plus 18 for borders and cursor: 10 characters give 98. Text starts
        // at 6, so the cursor behind the tenth character covers 86 to 93, inside the cleared area
        // that ends at 94.
        c->width = static_cast<int16_t>(width * 8 + 18);
        c->height = 14;
        c->text.clear();
        break;
    case NumberField:
        c->maxLength = lowByte(width);
        c->text = std::to_string(height);
        c->value = height;
        c->width = static_cast<int16_t>(width * 8 + 18);
        c->height = 14;
        break;
    case ScrollBar:
        c->vertical = 1;
        c->position = 0;
        c->total = 10;
        c->page = 5;
        c->active = 1;
        break;
    case ArrowButton:
        c->direction = lowByte(width);
        c->width = 19;
        c->height = 16;
        break;
    case ListItem:
        c->state = lowByte(height);
        c->height = 11;
        c->groupSize = 0;
        break;
    case DropButton:
        c->width = 20;
        c->height = 14;
        // The glyph replaces the caption after the hot key was read from it, so the caption passed
        // in can still name one.
        c->caption = std::string(1, kDropGlyph);
        break;
    }

    // Has to follow the switch, which sets the real size: a CheckBox at x 190 in a window 200 wide
    // is 20 wide by now and moves to 180.
    if (c->x < 0) c->x = 0;
    if (c->x + c->width > window->width) c->x = static_cast<int16_t>(window->width - c->width);
    if (c->y < 0) c->y = 0;
    if (c->y + c->height > window->height) c->y = static_cast<int16_t>(window->height - c->height);

    AppendControl(window, c);
}

// Does nothing without an open screen or a window. The order matters: the previous window is first
// brought into its inactive look, then saved as part of the background, and only then painted
// over.
void ShowWindow(Window* window) {
    if (!ScreenOpen || Gui == nullptr || window == nullptr) return;
    Window* prev = Gui->topWindow;
    if (prev != nullptr) {
        for (Control* c = prev->firstControl; c != nullptr; c = c->next) {
            // ResetTracking below forgets the pressed control, so its release would no longer
            // reset it. Buttons still down are let up here, before their pixels are saved.
            if (c->state && IsPressable(c->kind)) {
                c->state = 0;
                DrawControl(prev, c);
            }
        }
        ResetTracking();
        prev->flags &= static_cast<uint16_t>(~WinActive);
        DrawTitleBar(prev);
    }
    window->flags |= WinActive;

    int16_t x2 = static_cast<int16_t>(window->x + window->width);
    int16_t y2 = static_cast<int16_t>(window->y + window->height);
    bool save = !(window->flags & WinNoSave);
    if (save) {
        // Both corners are included, so a window covers width + 1 by height + 1 pixels;
        // CloseWindow frees the block with this same size.
        uint32_t size = gfx::ImageSize(window->x, window->y, x2, y2);
        if (pc::MaxAvail() < size) {
            // This window is not on the stack yet, so closing the screen
            // would not free it; do it here before the program ends.
            for (Control* c = window->firstControl; c != nullptr;) {
                Control* next = c->next;
                delete c;
                c = next;
            }
            delete window;
            CloseScreen();
            pc::TextWriteLine("Error: Memory exhaustion...");
            pc::Halt(1);
        }
        window->savedImage = pc::HeapAlloc(size);
        window->savedSize = size;
    }
    Gui->topWindow = window;
    window->previous = prev;

    HideMouse();
    // Runs with the mouse hidden, or the pointer would be saved into the background and reappear
    // when the window closes.
    if (save) gfx::GetImage(window->x, window->y, x2, y2, window->savedImage);
    DrawBox(window, 1, 0, 0, window->width, window->height, true);
    for (Control* c = window->firstControl; c != nullptr; c = c->next) DrawControl(window, c);
    ShowMouse();
    // Drops keys typed before the window appeared, so they cannot trigger its hot keys.
    FlushKeyboard();
}

// The window must be the top one, since its previous link becomes the new top. The caller's
// pointer is set to null; null on entry does nothing.
void CloseWindow(Window*& window) {
    if (window == nullptr) return;
    Control* c = window->firstControl;
    while (c != nullptr) {
        Control* next = c->next;
        delete c;
        c = next;
    }
    window->firstControl = nullptr;

    HideMouse();
    int16_t x2 = static_cast<int16_t>(window->x + window->width);
    int16_t y2 = static_cast<int16_t>(window->y + window->height);
    // A WinNoSave window has no saved pixels, so its area is filled with the background colour.
    if (window->flags & WinNoSave) {
        FillRect(window->x, window->y, x2, y2, static_cast<uint8_t>(BackgroundColour));
    } else if (window->savedImage != nullptr) {
        gfx::PutImage(window->x, window->y, window->savedImage, 0);
        pc::HeapFree(window->savedImage, window->savedSize);
        window->savedImage = nullptr;
    }
    ShowMouse();

    Window* newTop = window->previous;
    if (Gui != nullptr) {
        Gui->topWindow = newTop;
        ResetTracking();
    }
    delete window;
    window = nullptr;
    if (newTop != nullptr) {
        // The restored pixels show the title bar as inactive, as it was when they were saved, so
        // it is drawn again.
        newTop->flags |= WinActive;
        DrawTitleBar(newTop);
    }
}

// Draws with the current write mode and line style; DrawBox calls SolidLines first. Dark comes
// second and wins where lines cross: the top right corner pixel ends dark, the bottom left one
// stays light.
void DrawBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t light, uint8_t dark) {
    // Left and right edges two pixels wide, top and bottom one.
    gfx::SetColour(light);
    Line(x1, y2, x1, y1);
    Line(x1 + 1, y2 - 1, x1 + 1, y1);
    Line(x1, y1, x2, y1);
    gfx::SetColour(dark);
    Line(x1 + 1, y2, x2, y2);
    Line(x2 - 1, y2, x2 - 1, y1 + 1);
    Line(x2, y2, x2, y1);
}

// Coordinates are relative to the window. Styles of 8 and above share the last row of the table,
// which has no edges.
void DrawBox(Window* window, uint8_t style, int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool fill) {
    if (window == nullptr) return;
    struct Look {
        bool outer;
        uint8_t outerLight, outerDark;
        bool inner;
        uint8_t innerLight, innerDark;
        // Inset of the fill, matched to the edges: one bevel takes 2 columns and 1 row on each
        // side, two take 4 and 2.
        int ix, iy;
        uint8_t fill;
    };
    static const Look looks[] = {
        {false, 0, 0, false, 0, 0, 2, 1, kFace},                            // 0 plain
        {true, kWhite, kShadow, false, 0, 0, 2, 1, kFace},                  // 1 raised
        {true, kShadow, kWhite, false, 0, 0, 2, 1, kPressedFace},           // 2 sunken
        {true, kWhite, kShadow, true, kShadow, kWhite, 4, 2, kFace},        // 3 deep
        {true, kShadow, kWhite, true, kWhite, kShadow, 4, 2, kFace},        // 4 ridge
        {true, kMidGrey, kWhite, true, kWhite, kMidGrey, 4, 2, kFace},      // 5 etched
        {true, kWhite, kMidGrey, false, 0, 0, 2, 1, kFace},                 // 6 flat raised
        {true, kBlack, kBlack, false, 0, 0, 2, 1, kFace},                   // 7 black
        {false, 0, 0, false, 0, 0, 2, 1, kFace},                            // 8 and above
    };
    const Look& look = looks[style < 8 ? style : 8];

    SolidLines();
    int ax1 = window->x + x1, ay1 = window->y + y1;
    int ax2 = window->x + x2, ay2 = window->y + y2;
    HideMouse();
    if (look.outer) {
        DrawBevel(static_cast<int16_t>(ax1), static_cast<int16_t>(ay1), static_cast<int16_t>(ax2),
                  static_cast<int16_t>(ay2), look.outerLight, look.outerDark);
    }
    if (look.inner) {
        DrawBevel(static_cast<int16_t>(ax1 + 2), static_cast<int16_t>(ay1 + 1),
                  static_cast<int16_t>(ax2 - 2), static_cast<int16_t>(ay2 - 1), look.innerLight,
                  look.innerDark);
    }
    if (fill) FillRect(ax1 + look.ix, ay1 + look.iy, ax2 - look.ix, ay2 - look.iy, look.fill);
    ShowMouse();
}

// Counts characters, at 8 pixels each, without asking the font: "ab\nabcd" gives 2 lines and width
// 32. An empty text is one line of width 0, and a trailing newline adds a line.
void MeasureText(const std::string& text, int16_t& width, int16_t& lines) {
    int count = 1;
    size_t longest = 0, current = 0;
    for (char ch : text) {
        if (ch == '\n') {
            ++count;
            current = 0;
        } else if (++current > longest) {
            longest = current;
        }
    }
    lines = static_cast<int16_t>(count);
    width = static_cast<int16_t>(longest * 8);
}

// Aligns each line separately within width: 2 centres, 1 aligns right, other values left. The
// 10-pixel step has to match the line height DrawLabel assumes. Underscores are printed as they
// stand.
void DrawLines(Window* window, int16_t x, int16_t y, int16_t width, const std::string& text, uint8_t align) {
    if (window == nullptr) return;
    gfx::SetColour(static_cast<uint8_t>(TextColour));
    gfx::SetTextStyle(0, 0, 1);
    HideMouse();
    int lineY = window->y + y;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int shown = gfx::TextWidth(line);
        int px = window->x + x;
        if (align == 2) px += (width - shown) / 2;
        else if (align == 1) px += width - shown;
        OutText(px, lineY, line);
        if (end == std::string::npos) break;
        start = end + 1;
        lineY += 10;
    }
    ShowMouse();
}

// Takes the underscore out of the text and draws it beneath the character that followed it, so it
// uses no width. "E_xit" shows as "Exit", 32 pixels wide; p is 2, which puts the mark 8 pixels in,
// under the x. Text with a newline goes to DrawLines instead.
void DrawCaption(Window* window, int16_t x, int16_t y, int16_t width, const std::string& text, uint8_t align) {
    if (window == nullptr) return;
    if (text.find('\n') != std::string::npos) {
        DrawLines(window, x, y, width, text, align);
        return;
    }
    std::string shown;
    bool underscore = false;
    size_t p = 0;  // 1-based position of the underscore in the given text
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            underscore = true;
            p = i + 1;
        } else {
            shown += text[i];
        }
    }
    int shownWidth = gfx::TextWidth(shown);
    int px = window->x + x;
    if (align == 2) px += (width - shownWidth) / 2;
    else if (align == 1) px += width - shownWidth;

    gfx::SetColour(static_cast<uint8_t>(TextColour));
    gfx::SetTextStyle(0, 0, 1);
    HideMouse();
    OutText(px, window->y + y, shown);
    // One pixel below where the font's own underscore would sit.
    if (underscore) OutText(px + static_cast<int>(p - 1) * 8, window->y + y + 1, "_");
    ShowMouse();
}

void DrawTitleBar(Window* window) {
    if (window == nullptr) return;
    for (Control* c = window->firstControl; c != nullptr; c = c->next) {
        if (c->kind == TitleBar) {
            DrawControl(window, c);
            return;
        }
    }
}

void DrawControl(Window* window, Control* control) {
    if (window == nullptr || control == nullptr) return;
    int ax = window->x + control->x, ay = window->y + control->y;
    HideMouse();
    bool greyed = !control->enabled && (control->kind == Button || control->kind == ToggleButton);
    // The painters below take their caption colour from this global, so it is set before the
    // switch. DrawLabel then replaces it with the label's own colour.
    TextColour = greyed ? kMidGrey : kWhite;
    switch (control->kind) {
    case TitleBar:
        DrawTitleBarControl(window, control);
        break;
    case Label:
        DrawLabel(window, control, ax, ay);
        break;
    case Button:
    case ToggleButton:
    case DropButton:
        DrawButton(window, control);
        break;
    case CheckBox:
        DrawCheckBox(window, control, ax, ay);
        break;
    case RadioButton:
        DrawRadioButton(window, control, ax, ay);
        break;
    case TextField:
    case NumberField:
        DrawTextBox(window, control, ax, ay);
        break;
    case ScrollBar:
        if (control->redraw) {
            DrawBox(window, 1, control->x, control->y, control->x + control->width,
                    control->y + control->height, false);
        }
        // Passing the bar its own values recomputes the thumb from the current size and paints it.
        SetScrollBar(window, control, control->position, control->total, control->page);
        break;
    case ArrowButton:
        DrawArrowButton(window, control, ax, ay);
        break;
    case ListItem:
        DrawListItem(control, ax, ay);
        break;
    default:
        break;
    }
    ShowMouse();
    control->redraw = 0;
}

// Stores the values, limits the position and repaints trough and thumb. With total 10 and page 5,
// position 7 is pulled back to 5. A page larger than total counts as the total here, so the thumb
// fills the track at position 0.
void SetScrollBar(Window* window, Control* control, int16_t position, int16_t total, int16_t page) {
    if (window == nullptr || control == nullptr) return;
    control->total = total;
    control->page = page;
    int pos = position, tot = total;
    if (pos + page > tot) pos = tot - page;
    if (tot < page) {
        tot = page;
        pos = 0;
    }
    if (pos < 0) pos = 0;
    control->position = static_cast<int16_t>(pos);
    // Both divisions below use tot, which is still below 1 when total and page are zero or less.
    if (tot < 1) tot = 1;

    int w = control->width, h = control->height;
    // The number of pixels in the trough filled below: rows 2 to h - 2 or columns 4 to w - 4.
    // DragThumb uses the same formula to turn mouse movement into positions, so change both
    // together.
    int track = control->vertical ? h - 3 : w - 7;
    // For a track of 100, total 10, page 5 and position 5, the offset is 100 - 100 * 0.5 = 50 and
    // the length 50. Their sum reaches the track, so the length becomes 49 and the thumb's last
    // row is the trough's last.
    auto offset = static_cast<int>(track - track * (static_cast<double>(tot - pos) / tot));
    auto length = static_cast<int>(track * (static_cast<double>(page) / tot));
    if (length < 1) length = 1;
    if (offset + length >= track) length = track - offset - 1;
    control->thumbOffset = static_cast<int16_t>(offset);
    control->thumbLength = static_cast<int16_t>(length);

    int ax = window->x + control->x, ay = window->y + control->y;
    WaitRetrace();
    HideMouse();
    FillRect(ax + 4, ay + 2, ax + w - 4, ay + h - 2, kFace);
    // DragThumb sets state while it follows the mouse, which shows the thumb grey instead of
    // black.
    uint8_t thumb = control->state ? kMidGrey : kBlack;
    if (control->vertical) {
        FillRect(ax + 4, ay + 2 + offset, ax + w - 4, ay + 2 + offset + length, thumb);
    } else {
        FillRect(ax + offset + 4, ay + 3, ax + offset + length + 4, ay + h - 3, thumb);
    }
    ShowMouse();
}
