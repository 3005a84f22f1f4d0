// The one list of module start-ups the tests run.
#include "support/fresh_start.h"

#include "animator/animator_shell.h"
#include "builder/builder_shell.h"
#include "builder/object_tree.h"
#include "dialogs/dialogs_module.h"
#include "dialogs/message_box.h"
#include "document/anim_model.h"
#include "editor/editor_module.h"
#include "gui/screen.h"
#include "replay/playback.h"

void ResetModules() {
    InitDocument();
    InitScreenModule();
    InitDialogsModule();
    InitReplayModule();
    InitEditorModule();
    InitAnimatorModule();
    plexa::InitBuilderModule();
    InitObjectTree();
    InstallDialogRecorder();
}

void StartFresh(const pc::HeadlessOptions& options) {
    // What an earlier part of the test left is released on the machine it
    // was made on, not dropped.
    EndFresh();
    pc::StartHeadless(options);
    ResetModules();
}

void OpenEditingScreen() {
    InitScreen();
    DialogPlacement = 1;
}

void EndFresh() {
    OnDialogShown() = nullptr;
    FreeAnimation();
    FreeObjectTree();
    if (ScreenOpen) CloseScreen();
}
