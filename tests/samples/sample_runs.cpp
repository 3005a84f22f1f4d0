// The scripts of the sample runs. Positions are those of the programs'
// windows (main window and editor window at (2, 1)) and of the unzoomed
// editor view, where point (X, Y) is drawn at screen pixel (2X + 320,
// 2Y + 217); a drag of 2 pixels moves a point one unit. Dialogs get their
// input when they appear, from scripts queued by their title; everything
// else is timed input from the start of the run.
#include "samples/sample_runs.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

#include "animator/animator_shell.h"
#include "builder/builder_shell.h"
#include "dialogs/list_box.h"
#include "dialogs/object_lists.h"
#include "dialogs/property_dialogs.h"
#include "document/anim_format.h"
#include "document/anim_model.h"
#include "gui/control_names.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/dialog_script.h"
#include "support/fresh_start.h"
#include "support/paths.h"

namespace samples {
namespace {

using dlgscript::Act;
using dlgscript::BoxOf;
using dlgscript::Double;
using dlgscript::Enter;
using dlgscript::Key;
using dlgscript::Row;
using dlgscript::Script;
using dlgscript::Steps;

// ---------------------------------------------------------------------
// Dialog answers: queued per title, taken in order as the dialogs appear.
// A dialog with nothing queued is left to the timed input.

std::map<std::string, std::deque<Script>>& Queued() {
    static std::map<std::string, std::deque<Script>> queued;
    return queued;
}

void Answer(const std::string& title, Script script) { Queued()[title].push_back(std::move(script)); }

void TakeQueued(Window* w) {
    auto& queue = Queued()[w->title];
    if (queue.empty()) return;
    Script script = queue.front();
    queue.pop_front();
    script(w);
}

size_t Unanswered() {
    size_t n = 0;
    for (auto& [title, queue] : Queued()) n += queue.size();
    return n;
}

// A key that answers a message box.
Script Press(uint8_t key) {
    return [key](Window*) { FromNow(100).Key(key); };
}

// The editor-colour list of the face dialog: scrolled with its arrows
// until the name is shown, then picked with a double press.
Script PickFromPopup(const std::string& name) {
    return [name](Window* popup) {
        ListBox* box = BoxOf(popup);
        int index = 0;
        for (TextItem* item = box->items; item != nullptr && item->text != name; item = item->next) ++index;
        pc::Script& s = FromNow(100);
        int first = box->first;
        while (index < first) {
            ClickControl(s, popup, box->upArrow, 5, 5);
            s.After(200);
            --first;
        }
        while (index >= first + box->visible) {
            ClickControl(s, popup, box->downArrow, 5, 5);
            s.After(200);
            ++first;
        }
        Control* row = box->rows[index - first];
        ClickControl(s, popup, row, 20, 5);
        s.After(100);
        ClickControl(s, popup, row, 20, 5);
    };
}

// The face dialog: playback colour, depth and editor colour, then OK.
Script FaceLook(int colour, int z, const std::string& editorColour) {
    return [colour, z, editorColour](Window* w) {
        pc::Script& s = FromNow(100);
        auto replace = [&](Control* field, const std::string& text) {
            ClickControl(s, w, field, field->width - 5, 5);
            for (int i = 0; i < 5; ++i) s.After(10).Key(8);
            s.After(10).Text(text).After(10).Key(13).After(300);
        };
        replace(NamedControl(w, FaceControl::Color), std::to_string(colour));
        replace(NamedControl(w, FaceControl::Z), std::to_string(z));
        Answer("", PickFromPopup(editorColour));
        ClickControl(s, w, NamedControl(w, FaceControl::Drop), 6, 5);
        s.After(4000);
        ClickControl(s, w, NamedControl(w, FaceControl::Ok), 6, 5);
    };
}

// ---------------------------------------------------------------------
// Timed input.

struct Point {
    int x, y;
};

int16_t ScreenX(int x) { return int16_t(2 * x + 320); }
int16_t ScreenY(int y) { return int16_t(2 * y + 217); }

// The main windows' DISK button and the editor's VIEW button lie at the
// same place; the editor's scale toggles "X" and "Y" have no hot key.
constexpr int16_t kDiskX = 2 + 15 + 8, kDiskY = 1 + 24 + 6;
constexpr int16_t kScaleXx = 2 + 321 + 8, kScaleYx = 2 + 347 + 8, kToolRowY = 1 + 57 + 6;

class Session {
public:
    // Input from `ms` after the machine's start.
    explicit Session(int64_t ms = 500) : t_(ms) {}

