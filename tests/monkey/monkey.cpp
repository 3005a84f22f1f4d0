// The random-input driver. Input is made at the program's waits (the
// headless machine's wait observer): whenever everything given so far has
// been delivered, the next gesture is scheduled a little later in virtual
// time. The checks run at the waits of the main loop and the editor, the
// moments no operation is half done (a dialog inside an operation may
// wait while the operation is between two steps).
#include "monkey/monkey.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "animator/animator_shell.h"
#include "builder/builder_shell.h"
#include "document/anim_model.h"
#include "editor/edit_controls.h"
#include "editor/edit_frame.h"
#include "gui/keys.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "monkey/consistency.h"
#include "monkey/starts.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/keyboard_us.h"
#include "platform/machine.h"
#include "replay/playback.h"
#include "support/dialog_recorder.h"
#include "support/fresh_start.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#define MONKEY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#define MONKEY_SANITIZED 1
#endif
#endif

namespace monkey {

namespace {

// Keys left unread this long mean the program no longer takes input.
constexpr int64_t kHangMs = 60 * 1000;
// Random input leaves every dialog soon (Esc, Enter and the buttons come
// often); this long without a wait in the main loop or the editor is a
// program caught in a loop that ignores input.
constexpr int64_t kStuckMs = 30 * 60 * 1000;
// A program that makes no wait at all for this long (wall time, sanitizers
// included) is spinning without the platform.
constexpr int kWallHangSeconds = 120;
// Free memory below which the guided input stays in the main window: the
// windows on the way to the palette editor save the backgrounds they
// cover, some 60 KB together.
constexpr uint32_t kRoomForDialogs = 64 * 1024;
// Inputs one program run gets at most.
constexpr long kMostSessionEvents = 2000;
// Inputs made to quit after the last random one before the run gives up.
constexpr long kWindDownLimit = 3000;

// The DISK button of both main windows (no hot key).
constexpr int16_t kDiskX = 2 + 15 + 8, kDiskY = 1 + 24 + 6;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Phase { Load, Random, Quit };

struct State {
    RunOptions options;
    pc::HeadlessOptions machine;
    std::mt19937_64 rng;
    Start start;
    long sessionEvents = 0;      // inputs given to one program run at most
    long sessionFirstEvent = 0;  // inputs given before this program run
    bool squeezed = false;       // memory made short in this program run
    bool leakCheckPaused = false;
    Phase phase = Phase::Load;
    int loadStep = 0;
    int64_t loadStartMs = 0;
    long windDown = 0;
    int64_t keysSinceMs = -1;
    int64_t lastLoopMs = 0;
    int64_t lastIdleMs = 0;
    bool checkDue = false;
    RunResult result;
    std::deque<std::string> history;
    std::mutex historyLock;
    std::atomic<long> waits{0};
};

State* g = nullptr;

int64_t NowMs() { return pc::Now() * 1000 / pc::kClockHz; }

// A program run with memory made short may end as a program ends on DOS
// for want of memory for a window, while its functions still hold what
// they allocated: on DOS that goes with the program, here it would stay
// behind, unreachable. The leak sanitizer leaves out what such a run
// allocates (the heap of the machine is checked all the same).
void PauseLeakCheck() {
#ifdef MONKEY_SANITIZED
    if (!g->leakCheckPaused) __lsan_disable();
#endif
    g->leakCheckPaused = true;
}
void ResumeLeakCheck() {
#ifdef MONKEY_SANITIZED
    if (g->leakCheckPaused) __lsan_enable();
#endif
    g->leakCheckPaused = false;
}

uint64_t Below(uint64_t n) { return n == 0 ? 0 : g->rng() % n; }
bool Chance(int percent) { return int(Below(100)) < percent; }
int Between(int lo, int hi) { return lo + int(Below(uint64_t(hi - lo + 1))); }

Window* Top() { return Gui != nullptr ? Gui->topWindow : nullptr; }
std::string TopTitle() {
    const Window* w = Top();
    if (w == nullptr) return "(no window)";
    // The editor's window bears the program's title.
    if (w == EditWindow) return "(editor)";
    return w->title;
}
Window* ProgramWindow() { return g->options.program == Program::Plexa ? plexa::MainWindow : ::MainWindow; }

std::string Replay() {
    return std::string("replay: tools/monkey.sh ") + std::to_string(g->options.events) + " " +
           std::to_string(g->options.seed) + " " + ProgramName(g->options.program);
}

std::string Report(const std::string& what) {
    std::string text = std::string(ProgramName(g->options.program)) + ", seed " + std::to_string(g->options.seed) +
                       ": " + what + "\n  after " + std::to_string(g->result.events) + " inputs, at " +
                       std::to_string(NowMs()) + " ms virtual, window on top: " + TopTitle() + "\n  " + Replay() +
                       "\n  last inputs:\n";
    std::lock_guard<std::mutex> lock(g->historyLock);
    for (const std::string& line : g->history) text += "    " + line + "\n";
    return text;
}

[[noreturn]] void Fail(const std::string& what) { throw Failure(what); }

// One line of the history.
void Note(const std::string& what) {
    std::string line = "#" + std::to_string(g->result.events) + " t=" + std::to_string(NowMs()) + "ms [" +
                       TopTitle() + "] " + what;
    if (g->options.verbose) std::fprintf(stderr, "%s\n", line.c_str());
    std::lock_guard<std::mutex> lock(g->historyLock);
    g->history.push_back(std::move(line));
    while (int(g->history.size()) > g->options.history) g->history.pop_front();
}

std::string At(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// ---------------------------------------------------------------------
// Gestures. Each starts `gap` ms from now and leaves the modifiers at 0.

struct Spot {
    int16_t x, y;
    std::string what;
};

int16_t ClampX(int x) { return int16_t(std::clamp(x, 0, Gui != nullptr ? int(Gui->maxX) : 639)); }
int16_t ClampY(int y) { return int16_t(std::clamp(y, 0, Gui != nullptr ? int(Gui->maxY) : 479)); }

// A point inside a control of the window on top, inside the window, or
// anywhere on the screen. The editor's view lies below its window, so
// there the whole screen is chosen more often.
Spot PickSpot() {
    Window* w = Top();
    const bool editor = w != nullptr && w == EditWindow;
    std::vector<Control*> controls;
    if (w != nullptr)
        for (Control* c = w->firstControl; c != nullptr; c = c->next) controls.push_back(c);
    const int r = int(Below(100));
    if (w != nullptr && !controls.empty() && r < (editor ? 45 : 65)) {
        Control* c = controls[Below(controls.size())];
        const int cw = std::max<int>(c->width, 4), ch = std::max<int>(c->height, 4);
        const int x = w->x + c->x + int(Below(uint64_t(cw))), y = w->y + c->y + int(Below(uint64_t(ch)));
        std::string name = c->caption.empty() ? "control " + std::to_string(c->id) : "\"" + c->caption + "\"";
        return {ClampX(x), ClampY(y), "on " + name};
    }
    if (w != nullptr && r < (editor ? 55 : 88)) {
        return {ClampX(w->x + int(Below(uint64_t(std::max<int>(w->width, 1) + 1)))),
                ClampY(w->y + int(Below(uint64_t(std::max<int>(w->height, 1) + 1)))), "in the window"};
    }
    return {ClampX(int(Below(640))), ClampY(int(Below(480))), "on the screen"};
}

uint8_t RandomModifiers() {
    const int r = int(Below(100));
    if (r < 70) return 0;
    if (r < 80) return pc::kShiftLeft;
    if (r < 88) return pc::kShiftCtrl;
    if (r < 96) return pc::kShiftAlt;
    return uint8_t(pc::kShiftRight | pc::kShiftCtrl | pc::kShiftAlt);
}

std::string ModifierText(uint8_t flags) {
    std::string t;
    if (flags & (pc::kShiftLeft | pc::kShiftRight)) t += "Shift+";
    if (flags & pc::kShiftCtrl) t += "Ctrl+";
    if (flags & pc::kShiftAlt) t += "Alt+";
    return t;
}

// Keys 10 ms apart: a program busy redrawing between two keys reads them
// before the BIOS buffer's 15 places are full. The time moves on past the
// last one.
void Type(pc::Script& s, const std::string& text) {
    for (char ch : text) s.Key(uint8_t(ch)).After(10);
}

void MouseGesture(int64_t gap) {
    const Spot spot = PickSpot();
    const uint8_t mods = RandomModifiers();
    const int button = Chance(8) ? 1 : 0;
    pc::Script& s = pc::Input().At(NowMs() + gap);
    if (mods) s.Shift(mods).After(1);
    const std::string where = At(spot.x, spot.y) + " " + spot.what;
    const std::string who = ModifierText(mods) + (button ? "right " : "");
    const int kind = int(Below(100));
    if (kind < 50) {
        s.Click(spot.x, spot.y, button);
        Note(who + "click " + where);
    } else if (kind < 62) {
        s.Click(spot.x, spot.y, button).After(Between(20, 400)).Click(spot.x, spot.y, button);
        Note(who + "double press " + where);
    } else if (kind < 72) {
        const int hold = Between(100, 2500);
        s.Move(spot.x, spot.y).After(1).Press(button).After(hold).Release(button);
        Note(who + "hold " + std::to_string(hold) + "ms " + where);
    } else if (kind < 92) {
        const Spot end = PickSpot();
        const int steps = Between(1, 8);
        s.Move(spot.x, spot.y).After(1).Press(button);
        for (int k = 1; k <= steps; ++k) {
            s.After(Between(5, 120))
                .Move(int16_t(spot.x + (end.x - spot.x) * k / steps), int16_t(spot.y + (end.y - spot.y) * k / steps));
        }
        s.After(Between(1, 300)).Release(button);
        Note(who + "drag " + where + " to " + At(end.x, end.y) + " " + end.what);
    } else {
        s.Move(spot.x, spot.y);
        Note("move to " + where);
    }
    if (mods) s.After(1).Shift(0);
}

const char* const kWords[] = {"WALK.ANI", "BALL.ANI", "LOGO.ANI", "SHAPE.ANI", "NEW", "A", "ROOT", "X1",
                              "MONKEY", "..", "*.ANI", "SUB\\A.ANI", "C:\\", "TOOLONGNAMEFORDOS.ANI",
                              "a b", "\\", "?", "CON", "TEST.ANI"};
const char* const kNumbers[] = {"0", "1", "2", "3", "-1", "5", "8", "10", "20", "70", "99", "100", "255",
                                "500", "999", "32767", "-32768", "65536", "12345678"};

const uint8_t kExtended[] = {pc::kScanUp,       pc::kScanDown,     pc::kScanLeft,      pc::kScanRight,
                             pc::kScanHome,     pc::kScanEnd,      pc::kScanPageUp,    pc::kScanPageDown,
                             pc::kScanInsert,   pc::kScanDelete,   pc::kScanF1,        pc::kScanF2,
                             pc::kScanF3,       pc::kScanF5,       pc::kScanF10,       pc::kScanF12,
                             pc::kScanCtrlLeft, pc::kScanCtrlRight, pc::kScanCtrlHome, pc::kScanCtrlEnd,
                             pc::kScanShiftF1,  pc::kScanAltF1};

std::string KeyText(uint8_t ch) {
    if (ch == 13) return "Enter";
    if (ch == 27) return "Esc";
    if (ch == 8) return "Backspace";
    if (ch == 9) return "Tab";
    if (ch < 32) return "Ctrl+" + std::string(1, char('A' + ch - 1));
    if (ch >= 127) return "char " + std::to_string(ch);
    return std::string("'") + char(ch) + "'";
}

// The hot keys of the window on top.
std::vector<uint8_t> HotKeys() {
    std::vector<uint8_t> keys;
    if (Window* w = Top())
        for (Control* c = w->firstControl; c != nullptr; c = c->next)
            if (c->hotKey != NoHotKey) keys.push_back(c->hotKey);
    return keys;
}

void KeyGesture(int64_t gap) {
    pc::Script& s = pc::Input().At(NowMs() + gap);
    const int r = int(Below(100));
    if (r < 30) {
        std::vector<uint8_t> hot = HotKeys();
        if (hot.empty()) hot.push_back(uint8_t('A' + Below(26)));
        const uint8_t key = hot[Below(hot.size())];
        const int how = int(Below(10));
        if (how < 6) {
            s.Key(uint8_t(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key));
            Note("hot key " + KeyText(key));
        } else if (how < 8) {
            s.Shift(pc::kShiftLeft).After(1).Key(key).After(1).Shift(0);
            Note("hot key Shift+" + KeyText(key));
        } else {
            // Alt and a letter: an extended key with the letter's scan code.
            s.Shift(pc::kShiftAlt).After(1).Ext(pc::UsScanOfChar(key)).After(1).Shift(0);
            Note("hot key Alt+" + KeyText(key));
        }
    } else if (r < 42) {
        s.Key(13);
        Note("Enter");
    } else if (r < 52) {
        s.Key(27);
        Note("Esc");
    } else if (r < 72) {
        const uint8_t mods = RandomModifiers();
        const uint8_t scan = kExtended[Below(sizeof kExtended)];
        if (mods) s.Shift(mods).After(1);
        s.Ext(scan);
        if (mods) s.After(1).Shift(0);
        Note(ModifierText(mods) + "extended key " + std::to_string(scan));
    } else if (r < 86) {
        const bool number = Chance(60);
        const std::string text = number ? kNumbers[Below(sizeof kNumbers / sizeof *kNumbers)]
                                        : kWords[Below(sizeof kWords / sizeof *kWords)];
        const int erase = Chance(50) ? Between(1, 14) : 0;
        for (int i = 0; i < erase; ++i) s.Key(8).After(10);
        Type(s, text);
        const bool enter = Chance(60);
        if (enter) s.Key(13);
        Note(std::to_string(erase) + " backspaces, typed \"" + text + "\"" + (enter ? ", Enter" : ""));
    } else {
        static const char kChars[] = "abcdefghijklmnopqrstuvwxyzQWERTY0123456789+-. ,*?\\/:_";
        uint8_t ch;
        const int k = int(Below(10));
        if (k < 6) ch = uint8_t(kChars[Below(sizeof kChars - 1)]);
        else if (k < 8) ch = uint8_t(1 + Below(26));  // Ctrl and a letter
        else if (k < 9) ch = 8;
        else ch = Chance(50) ? 9 : uint8_t(128 + Below(128));
        const bool ctrl = ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 13;
        if (ctrl) s.Shift(pc::kShiftCtrl).After(1);
        s.Key(ch);
        if (ctrl) s.After(1).Shift(0);
        Note("key " + KeyText(ch));
    }
}

// The questions whether to quit or to throw the animation away are mostly
// answered No, so that a run gets deep into long sessions (many frames,
// faces and edits) as well as through the start and end of the program.
bool QuitQuestion() {
    if (TopTitle() != "Request" || ShownDialogs().empty()) return false;
    const std::string& text = ShownDialogs().back().text;
    return text.find("quit") != std::string::npos || text.find("changes") != std::string::npos;
}

// ---------------------------------------------------------------------
// Guided gestures: what a user heading for the limits or the palette
// editor would do in the window on top. Plain random input reaches these
// rarely: a frame limit of 500 takes hundreds of ADDs, and the palette
// editor lies four windows deep (EDIT, VIEW, a face, "Change").

std::vector<Control*> ControlsWhere(bool (*wanted)(const Control*)) {
    std::vector<Control*> found;
    if (Window* w = Top())
        for (Control* c = w->firstControl; c != nullptr; c = c->next)
            if (c->enabled && wanted(c)) found.push_back(c);
    return found;
}

int16_t InsideX(const Control* c) { return ClampX(Top()->x + c->x + int(Below(uint64_t(std::max<int>(c->width, 1))))); }
int16_t InsideY(const Control* c) { return ClampY(Top()->y + c->y + int(Below(uint64_t(std::max<int>(c->height, 1))))); }

void GuidedKey(int64_t gap, char key, const std::string& what) {
    pc::Input().At(NowMs() + gap).Key(uint8_t(key));
    Note("guided: hot key '" + std::string(1, key) + "' (" + what + ")");
}

// A click on the first enabled control with the caption; false when there
// is none.
bool GuidedClick(int64_t gap, const std::string& caption) {
    for (Control* c : ControlsWhere([](const Control* c) { return c->kind == Button || c->kind == ToggleButton; })) {
        if (c->caption != caption) continue;
        const int16_t x = InsideX(c), y = InsideY(c);
        pc::Input().At(NowMs() + gap).Click(x, y);
        Note("guided: click " + At(x, y) + " on \"" + caption + "\"");
        return true;
    }
    return false;
}

// A row of an object list that names a face: a child's line (its third
// character a space) without the objects' suffix.
bool IsFaceRow(const Control* c) {
    const std::string& t = c->caption;
    return c->kind == ListItem && t.size() > 3 && t[2] == ' ' &&
           (t.size() < 5 || t.compare(t.size() - 5, 5, "(OBJ)") != 0);
}
bool IsObjectRow(const Control* c) { return c->kind == ListItem && !c->caption.empty() && !IsFaceRow(c); }

// Where the main window's share goes; with memory made short, mostly to
// the command that needs it.
bool GuideMainWindow(int64_t gap) {
    const int r = int(Below(100));
    if (g->options.program == Program::Kinora) {
        const Squeeze squeeze = g->start.squeeze;
        const int add = squeeze == Squeeze::Add ? 70 : 40, play = squeeze == Squeeze::Playback ? 40 : 20;
        if (r < add) GuidedKey(gap, 'a', "ADD");
        else if (r < add + play) GuidedKey(gap, 'p', "PLAY");
        else if (r < 85 && squeeze != Squeeze::Add) GuidedKey(gap, 'e', "EDIT");
        else GuidedKey(gap, 'd', "DELETE");
    } else {
        if (g->start.squeeze == Squeeze::Playback && r < 50) GuidedKey(gap, 's', "SHOW");
        else if (r < 30) GuidedKey(gap, 'o', "ADD OBJECT");
        else if (r < 60) GuidedKey(gap, 'f', "ADD FACE");
        else if (r < 85) GuidedKey(gap, 'e', "EDIT");
        else if (r < 93) GuidedKey(gap, 's', "SHOW");
        else GuidedKey(gap, 'd', "DELETE");
    }
    return true;
}

// A face of the list picked (a click on its row, then Enter); without one
// in the listing, a double press on an object's row walks into it.
bool GuidePickList(int64_t gap) {
    std::vector<Control*> rows = ControlsWhere(IsFaceRow);
    if (!rows.empty()) {
        const Control* row = rows[Below(rows.size())];
        const int16_t x = InsideX(row), y = InsideY(row);
        pc::Input().At(NowMs() + gap).Click(x, y).After(150).Key(13);
        Note("guided: pick the face \"" + row->caption + "\", Enter");
        return true;
    }
    rows = ControlsWhere(IsObjectRow);
    if (rows.empty()) return false;
    const Control* row = rows[Below(rows.size())];
    const int16_t x = InsideX(row), y = InsideY(row);
    pc::Input().At(NowMs() + gap).Click(x, y).After(Between(30, 300)).Click(x, y);
    Note("guided: double press on \"" + row->caption + "\"");
    return true;
}

// A slider of the palette editor moved: a press beside its thumb, or a
// drag along it.
bool GuideSliders(int64_t gap) {
    const std::vector<Control*> bars = ControlsWhere([](const Control* c) { return c->kind == ScrollBar; });
    if (bars.empty()) return false;
    const Control* bar = bars[Below(bars.size())];
    const int16_t x = InsideX(bar), y = InsideY(bar);
    pc::Script& s = pc::Input().At(NowMs() + gap);
    if (Chance(50)) {
        s.Click(x, y);
        Note("guided: press on a slider at " + At(x, y));
    } else {
        const int16_t to = InsideX(bar);
        s.Move(x, y).After(1).Press(0).After(Between(20, 200)).Move(to, y).After(Between(20, 200)).Release(0);
        Note("guided: drag a slider " + At(x, y) + " to " + At(to, y));
    }
    return true;
}

// A guided gesture for the window on top, made with a chance that depends
// on the window; false when none was made.
bool Guide(int64_t gap) {
    Window* w = Top();
    if (w == nullptr || g->phase != Phase::Random) return false;
    const std::string title = TopTitle();
    if (w == ProgramWindow()) return Chance(g->squeezed ? 60 : 30) && GuideMainWindow(gap);
    // With a few tens of kilobytes left, the way to the palette editor
    // ends the program for want of memory for its windows.
    if (pc::MemAvail() < kRoomForDialogs) return false;
    if (w == EditWindow) return Chance(15) && GuidedClick(gap, "VIEW");
    if (title == "Select one...") return Chance(40) && GuidePickList(gap);
    if (title == "View Face") return Chance(25) && GuidedClick(gap, "Change");
    if (title == "Change palette") return Chance(20) && GuideSliders(gap);
    return false;
}

void RandomGesture() {
    // Mostly quick succession; now and then a pause long enough for timers,
    // repeats and the end of a double-press interval.
    const int64_t gap = Chance(90) ? Between(5, 300) : Between(300, 3000);
    if (g->phase == Phase::Random && QuitQuestion() && Chance(90)) {
        pc::Input().At(NowMs() + gap).Key(Chance(50) ? 'n' : 27);
        Note("answer No to quitting or discarding");
    } else if (!Guide(gap)) {
        if (Chance(55)) MouseGesture(gap);
        else KeyGesture(gap);
    }
    ++g->result.events;
    ++g->result.windows[TopTitle()];
    g->checkDue = true;
}

// ---------------------------------------------------------------------
// Loading the sample and quitting.

void Check();

// Nothing to do yet: a move onto the same spot a moment later keeps the
// machine going.
void Nudge() { pc::Input().At(NowMs() + 50).Move(MouseX, MouseY); }

void StartRandom() {
    g->phase = Phase::Random;
    Check();
    RandomGesture();
}

void LoadStep() {
    const std::string& file = g->start.file;
    if (NowMs() - g->loadStartMs > 60000) Fail("the file " + file + " did not load through the disk menu");
    Window* top = Top();
    const std::string title = TopTitle();
    if (title == "Request" || title == "Information")
        Fail("loading the file " + file + " showed the message \"" +
             (ShownDialogs().empty() ? std::string() : ShownDialogs().back().text) + "\"");
    switch (g->loadStep) {
    case 0:
        if (top != nullptr && top == ProgramWindow() && file.empty()) {
            Note("nothing to load");
            StartRandom();
            return;
        }
        if (top != nullptr && top == ProgramWindow()) {
            pc::Input().At(NowMs() + 100).Click(kDiskX, kDiskY);
            Note("load: click DISK");
            ++g->loadStep;
            return;
        }
        break;
    case 1:
        if (title == "Disk operation") {
            pc::Input().At(NowMs() + 100).Key('l');
            Note("load: LOAD ANIM");
            ++g->loadStep;
            return;
        }
        break;
    case 2:
        if (title == "Pick an anim-file") {
            pc::Script& s = pc::Input().At(NowMs() + 100);
            for (int i = 0; i < 14; ++i) s.Key(8).After(10);
            Type(s, file);
            s.Key(13);
            Note("load: typed " + file);
            ++g->loadStep;
            return;
        }
        break;
    default:
        if (top != nullptr && top == ProgramWindow() && AnimLoaded) {
            Note("load: " + file + " loaded");
            if (g->start.squeeze != Squeeze::None) {
                const uint32_t free = SqueezedFreeMemory(g->start.squeeze);
                pc::SetHeapBudget(pc::HeapUsed() + free);
                g->squeezed = true;
                PauseLeakCheck();
                Note("memory left: " + std::to_string(free) + " bytes");
            }
            StartRandom();
            return;
        }
        break;
    }
    Nudge();
}

void QuitStep() {
    if (++g->windDown > kWindDownLimit) Fail("the program could not be made to quit");
    Window* top = Top();
    const std::string title = TopTitle();
    if (g->windDown % 7 == 0) {
        RandomGesture();
        return;
    }
    pc::Script& s = pc::Input().At(NowMs() + 100);
    if (top != nullptr && top == ProgramWindow()) {
        s.Key('q');
        Note("quit: QUIT");
    } else if (top != nullptr && top == EditWindow) {
        s.Key('r');
        Note("quit: RETURN from the editor");
    } else if (title == "Request") {
        s.Key(13);
        Note("quit: Enter");
    } else {
        s.Key(27);
        Note("quit: Esc");
    }
}

// ---------------------------------------------------------------------
// The observer.

void Check() {
    ++g->result.checks;
    std::string broken = CheckDocument();
    if (broken.empty()) broken = CheckHeap();
    if (broken.empty() && g->options.program == Program::Plexa && Top() == plexa::MainWindow)
        broken = CheckObjectTree();
    if (!broken.empty()) Fail("check failed: " + broken);
    if (AnimLoaded) {
        RunResult& r = g->result;
        r.mostFrames = std::max<int>(r.mostFrames, Header.FrameCount);
        r.mostFaces = std::max<int>(r.mostFaces, Header.FaceCount);
        r.mostPoints = std::max<int>(r.mostPoints, Header.CoordCount);
    }
    ClearShownDialogs();  // the record would only grow
}

void OnWait(bool idle) {
    g->waits.fetch_add(1, std::memory_order_relaxed);
    const int64_t now = NowMs();
    if (pc::KeysWaiting() > 0) {
        if (g->keysSinceMs < 0) g->keysSinceMs = now;
        else if (now - g->keysSinceMs > kHangMs)
            Fail("hang: keys unread for " + std::to_string(now - g->keysSinceMs) + " ms");
    } else {
        g->keysSinceMs = -1;
    }
    Window* top = Top();
    const bool atLoop = idle && top != nullptr && (top == ProgramWindow() || top == EditWindow);
    if (atLoop) g->lastLoopMs = now;
    else if (now - g->lastLoopMs > kStuckMs)
        Fail("hang: no wait in the main loop or the editor for " + std::to_string(now - g->lastLoopMs) + " ms");
    // Input is made where the program waits for it; a wait for the display
    // or a poll in between comes first in every event loop. A program busy
    // on its own (a playback, a drag that polls) gets input after a while.
    if (idle) g->lastIdleMs = now;
    else if (now - g->lastIdleMs < 500) return;
    if (pc::PendingInput() > 0) return;
    if (atLoop && g->checkDue && pc::KeysWaiting() == 0) {
        g->checkDue = false;
        Check();
    }
    switch (g->phase) {
    case Phase::Load: LoadStep(); break;
    case Phase::Random:
        if (g->result.events < g->options.events && g->result.events - g->sessionFirstEvent < g->sessionEvents) {
            RandomGesture();
        } else {
            g->phase = Phase::Quit;
            QuitStep();
        }
        break;
    case Phase::Quit: QuitStep(); break;
    }
}

// ---------------------------------------------------------------------
// Reports from a crash or a spinning program.

void PrintReport(const std::string& what) {
    if (g == nullptr) return;
    std::string text;
    {
        // The history as it stands; the lock may be held by the thread
        // that crashed, so it is not waited for.
        std::unique_lock<std::mutex> lock(g->historyLock, std::try_to_lock);
        text = std::string("\nmonkey: ") + ProgramName(g->options.program) + ", seed " +
               std::to_string(g->options.seed) + ": " + what + " after " + std::to_string(g->result.events) +
               " inputs\n  " + Replay() + "\n  last inputs:\n";
        if (lock.owns_lock())
            for (const std::string& line : g->history) text += "    " + line + "\n";
    }
    ssize_t ignored = write(2, text.data(), text.size());
    (void)ignored;
}

#ifdef MONKEY_SANITIZED
void OnSanitizerDeath() { PrintReport("a sanitizer stopped the run"); }
#endif

void OnSignal(int sig) {
    PrintReport(std::string("signal ") + std::to_string(sig));
    signal(sig, SIG_DFL);
    raise(sig);
}

class Watchdog {
public:
    Watchdog() : thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(lock_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void Watch() {
        long seen = -1;
        int still = 0;
        std::unique_lock<std::mutex> lock(lock_);
        while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
            const long now = g->waits.load(std::memory_order_relaxed);
            still = now == seen ? still + 1 : 0;
            seen = now;
            if (still >= kWallHangSeconds) {
                PrintReport("hang: no wait of the program for " + std::to_string(kWallHangSeconds) + " s");
                _exit(3);
            }
        }
    }
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// A directory of its own for drive C:, with copies of the samples at its
// root and in a subdirectory. (The file chooser takes a directory whose
// search for names without an extension finds nothing, as a root holding
// only files would, for one that does not exist; a drive has directories.)
std::string MakeDrive(const std::string& samplesDir) {
    char name[] = "/tmp/monkeyXXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    const std::filesystem::path root(name);
    std::filesystem::create_directory(root / "WORK");
    for (const auto& entry : std::filesystem::directory_iterator(samplesDir)) {
        if (entry.path().extension() != ".ANI") continue;
        std::filesystem::copy_file(entry.path(), root / entry.path().filename());
        std::filesystem::copy_file(entry.path(), root / "WORK" / entry.path().filename());
    }
    return name;
}

// The files the programs start from, as they were before any run: random
// input saves over files on drive C:, and a start is from the file it names.
struct StartFiles {
    std::filesystem::path kept;  // host directory outside drive C:
    std::filesystem::path drive;

    StartFiles(const std::string& driveDir, const std::vector<Start>& starts) : drive(driveDir) {
        char name[] = "/tmp/monkeystartsXXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("cannot make a temporary directory");
        kept = name;
        for (const Start& start : starts)
            if (!start.file.empty())
                std::filesystem::copy_file(drive / start.file, kept / start.file,
                                           std::filesystem::copy_options::overwrite_existing);
    }
    ~StartFiles() {
        std::error_code ec;
        std::filesystem::remove_all(kept, ec);
    }
    void Restore(const Start& start) const {
        if (start.file.empty()) return;
        std::filesystem::copy_file(kept / start.file, drive / start.file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

// The refusals shown in message boxes, by their text.
struct RefusalText {
    const char* text;
    const char* kind;
};
const RefusalText kRefusalTexts[] = {
    {"ERROR:\nCannot handle more frames", kRefusedMostFrames},
    {"ERROR: Low on memory...\nPlease save animation and close program!", kRefusedAddMemory},
    {"ERROR:\nToo many faces or coords!", kRefusedMostEntries},
    {"MEMORY ERROR\nNot enough memory!", kRefusedLoadMemory},
};

void CountRefusal(Window*) {
    if (ShownDialogs().empty()) return;
    const std::string& text = ShownDialogs().back().text;
    for (const RefusalText& r : kRefusalTexts)
        if (text == r.text) ++g->result.refusals[r.kind];
}

// The refusals each program can reach, counted from zero so that those
// never reached show too.
std::vector<const char*> RefusalsOf(Program program) {
    if (program == Program::Plexa) return {kRefusedMostEntries, kRefusedPlayMemory, kRefusedLoadMemory,
                                           kRefusedWindowMemory};
    return {kRefusedMostFrames, kRefusedAddMemory, kRefusedPlayMemory, kRefusedLoadMemory, kRefusedWindowMemory};
}

// A new machine with the modules at their start-up, listening for the
// refusals shown.
void StartMachine() {
    StartFresh(g->machine);
    OnDialogShown() = CountRefusal;
}

// With memory made short on purpose, a window may find no room for the
// background it covers; the program then ends as it must, with exit code
// 1 and this line on the text screen.
bool EndedForWantOfWindowMemory(int code) {
    const std::string line = "Error: Memory exhaustion...\n";
    const std::string& text = pc::TextOutput();
    return g->squeezed && code == 1 && text.size() >= line.size() &&
           text.compare(text.size() - line.size(), line.size(), line) == 0;
}

// One program run from the current start; false when it ended for want of
// memory for a window.
bool RunProgram() {
    pc::SetWaitObserver(OnWait);
    int code = -1;
    try {
        code = g->options.program == Program::Plexa ? plexa::PlexaMain() : KinoraMain();
    } catch (const pc::ProgramExit& e) {
        if (EndedForWantOfWindowMemory(e.code)) {
            pc::SetWaitObserver(nullptr);
            return false;
        }
        Fail("the program ended with exit code " + std::to_string(e.code) + "; its text screen: " +
             pc::TextOutput().substr(pc::TextOutput().size() > 300 ? pc::TextOutput().size() - 300 : 0));
    } catch (const pc::ScriptExhausted& e) {
        Fail(std::string("the program waited without input: ") + e.what());
    }
    pc::SetWaitObserver(nullptr);
    if (code != 0) Fail("the program returned " + std::to_string(code));
    if (pc::HeapUsed() != 0 || pc::HeapBlocks() != 0)
        Fail("leak at exit: " + std::to_string(pc::HeapBlocks()) + " blocks of " + std::to_string(pc::HeapUsed()) +
             " bytes still allocated");
    return true;
}

}  // namespace

const char* ProgramName(Program program) { return program == Program::Plexa ? "plexa" : "kinora"; }

RunResult Run(const RunOptions& options) {
    State state;
    state.options = options;
    state.rng.seed(options.seed);
    g = &state;
    const auto wallStart = std::chrono::steady_clock::now();
    const std::string drive = MakeDrive(options.samplesDir);
#ifdef MONKEY_SANITIZED
    __sanitizer_set_death_callback(OnSanitizerDeath);
#endif
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, OnSignal);

    state.machine.dosRoot = drive;
    if (options.heapBudget != 0) state.machine.heapBudget = options.heapBudget;
    StartMachine();
    for (const char* kind : RefusalsOf(options.program)) state.result.refusals[kind] = 0;
    {
        Watchdog watchdog;
        const std::vector<Start> starts = StartsFor(options.program);
        const long share = (options.events + long(starts.size()) - 1) / long(starts.size());
        state.sessionEvents = std::clamp(share, 1L, kMostSessionEvents);
        try {
            // Written with the room they need, whatever the heap the run
            // gives the programs.
            pc::SetHeapBudget(pc::kDefaultHeapBudget);
            if (!WriteLimitAnimations(options.program)) Fail("the animations at the limits could not be written");
            pc::SetHeapBudget(state.machine.heapBudget);
            const StartFiles startFiles(drive, starts);
            while (true) {
                state.start = starts[(options.seed + uint64_t(state.result.sessions)) % starts.size()];
                state.phase = Phase::Load;
                state.loadStep = 0;
                state.loadStartMs = state.lastLoopMs = state.lastIdleMs = NowMs();
                state.windDown = 0;
                state.sessionFirstEvent = state.result.events;
                state.squeezed = false;
                ++state.result.sessions;
                ++state.result.starts[StartName(state.start)];
                startFiles.Restore(state.start);
                // Input still on its way when the last run quit is typed
                // into the shell, not into the next run.
                pc::AdvanceMs(5000);
                while (pc::KeyAvailable()) pc::ReadKey();
                Note("start " + std::string(ProgramName(options.program)) + " with " + StartName(state.start));
                const bool quit = RunProgram();
                ResumeLeakCheck();
                state.result.refusals[kRefusedPlayMemory] += PlaybackMemoryRefusals;
                if (quit) {
                    Note("the program quit");
                    pc::SetHeapBudget(state.machine.heapBudget);
                } else {
                    Note("the program ended: no memory for a window's background");
                    ++state.result.refusals[kRefusedWindowMemory];
                    // What it held when it ended goes back with its machine.
                    state.result.virtualMs += NowMs();
                    StartMachine();
                }
                if (state.result.events >= options.events) break;
            }
            state.result.ok = true;
        } catch (const Failure& f) {
            state.result.failure = Report(f.what());
        } catch (const std::exception& e) {
            state.result.failure = Report(std::string("exception: ") + e.what());
        }
        pc::SetWaitObserver(nullptr);
        ResumeLeakCheck();
    }
    state.result.virtualMs += NowMs();
    state.result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // What the program held (after a failure: where it stopped) goes back.
    EndFresh();
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, SIG_DFL);
#ifdef MONKEY_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
    std::error_code ec;
    std::filesystem::remove_all(drive, ec);
    RunResult result = state.result;
    g = nullptr;
    return result;
}

}  // namespace monkey
