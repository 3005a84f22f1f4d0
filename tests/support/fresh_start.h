// Every test above the platform starts from here: a new machine (as
// pc::StartHeadless gives one) with every module of the programs in its
// start-up state, and the dialog recorder listening. A module with state
// of its own adds its start-up to ResetModules, and every test gets it.
#pragma once
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "support/dialog_recorder.h"

// Every module above the platform back to its start-up state: the
// document, the screen module, the dialogs, the replayer, the editor's
// view, the animator's shell, the builder's shell and object tree; then the
// dialog recorder installed and empty.
void ResetModules();

// Releases what the machine still holds (EndFresh), then a new machine and
// ResetModules.
void StartFresh(const pc::HeadlessOptions& options = pc::HeadlessOptions());

// The editing screen open and dialogs centred on it, as the programs run
// after their start-up.
void OpenEditingScreen();

// Releases what a test may have left: the loaded animation, the object
// tree and the screen.
void EndFresh();

// A test that starts fresh and ends with EndFresh.
class FreshTest : public ::testing::Test {
protected:
    void SetUp() override { StartFresh(); }
    void TearDown() override { EndFresh(); }
};
