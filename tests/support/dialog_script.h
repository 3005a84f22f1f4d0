// Scripted answers for the dialogs a command or a whole program opens: each
// dialog, once drawn, takes the next script queued for its title and plays
// it as input relative to the moment it appeared. The dialog recorder keeps
// what every dialog showed.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/list_box.h"
#include "gui/window.h"
#include "support/dialog_recorder.h"
#include "support/script.h"

namespace dlgscript {

using Script = std::function<void(Window*)>;

inline std::map<std::string, std::deque<Script>>& Queues() {
    static std::map<std::string, std::deque<Script>> queues;
    return queues;
}

inline void Dispatch(Window* w) {
    auto& queue = Queues()[w->title];
    if (queue.empty()) {
        ADD_FAILURE() << "no script for the dialog \"" << w->title
                      << "\"; shown: " << ::testing::PrintToString(ShownDialogs());
        return;
    }
    Script script = queue.front();
    queue.pop_front();
    script(w);
}

// Empties the queues and the record and makes every dialog take its script.
inline void Install() {
    Queues().clear();
    ClearShownDialogs();
    OnDialogShown() = Dispatch;
}
inline void Uninstall() { OnDialogShown() = nullptr; }

inline void When(const std::string& title, Script script) { Queues()[title].push_back(std::move(script)); }

// Scripts queued and not yet taken.
inline size_t Unused() {
    size_t n = 0;
    for (auto& [title, queue] : Queues()) n += queue.size();
    return n;
}
inline std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const ShownDialog& s : ShownDialogs()) titles.push_back(s.title);
    return titles;
}

inline Control* ControlWithId(Window* w, int16_t id) {
    for (Control* c = w->firstControl; c; c = c->next)
        if (c->id == id) return c;
    return nullptr;
}

// Input steps for a window, one every 800 ms (more than the 12 ticks of a
// double press, so steps never join into one): a press on a list row, a
// double press on a row, a press on a control, a key, a typed text.
struct Act {
    enum Kind { Row, Double, Press, Key, Text } kind;
    int n;
    std::string text;
};
inline Act Row(int n) { return {Act::Row, n, ""}; }
inline Act Double(int n) { return {Act::Double, n, ""}; }
template <typename Name>
Act Press(Name name) {
    return {Act::Press, static_cast<int>(name), ""};
}
inline Act Key(int ch) { return {Act::Key, ch, ""}; }
inline Act Type(const std::string& text) { return {Act::Text, 0, text}; }

inline ListBox* BoxOf(Window* w) {
    for (Control* c = w->firstControl; c; c = c->next)
        if (c->kind == ListItem) return static_cast<ListBox*>(c->userData);
    return nullptr;
}

inline void Play(Window* w, const std::vector<Act>& acts) {
    pc::Script& s = FromNow(100);
    for (const Act& a : acts) {
        // The rows are the same controls whatever listing they show, so
        // they can be taken when the input is queued.
        ListBox* box = BoxOf(w);
        switch (a.kind) {
        case Act::Row: ClickControl(s, w, box->rows[a.n], 60, 5); break;
        case Act::Double:
            ClickControl(s, w, box->rows[a.n], 60, 5);
            s.After(100);
            ClickControl(s, w, box->rows[a.n], 60, 5);
            break;
        case Act::Press: ClickControl(s, w, ControlWithId(w, static_cast<int16_t>(a.n)), 6, 5); break;
        case Act::Key: s.Key(static_cast<uint8_t>(a.n)); break;
        case Act::Text: s.Text(a.text); break;
        }
        s.After(800);
    }
}

inline Script Steps(std::vector<Act> acts) {
    return [acts](Window* w) { Play(w, acts); };
}
// A text or number box: the field is being edited when it opens, so the
// old text is erased, the new one typed and Enter confirms.
inline Script Enter(const std::string& text) {
    return [text](Window*) {
        pc::Script& s = FromNow(100);
        for (int i = 0; i < 12; ++i) s.After(10).Key(8);
        s.After(10).Text(text).After(10).Key(13);
    };
}
// A box answered with a key (Enter: the first button, Esc: the second or
// cancel).
inline Script Answer(uint8_t key) {
    return [key](Window*) { FromNow(100).Key(key); };
}

}  // namespace dlgscript
