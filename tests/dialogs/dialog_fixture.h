// Shared set-up of the dialog tests: a fresh headless machine with the
// editing screen open and dialogs centred, as the programs start; a hook
// that sees every dialog once it is drawn; scripted input relative to the
// machine's current time; temporary directories on drive C:.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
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

namespace dlgtest {

inline std::function<void(Window*)>& OnShown() {
    static std::function<void(Window*)> handler;
    return handler;
}
inline void ShownTrampoline(Window* window) {
    if (OnShown()) OnShown()(window);
}

// Script events from `ms` milliseconds after the machine's present time.
inline pc::Script& FromNow(int64_t ms) {
    return pc::Input().At(pc::Now() * 1000 / pc::kClockHz + ms);
}

inline Control* FindControl(Window* window, int16_t id) {
    for (Control* c = window->firstControl; c; c = c->next)
        if (c->id == id) return c;
    return nullptr;
}

// Screen point inside a control (a few pixels in from its top-left corner).
inline void ClickControl(pc::Script& script, Window* window, const Control* c, int dx = 5,
                         int dy = 4) {
    script.Click(static_cast<int16_t>(window->x + c->x + dx), static_cast<int16_t>(window->y + c->y + dy));
}

inline int ScreenAt(const Window* window, int x, int y) { return pc::ScreenPixel(window->x + x, window->y + y); }

inline std::string OutputPath(const std::string& name) {
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    return std::string(TEST_OUTPUT_DIR) + "/" + name;
}

// Every scripted event was delivered and no key is left unread: the dialog
// consumed exactly the input meant for it. (The release of a press that
// ended a dialog may still be on its way; it is let through first.)
inline void ExpectAllInputUsed() {
    pc::AdvanceMs(20);
    EXPECT_EQ(pc::PendingInput(), 0);
    EXPECT_FALSE(pc::KeyAvailable());
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::StartHeadless();
        InitScreenModule();
        InitDialogsModule();
        InitScreen();
        DialogPlacement = 1;
        OnShown() = nullptr;
        DialogShownHook = ShownTrampoline;
    }
    void TearDown() override {
        OnShown() = nullptr;
        DialogShownHook = nullptr;
        if (ScreenOpen) CloseScreen();
    }
};

// A directory under /tmp with a short name, so that its DOS path fits the
// chooser's 24-character directory field. Removed at the end.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        for (;;) {
            host_ = "/tmp/dlg" + std::to_string(10000 + rd() % 90000);
            if (std::filesystem::create_directory(host_)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(host_, ec);
    }
    const std::filesystem::path& Host() const { return host_; }
    // "C:\tmp\dlg12345" (no trailing backslash).
    std::string Dos() const {
        std::string path = "C:" + host_.string();
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }
    void File(const std::string& relative) const {
        std::filesystem::create_directories((host_ / relative).parent_path());
        std::FILE* f = std::fopen((host_ / relative).c_str(), "wb");
        if (f) std::fclose(f);
    }
    void Dir(const std::string& relative) const { std::filesystem::create_directories(host_ / relative); }

private:
    std::filesystem::path host_;
};

inline std::vector<std::string> Texts(TextList list) {
    std::vector<std::string> out;
    for (TextItem* item = list; item; item = item->next) out.push_back(item->text);
    return out;
}

}  // namespace dlgtest
