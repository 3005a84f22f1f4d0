// The file chooser.
#pragma once
#include <string>

extern std::string LastPath;   // at most 255 characters
extern std::string FileMask;   // at most 5 characters, "*.*" at start

// Resets the module texts to their start-up values.
void InitFileChooser();
// The chosen full path, or an empty text when the user cancels.
std::string ChooseFile(const std::string& title);

struct Window;
struct TextItem;

// Replaces the entries of the list with those of the directory (which ends
// with a backslash). A directory that cannot be searched is reported and
// replaced by its nearest searchable parent, then by the current directory;
// when even that fails the listing stays empty.
void ReadDirectory(Window* window, TextItem*& entries, std::string& directory);
// Fills the list with the drives that can be made current, " C:" style.
void ReadDrives(TextItem*& drives);
