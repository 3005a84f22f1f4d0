// Message, question and input boxes: modal dialogs that open over their
// caller, run their own loop and return a flag, a number or a text.
#pragma once
#include <cstdint>
#include <string>

struct Window;

// MessageBox's buttons: the first caption (the one that confirms) and the
// second, when there is one.
enum class MessageControl : int16_t { First = 1, Second };
// EnterNumber's and EnterText's controls, in creation order.
enum class EntryControl : int16_t { Ok = 1, Cancel, Field };

// 0 centred over the parent, 1 centred on the screen, 2 at (15, 15).
extern uint8_t DialogPlacement;

bool MessageBox(Window* parent, const std::string& text, const std::string& first,
                const std::string& second);
// The heap memory a MessageBox with this text takes while it is shown (the
// screen beneath it, saved); with less free, showing it ends the program.
uint32_t MessageBoxMemory(const std::string& text);
int32_t EnterNumber(Window* parent, const std::string& prompt, int32_t value, int32_t min,
                    int32_t max);
std::string EnterText(Window* parent, const std::string& prompt, const std::string& initial,
                      uint8_t maxLength);
void PlaceDialog(Window* parent, int16_t width, int16_t height, int16_t& x, int16_t& y);
void DrawTextPanel(Window* window, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   const std::string& text);

// Resets where the boxes open to its start-up value: DialogPlacement 0.
void InitMessageBoxes();

// Called, when set, by every dialog once its window is fully drawn and
// before it waits for input, with the text the dialog shows in its panel
// (the message or prompt; empty when it has none). Tests and recordings
// look at it.
extern void (*DialogShownHook)(Window* window, const std::string& text);
// What every dialog calls once it is drawn: the hook, when one is set.
void ReportDialogShown(Window* window, const std::string& text);
