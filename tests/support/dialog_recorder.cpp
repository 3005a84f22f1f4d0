// The dialog recorder behind DialogShownHook.
#include "support/dialog_recorder.h"

#include "dialogs/message_box.h"
#include "gui/window.h"

namespace {

std::vector<ShownDialog> shown;

void Record(Window* window, const std::string& text) {
    ShownDialog dialog{window->title, text, {}};
    // Buttons are listed in the window's control order; those with an id of zero or less are left
    // out.
    for (const Control* c = window->firstControl; c != nullptr; c = c->next)
        if (c->id > 0 && c->kind == Button) dialog.buttons.push_back(c->caption);
    // Stored before the action runs, so an action reading ShownDialogs() finds its own dialog
    // last.
    shown.push_back(dialog);
    // A copy: the action may set a new one for the dialog it opens.
    const std::function<void(Window*)> action = OnDialogShown();
    if (action) action(window);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ShownDialog& dialog) {
    out << "{\"" << dialog.title << "\", \"" << dialog.text << "\", {";
    // Two captions A and B print as "A", "B"; with no buttons the braces stay empty.
    for (size_t i = 0; i < dialog.buttons.size(); ++i) out << (i ? ", \"" : "\"") << dialog.buttons[i] << "\"";
    return out << "}}";
}

// The live list: a dialog shown later can invalidate references to its elements.
const std::vector<ShownDialog>& ShownDialogs() { return shown; }

// Leaves the action set by OnDialogShown() in place.
void ClearShownDialogs() { shown.clear(); }

std::function<void(Window*)>& OnDialogShown() {
    static std::function<void(Window*)> action;
    return action;
}

void InstallDialogRecorder() {
    shown.clear();
    OnDialogShown() = nullptr;
    DialogShownHook = Record;
}
