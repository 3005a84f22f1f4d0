// Shared set-up of the dialog tests: a fresh machine with the editing
// screen open and dialogs centred, as the programs start, and a look at
// controls and pixels.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/file_chooser.h"
#include "dialogs/list_box.h"
#include "dialogs/message_box.h"
#include "gui/events.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/script.h"

namespace dlgtest {

inline Control* FindControl(Window* window, int16_t id) {
    for (Control* c = window->firstControl; c; c = c->next)
        if (c->id == id) return c;
    return nullptr;
}

inline int ScreenAt(const Window* window, int x, int y) { return pc::ScreenPixel(window->x + x, window->y + y); }

class DialogTest : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        OpenEditingScreen();
    }
};

inline std::vector<std::string> Texts(TextList list) {
    std::vector<std::string> out;
    for (TextItem* item = list; item; item = item->next) out.push_back(item->text);
    return out;
}

}  // namespace dlgtest
