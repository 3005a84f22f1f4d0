// The editor window, shared by the editor's loop and its operations.
#include "editor/edit_controls.h"

Window* EditWindow = nullptr;
