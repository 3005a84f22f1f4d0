// Windows and controls: records, creation, drawing, closing.
#pragma once
#include <cstdint>
#include <string>

enum ControlKind : uint8_t {
    TitleBar = 0, Label = 1, Button = 2, ToggleButton = 3, CheckBox = 4,
    RadioButton = 5, TextField = 6, NumberField = 7, ScrollBar = 8,
    ArrowButton = 9, ListItem = 10, DropButton = 11,
};

enum WindowFlag : uint16_t {
    WinNoTitle = 1, WinCloseButton = 2, WinNoSave = 8, WinActive = 0x8000,
};

// The fixed identifiers of the controls OpenWindow makes itself.
constexpr int16_t TitleBarId = -1;
constexpr int16_t CloseButtonId = -2;

struct Window;

struct Control {
    Control* next;
    int16_t id;
    int16_t x, y, width, height;
    std::string caption;      // at most 40 characters
    uint8_t hotKey;           // 255 = none
    uint8_t state;
    uint8_t enabled;
    uint8_t redraw;
    void* userData;
    ControlKind kind;
    // Kind-specific parts (only those of the control's kind are used).
    Window* ownerWindow;              // TitleBar
    int16_t textColour;               // Label
    uint8_t frameStyle;               // Label
    uint8_t groupSize;                // ToggleButton, RadioButton, ListItem
    int16_t group[22];
    std::string text;                 // TextField, NumberField (<= 40)
    uint8_t maxLength;
    int32_t value;                    // NumberField
    uint8_t vertical;                 // ScrollBar
    int16_t position, total, page;
    int16_t thumbOffset, thumbLength;
    uint8_t active;
    uint8_t direction;                // ArrowButton
};

struct Window {
    int16_t x, y, width, height;
    uint16_t flags;
    uint8_t controlCount;
    Control* firstControl;
    Window* previous;
    void* savedImage;
    uint32_t savedSize;
    std::string title;        // at most 40 characters
};

void OpenWindow(Window*& window, int16_t x, int16_t y, int16_t width, int16_t height,
                uint16_t flags, const std::string& title);
void AddControl(Window* window, Control*& control, ControlKind kind, int16_t x, int16_t y,
                int16_t width, int16_t height, const std::string& caption);
void ShowWindow(Window* window);
void CloseWindow(Window*& window);
void DrawControl(Window* window, Control* control);
void SetScrollBar(Window* window, Control* control, int16_t position, int16_t total, int16_t page);
void DrawBox(Window* window, uint8_t style, int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool fill);
void DrawCaption(Window* window, int16_t x, int16_t y, int16_t width, const std::string& text, uint8_t align);
void MeasureText(const std::string& text, int16_t& width, int16_t& lines);

// Internal helpers, exposed for the dialogs and tests.
void DrawBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t light, uint8_t dark);
void DrawLines(Window* window, int16_t x, int16_t y, int16_t width, const std::string& text, uint8_t align);
void DrawTitleBar(Window* window);

// The three images, in the graphics library's saved-image format.
extern const void* CursorImage;
extern const void* UpArrowImage;
extern const void* DownArrowImage;
// Makes the three images (once); InitScreen calls it when the graphics
// library is open.
void BuildToolkitImages();
