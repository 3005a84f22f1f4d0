// The dialogs' module start-up: each dialog resets its own state.
#include "dialogs/dialogs_module.h"

#include "dialogs/file_chooser.h"
#include "dialogs/message_box.h"

void InitDialogsModule() {
    InitMessageBoxes();
    InitFileChooser();
}
