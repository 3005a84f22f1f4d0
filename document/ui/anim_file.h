// Reading and writing animation files.
#pragma once
#include <string>

struct Window;
struct FaceEntry;

// Replaces the document with the animation in the file. On success both
// flags become true; otherwise they are left as they were.
void LoadAnimation(Window* owner, const std::string& fileName, bool& done, bool& changed);
// Writes the document to the file. Failures are reported to the user.
void SaveAnimation(Window* owner, const std::string& fileName);
// Ask for a file name with the chooser, then load / save.
void OpenAnimation(Window* owner, bool& done, bool& changed);
void SaveAnimationAs(Window* owner);
// Shows a load error (message box while the screen is open, else the text
// screen), closes the file and, when release is set, empties the document.
void ReportAnimError(Window* owner, const std::string& text, bool release = true);
// Warns when the parent/child links of the face table are mixed up.
void CheckFaceLinks();
// True when the face table can be walked safely: entry 1 an object, links
// within the table and free of cycles, point runs within the points.
bool FaceTableUsable(const FaceEntry* table, int faceCount, int coordCount);
