// The animation file as the programs offer it: loading and saving with
// the questions they ask and the messages they show, over the screenless
// format in document/anim_format.h. Messages go to the owner window given
// (or, with the graphics screen closed, to the text screen); file names
// come from the file chooser.
#pragma once
#include <functional>
#include <string>

struct Window;
struct LoadedAnimation;
struct FaceEntry;

// A program's own say over a file that was read whole, before it replaces
// anything: true takes it; false refuses it (the check has told the user
// why).
using LoadCheck = std::function<bool(const LoadedAnimation&)>;

// Replaces the document with the animation in the file. After the magic has
// been seen, an open animation is replaced only when the user confirms. On
// success both flags become true; otherwise they are left as they were.
// The file is read whole and checked (by `accept` too, when given) before
// the open animation is released, so a file that fails or is refused
// leaves the open animation as it was. Only when the two would not fit in
// memory at once is the open one released before the rest of the file is
// read; a failure after that leaves the document empty.
void LoadAnimation(Window* owner, const std::string& fileName, bool& done, bool& changed,
                   const LoadCheck& accept = nullptr);
// Writes the document to the file, asking first when an entry of that name
// exists. A failure is reported; the document stays as it was.
void SaveAnimation(Window* owner, const std::string& fileName);
// Ask for a file name with the chooser, then load / save; the save takes
// the typed directory and name (at most 8 characters, "UNTITLED" when
// empty) with the extension ".ANI".
void OpenAnimation(Window* owner, bool& done, bool& changed, const LoadCheck& accept = nullptr);
void SaveAnimationAs(Window* owner);
// Shows a load error: a message box while the screen is open, else the
// text screen after "Anim replayer error: ".
void ReportAnimError(Window* owner, const std::string& text);
// Warns (over the top window, while the screen is open) when the
// parent/child links of a face table are mixed up.
void CheckFaceLinks(const FaceEntry* table, int faceCount);
