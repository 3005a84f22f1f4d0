// The animation file as the programs offer it: loading and saving with
// the questions they ask and the messages they show, over the screenless
// format in document/anim_format.h. Messages go to the owner window given
// (or, with the graphics screen closed, to the text screen); file names
// come from the file chooser.
#pragma once
#include <string>

struct Window;

// Replaces the document with the animation in the file. After the magic has
// been seen, an open animation is replaced only when the user confirms. On
// success both flags become true; otherwise they are left as they were. A
// file that cannot be opened or is no animation file leaves the open
// animation; every later failure leaves the document empty.
void LoadAnimation(Window* owner, const std::string& fileName, bool& done, bool& changed);
// Writes the document to the file, asking first when an entry of that name
// exists. A failure is reported; the document stays as it was.
void SaveAnimation(Window* owner, const std::string& fileName);
// Ask for a file name with the chooser, then load / save; the save takes
// the typed directory and name (at most 8 characters, "UNTITLED" when
// empty) with the extension ".ANI".
void OpenAnimation(Window* owner, bool& done, bool& changed);
void SaveAnimationAs(Window* owner);
// Shows a load error (message box while the screen is open, else the text
// screen after "Anim replayer error: ") and, when release is set, empties
// the document.
void ReportAnimError(Window* owner, const std::string& text, bool release = true);
// Warns (over the top window, while the screen is open) when the
// parent/child links of the document's face table are mixed up.
void CheckFaceLinks();
