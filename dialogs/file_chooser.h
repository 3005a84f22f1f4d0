// The file chooser: a modal dialog that lists a directory and the drives
// and returns the path the user picked, remembering it for the next call.
#pragma once
#include <cstdint>
#include <string>

// The chooser's own controls, in creation order; the rows, arrows and bars
// of its two lists follow (a list's controls are told apart by their
// userData, not by identifier).
enum class ChooserControl : int16_t { Ok = 1, Cancel, Dir, File };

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
