// The file chooser.
#pragma once
#include <string>

extern std::string LastPath;   // at most 255 characters
extern std::string FileMask;   // at most 5 characters, "*.*" at start

// Resets the module texts to their start-up values.
void InitFileChooser();
// The chosen full path, or an empty text when the user cancels.
std::string ChooseFile(const std::string& title);
