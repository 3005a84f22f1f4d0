// A record of every dialog the programs show: its title, the text of its
// panel (message or prompt) and the captions of its buttons, in the order
// the dialogs appeared. Tests check the words a user was given through it,
// and may act in a dialog once it is drawn (script its answer, look at
// the screen). ResetModules installs it and empties it.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct Window;

struct ShownDialog {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;  // captions of the caller's buttons, in order

    bool operator==(const ShownDialog&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownDialog& dialog);

// The dialogs shown since the last reset or clear.
const std::vector<ShownDialog>& ShownDialogs();
void ClearShownDialogs();

// Runs, when set, after each dialog is recorded, with the dialog's window.
std::function<void(Window*)>& OnDialogShown();

// Makes the recorder the dialogs' hook, with nothing recorded and no
// action set.
void InstallDialogRecorder();
