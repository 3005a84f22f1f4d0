// The start-up of the dialogs as one module: every dialog's state that
// outlives its calls back to its start-up value. It sits above the
// dialogs it resets, so none of them needs to know another's state.
#pragma once

// DialogPlacement 0, LastPath empty, FileMask "*.*".
void InitDialogsModule();
