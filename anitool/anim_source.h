// The animation a command works on: a file named by a host path, read with
// the programs' format core into the document of a fresh headless machine,
// and the words the programs would use about it.
#pragma once
#include <string>

#include "document/records.h"

// A new headless machine with the document and the replayer in their
// start-up state. Every command that reads a file starts from here.
void StartToolMachine();
// For tests: a function called each time StartToolMachine has started the
// machine, before anything is read (faults of the emulated disk are set
// there, as a fresh machine has none); nullptr for none.
void SetToolMachineHook(void (*hook)());

// The DOS path under which the emulated machine reaches a host path: drive
// C: is the host's root, so "/home/me/WALK.ANI" is "C:\home\me\WALK.ANI";
// a relative path is taken from the host's working directory.
std::string HostPathToDos(const std::string& hostPath);

// A text of the programs' message boxes on one line: its lines joined by
// spaces ("DOS-ERROR\nFile not found!" -> "DOS-ERROR File not found!").
std::string OneLine(const std::string& message);

// Reads the file into the document (StartToolMachine first). On failure
// `reason` is the programs' message on one line and nothing is loaded.
bool LoadSource(const std::string& hostPath, std::string& reason);

// The warning the programs show after loading a file whose parent links
// disagree, on one line; "" when they agree. Needs a loaded document.
std::string LinkWarning();

// Whether plexa would take the loaded animation (one frame, and a face
// table it can hold as its object tree); when not, `reason` says why.
bool PlexaAccepts(std::string& reason);

// A name or title as UTF-8: the programs keep the Latin-1 bytes typed in
// the window; control characters become "?".
std::string NameUtf8(const ShortName& name);