    pc::Script& Now() { return pc::Input().At(t_); }
    void Wait(int64_t ms) { t_ += ms; }
    void Keys(uint8_t ch, int64_t gap = 400) {
        Now().Key(ch);
        t_ += gap;
    }
    void ExtKey(uint8_t scan, int64_t gap = 400) {
        Now().Ext(scan);
        t_ += gap;
    }
    void Click(int x, int y, int64_t gap = 400) {
        Now().Click(int16_t(x), int16_t(y));
        t_ += gap;
    }

    // Editor: drags the point under `from` to `to` ("_Edit" tool).
    void DragPoint(Point from, Point to) { DragScreen(ScreenX(from.x), ScreenY(from.y), ScreenX(to.x), ScreenY(to.y)); }
    // Editor: a press, the pointer moved, a click: one tool's drag.
    void DragScreen(int x0, int y0, int x1, int y1) {
        Click(x0, y0, 150);
        Now().Move(int16_t(x1), int16_t(y1));
        t_ += 150;
        Click(x1, y1, 400);
    }
    // Editor: the face owning the point at p toggled in the selection.
    void ShiftClick(Point p) {
        Now().Shift(pc::kShiftLeft);
        t_ += 50;
        Click(ScreenX(p.x), ScreenY(p.y), 50);
        Now().Shift(0);
        t_ += 350;
    }
    // Editor: a scale drag pressed at (x, y): the pointer moves by `sum`
    // pixels, right and then down (the factor is |1 - sum / 400|), within
    // the screen and the view.
    void ScaleDrag(int x, int y, int sum) {
        const int across = sum > 0 ? std::min(sum, 639 - x) : sum;
        DragScreen(x, y, x + across, y + (sum - across));
    }
    // A command whose dialogs answer themselves: time enough for them.
    void Command(uint8_t key, int64_t slot) { Keys(key, slot); }
    void CommandClick(int x, int y, int64_t slot) { Click(x, y, slot); }

private:
    int64_t t_;
};

// ---------------------------------------------------------------------
// plexa.

// Regular polygon of a new face (radius 40, first point straight up,
// clockwise), as plexa makes it.
std::vector<Point> NewFacePoints(int n) {
    std::vector<Point> points;
    double angle = 0;
    for (int k = 0; k < n; ++k) {
        points.push_back({int(std::lround(40 * std::sin(angle))), int(std::lround(-40 * std::cos(angle)))});
        angle += 2 * std::numbers::pi / n;
    }
    return points;
}

// A face as plexa is asked to make it: under the root (object row 0) or
// under the root's child object in the given row; then in the editor its
// points are dragged to `to` (when given) or the transforms run; then its
// look is set in the face dialog, reached through VIEW by the rows.
struct FacePlan {
    std::string name;
    int points;
    int objectRow;  // 0: under the root; else the row of the object in the root's listing
    std::vector<Point> to;
    std::function<void(Session&)> transforms;
    int colour, z;
    std::string editorColour;
    std::vector<int> viewRows;  // double presses in "Select one..." from the root's listing
};

struct ShapePlan {
    std::string title;
    std::vector<std::string> objects;  // under the root, added in this order
    std::vector<FacePlan> faces;
    std::string file;  // saved as
};

void NewAnimation(Session& s, const std::string& title) {
    Answer("Disk operation", Steps({Key('n')}));
    Answer("Enter text", Enter(title));
    s.CommandClick(kDiskX, kDiskY, 5000);
}

void SaveBuilt(Session& s, const std::string& name) {
    // "_SAVE ANIM" keeps the menu open: Esc closes it once the name is in.
    Answer("Disk operation", [](Window*) { FromNow(100).Key('s').After(2500).Key(27); });
    Answer("Save file as", Enter(name));
    s.CommandClick(kDiskX, kDiskY, 5000);
}

void Quit(Session& s) {
    Answer("Request", Press(13));
    s.Keys(27, 2000);
}

void BuildShape(Session& s, const ShapePlan& plan) {
    NewAnimation(s, plan.title);
    for (const std::string& object : plan.objects) {
        Answer("Add object", Steps({Key('t'), Key(13)}));
        Answer("Enter text", Enter(object));
        s.Command('o', 5000);
    }
    for (const FacePlan& face : plan.faces) {
        std::vector<Act> pick = {Key('t')};
        if (face.objectRow > 0) pick.push_back(Row(face.objectRow));
        pick.push_back(Key(13));
        Answer("Add face", Steps(pick));
        Answer("Enter text", Enter(face.name));
        Answer("Enter number", Enter(std::to_string(face.points)));
        s.Command('f', 7000);

        // The editor opens with the new face's points selected.
        s.Keys(13, 800);
        const std::vector<Point> from = NewFacePoints(face.points);
        for (size_t k = 0; k < face.to.size(); ++k) {
            // A point already moved must not sit on one still to be moved.
            for (size_t j = k + 1; j < from.size(); ++j)
                if (face.to[k].x == from[j].x && face.to[k].y == from[j].y)
                    throw std::logic_error(face.name + ": a target covers a point still to be dragged");
            if (face.to[k].x != from[k].x || face.to[k].y != from[k].y) s.DragPoint(from[k], face.to[k]);
        }
        if (face.transforms) face.transforms(s);
        std::vector<Act> view = {Key('t')};
        for (int row : face.viewRows) view.push_back(Double(row));
        Answer("Select one...", Steps(view));
        Answer("View Face", FaceLook(face.colour, face.z, face.editorColour));
        s.CommandClick(kDiskX, kDiskY, 800 * int64_t(view.size()) + 9000);
        s.Keys('r', 800);
    }
    SaveBuilt(s, plan.file);
    Quit(s);
}

// Scales the selection about (0, 0) by f in the chosen directions (the
// pointer moved right by (1 - f) * 400 pixels), then moves it by (dx, dy).
std::function<void(Session&)> ScaleAndMove(double f, int toolX, int dx, int dy) {
    return [f, toolX, dx, dy](Session& s) {
        if (toolX == 0) {
            s.Keys('c');
        } else {
            s.Click(toolX, kToolRowY);
        }
        s.ScaleDrag(ScreenX(0), ScreenY(0), int(std::lround((1 - f) * 400)));
        if (dx != 0 || dy != 0) {
            s.Keys('m');
            s.DragScreen(ScreenX(0), ScreenY(0), ScreenX(dx), ScreenY(dy));
        }
        s.Keys('e');
    };
}

// A regular star: the 2n points of a new face, every second one pulled in
// to radius `inner`.
std::vector<Point> Star(int points, int inner) {
    std::vector<Point> to = NewFacePoints(points);
    for (int k = 1; k < points; k += 2) {
        const double angle = 2 * std::numbers::pi * k / points;
        to[size_t(k)] = {int(std::lround(inner * std::sin(angle))), int(std::lround(-inner * std::cos(angle)))};
    }
    return to;
}

// ---------------------------------------------------------------------
// kinora.

constexpr int16_t kRateX = 1 + 270 + 34 - 5, kStepsX = 1 + 380 + 42 - 5, kFieldY = 1 + 46 + 6;
constexpr uint8_t kScanHome = 71;

// kinora's disk menu takes timed keys; the file chooser answers itself.
void LoadInKinora(Session& s, const std::string& name) {
    Answer("Pick an anim-file", Enter(name + ".ANI"));
    s.Click(kDiskX, kDiskY, 600);
    s.Keys('l', 4000);
}

void SaveFromKinora(Session& s, const std::string& name) {
    Answer("Save file as", Enter(name));
    s.Click(kDiskX, kDiskY, 600);
    s.Keys('s', 4000);
    s.Keys(27, 800);
}

void TypeInField(Session& s, int x, int value) {
    s.Click(x, kFieldY, 300);
    for (int i = 0; i < 4; ++i) s.Keys(8, 40);
    for (char ch : std::to_string(value)) s.Keys(uint8_t(ch), 40);
    s.Keys(13, 400);
}

// Frames 2 to n as copies of frame 1: each added after frame 1, the
// question whether to morph answered No once there is a frame after it.
void AddCopiesOfFrameOne(Session& s, int frames) {
    s.ExtKey(kScanHome);
    for (int k = 2; k <= frames; ++k) {
        if (k > 2) Answer("Request", Press(27));
        s.Command('a', 1500);
    }
}

// Frame n current (from frame 1), its Steps set, the editor opened.
void EditFrameNumber(Session& s, int n, int steps) {
    s.ExtKey(kScanHome);
    for (int k = 1; k < n; ++k) s.Keys('+');
    TypeInField(s, kStepsX, steps);
    s.Keys(13, 800);
    s.Keys('n');
}

// Editor: turns the face owning `handle` about `pivot` by radians a
// ("Rotate _Z"; positive turns clockwise on the screen).
void Turn(Session& s, Point handle, Point pivot, double a) {
    s.Keys('n');
    s.ShiftClick(handle);
    s.Keys('z');
    s.DragScreen(ScreenX(pivot.x), ScreenY(pivot.y), ScreenX(pivot.x) + int(std::lround(a * 100)), ScreenY(pivot.y));
}

// Editor: the selected points moved by (dx, dy) units (at most 119 up or
// down: the pointer stays within the view's rows 92 to 348).
void Shift(Session& s, int dx, int dy) {
    s.Keys('m');
    const int y = dy >= 0 ? 110 : 330;
    s.DragScreen(320, y, 320 + 2 * dx, y + 2 * dy);
}

// Editor: the face owning `handle` scaled about `centre` across and down
// by the factors (1: unchanged).
void ScaleFace(Session& s, Point handle, Point centre, double fx, double fy) {
    s.Keys('n');
    s.ShiftClick(handle);
    if (fx != 1) {
        s.Click(kScaleXx, kToolRowY);
        s.ScaleDrag(ScreenX(centre.x), ScreenY(centre.y), int(std::lround((1 - fx) * 400)));
    }
    if (fy != 1) {
        s.Click(kScaleYx, kToolRowY);
        s.ScaleDrag(ScreenX(centre.x), ScreenY(centre.y), int(std::lround((1 - fy) * 400)));
    }
}

// ---------------------------------------------------------------------
// The samples.

// A house under a sun: the one-frame shape for plexa.
ShapePlan House() {
    ShapePlan plan{"HOUSE", {"HOUSE"}, {}, "SHAPE"};
    plan.faces = {
        {"WALL", 4, 1, {{-50, -10}, {50, -10}, {50, 60}, {-50, 60}}, nullptr, 6, 5, "BROWN", {1, 1}},
        {"ROOF", 3, 1, {{0, -55}, {62, -8}, {-62, -8}}, nullptr, 4, 4, "RED", {1, 2}},
        {"DOOR", 4, 1, {{-12, 25}, {12, 25}, {12, 60}, {-12, 60}}, nullptr, 8, 0, "DARKGRAY", {1, 3}},
        {"WINDOW", 4, 1, {{22, 5}, {40, 5}, {40, 22}, {22, 22}}, nullptr, 11, 0, "LIGHTBLUE", {1, 4}},
        {"SUN", 12, 0, {}, ScaleAndMove(0.4, 0, 110, -40), 14, 9, "YELLOW", {2}},
        {"GROUND", 4, 0, {{-160, 58}, {159, 58}, {159, 65}, {-160, 65}}, nullptr, 2, 9, "GREEN", {3}},
    };
    return plan;
}

// A figure standing: head, body, arms and legs (the far ones darker and
// further back), on the ground.
ShapePlan Walker() {
    ShapePlan plan{"WALK", {"FIGURE"}, {}, "WALKFIG"};
    plan.faces = {
        {"HEAD", 10, 1, {}, ScaleAndMove(0.225, 0, 0, -45), 12, 1, "LIGHTRED", {1, 1}},
        {"BODY", 4, 1, {{-6, -35}, {6, -35}, {5, 5}, {-5, 5}}, nullptr, 9, 2, "LIGHTBLUE", {1, 2}},
        {"ARM_FAR", 4, 1, {{-3, -32}, {1, -32}, {1, -4}, {-3, -4}}, nullptr, 1, 3, "BLUE", {1, 3}},
        {"ARM_NEAR", 4, 1, {{-1, -32}, {3, -32}, {3, -4}, {-1, -4}}, nullptr, 3, 0, "LIGHTGRAY", {1, 4}},
        {"LEG_FAR", 4, 1, {{-7, 3}, {-1, 3}, {-1, 55}, {-7, 55}}, nullptr, 8, 3, "DARKGRAY", {1, 5}},
        {"LEG_NEAR", 4, 1, {{1, 3}, {7, 3}, {7, 55}, {1, 55}}, nullptr, 7, 0, "WHITE", {1, 6}},
        {"GROUND", 4, 0, {{-160, 56}, {159, 56}, {159, 62}, {-160, 62}}, nullptr, 2, 9, "GREEN", {2}},
    };
    return plan;
}

// A ball above the floor with its shadow on it.
ShapePlan Ball() {
    ShapePlan plan{"BALL", {}, {}, "BALLFIG"};
    plan.faces = {
        {"FLOOR", 4, 0, {{-160, 60}, {159, 60}, {159, 65}, {-160, 65}}, nullptr, 6, 9, "BROWN", {1}},
        {"SHADOW", 12, 0, {}, ScaleAndMove(0.15, kScaleYx, 0, 60), 8, 8, "DARKGRAY", {2}},
        {"BALL", 16, 0, {}, ScaleAndMove(0.5, 0, 0, 0), 12, 0, "LIGHTRED", {3}},
    };
    return plan;
}

// A disc with a star on it.
ShapePlan Logo() {
    ShapePlan plan{"LOGO", {"LOGO"}, {}, "LOGOFIG"};
    plan.faces = {
        {"DISC", 16, 1, {}, ScaleAndMove(1.25, 0, 0, 0), 1, 2, "BLUE", {1, 1}},
        {"STAR", 10, 1, Star(10, 18), nullptr, 14, 0, "YELLOW", {1, 2}},
    };
    return plan;
}

// Four poses of a walk on the spot: the legs and arms swing about hip and
// shoulder, the figure dips a unit at each stride.
void AnimateWalk(Session& s) {
    LoadInKinora(s, "WALKFIG");
    TypeInField(s, kRateX, 30);
    AddCopiesOfFrameOne(s, 4);
    const Point hip{0, 3}, shoulder{0, -32};
    for (int frame = 1; frame <= 4; ++frame) {
        EditFrameNumber(s, frame, 6);
        if (frame == 1 || frame == 3) {
            const double swing = frame == 1 ? 1 : -1;
            Turn(s, {7, 55}, hip, -0.35 * swing);       // near leg forward (to the right)
            Turn(s, {-7, 55}, hip, 0.35 * swing);       // far leg back
            Turn(s, {3, -4}, shoulder, 0.3 * swing);    // near arm back
            Turn(s, {-3, -4}, shoulder, -0.3 * swing);  // far arm forward
            s.Keys('a');
            s.ShiftClick({-160, 62});  // all but the ground
            Shift(s, 0, 1);
        }
        s.Keys('r', 800);
    }
    SaveFromKinora(s, "WALK");
    Quit(s);
}

// Top, falling (stretched), impact (squashed, the shadow wide), rising.
void AnimateBall(Session& s) {
    LoadInKinora(s, "BALLFIG");
    TypeInField(s, kRateX, 35);
    AddCopiesOfFrameOne(s, 4);
    struct Pose {
        int y;
        double fx, fy, shadow;
        int steps;
    };
    const Pose poses[4] = {
        {-40, 1, 1, 0.45, 7}, {8, 0.85, 1.2, 0.75, 3}, {48, 1.4, 0.6, 1, 3}, {8, 0.85, 1.2, 0.75, 7}};
    for (int frame = 1; frame <= 4; ++frame) {
        const Pose& p = poses[frame - 1];
        EditFrameNumber(s, frame, p.steps);
        ScaleFace(s, {0, 60 - 6}, {0, 60}, p.shadow, 1);
        ScaleFace(s, {0, -20}, {0, 0}, p.fx, p.fy);
        Shift(s, 0, p.y);
        s.Keys('r', 800);
    }
    SaveFromKinora(s, "BALL");
    Quit(s);
}

// The logo turning about its vertical axis and back, in perspective.
void AnimateLogo(Session& s) {
    LoadInKinora(s, "LOGOFIG");
    TypeInField(s, kRateX, 35);
    AddCopiesOfFrameOne(s, 8);
    const double turn[8] = {0, 0.6, 1.2, 0.6, 0, -0.6, -1.2, -0.6};
    for (int frame = 1; frame <= 8; ++frame) {
        EditFrameNumber(s, frame, 4);
        if (turn[frame - 1] != 0) {
            s.Keys('a');
            s.Keys('y');
            s.DragScreen(ScreenX(0), ScreenY(0), ScreenX(0) + int(std::lround(turn[frame - 1] * 100)), ScreenY(0));
        }
        s.Keys('r', 800);
    }
    SaveFromKinora(s, "LOGO");
    Quit(s);
}

// One program run on a fresh machine in the directory; false when it did
// not end with every input and answer used.
bool RunProgram(const std::string& hostDir, const std::function<void(Session&)>& plan, bool plexa,
                std::string& reason) {
    StartFresh();
    Queued().clear();
    OnDialogShown() = TakeQueued;
    if (pc::DosChangeDir(HostToDos(hostDir)) != 0) {
        reason = "cannot change to " + hostDir;
        return false;
    }
    Session session;
    plan(session);
    int code = -1;
    try {
        code = plexa ? plexa::PlexaMain() : KinoraMain();
    } catch (const std::exception& e) {
        reason = std::string(plexa ? "plexa" : "kinora") + " stopped: " + e.what() + "; dialogs shown:";
        for (const ShownDialog& d : ShownDialogs()) reason += " [" + d.title + ": " + d.text + "]";
        pc::SaveScreenPng(hostDir + "/FAILED.PNG");
        OnDialogShown() = nullptr;
        return false;
    }
    OnDialogShown() = nullptr;
    pc::AdvanceMs(100);
    if (code != 0 || pc::PendingInput() != 0 || Unanswered() != 0) {
        reason = std::string(plexa ? "plexa" : "kinora") + " ended with code " + std::to_string(code) + ", " +
                 std::to_string(pc::PendingInput()) + " inputs and " + std::to_string(Unanswered()) +
                 " dialog answers unused";
        return false;
    }
    return true;
}

}  // namespace

const std::vector<std::string>& SampleNames() {
    static const std::vector<std::string> names = {"SHAPE.ANI", "WALK.ANI", "BALL.ANI", "LOGO.ANI"};
    return names;
}

bool MakeSamples(const std::string& hostDir, std::string& reason) {
    auto build = [](ShapePlan plan) { return [plan](Session& s) { BuildShape(s, plan); }; };
    return RunProgram(hostDir, build(House()), true, reason) && RunProgram(hostDir, build(Walker()), true, reason) &&
           RunProgram(hostDir, AnimateWalk, false, reason) && RunProgram(hostDir, build(Ball()), true, reason) &&
           RunProgram(hostDir, AnimateBall, false, reason) && RunProgram(hostDir, build(Logo()), true, reason) &&
           RunProgram(hostDir, AnimateLogo, false, reason);
}

}  // namespace samples
