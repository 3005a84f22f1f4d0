// Start-up of the vector editor, run once by each program before anything
// else (and by the tests' reset).
#pragma once

// The view unzoomed and centred with no zoom pending, no editor window,
// the tool parameters at rest; and, while no animation is loaded, no undo
// copy and none of the six stored selections set.
void InitEditorModule();
