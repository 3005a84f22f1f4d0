// The file chooser: its listing, drives, the two fields, double presses,
// the fallback to a parent directory and the remembered path.
#include "dialog_fixture.h"
#include "gui/control_names.h"

#include <algorithm>
#include <cstdio>

using namespace dlgtest;

namespace {

const std::string D = std::string("\x11") + "DIR\x10 ";  // directory entry prefix
const std::string F = "      ";                          // file entry prefix

struct ChooserParts {
    Control* dirField = nullptr;
    Control* fileField = nullptr;
    ListBox* entries = nullptr;
    ListBox* drives = nullptr;
};

ChooserParts PartsOf(Window* w) {
    ChooserParts p;
    for (Control* c = w->firstControl; c; c = c->next) {
        if (ControlName<ChooserControl>(c) == ChooserControl::Dir) p.dirField = c;
        if (ControlName<ChooserControl>(c) == ChooserControl::File) p.fileField = c;
        if (c->kind == ListItem && !p.entries) p.entries = static_cast<ListBox*>(c->userData);
        if (c->kind == ListItem && c->userData != p.entries) p.drives = static_cast<ListBox*>(c->userData);
    }
    return p;
}

std::vector<std::string> RowCaptions(const ListBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->visible; ++i)
        if (box->rows[i]->enabled) out.push_back(box->rows[i]->caption);
    return out;
}

// One action of the user in the chooser; actions come one second apart.
using Action = std::function<void(pc::Script&, Window*, const ChooserParts&)>;

Action DoublePress(int row) {
    return [row](pc::Script& s, Window* w, const ChooserParts& p) {
        ClickControl(s, w, p.entries->rows[row - 1], 20, 5);
        s.After(150);
        ClickControl(s, w, p.entries->rows[row - 1], 20, 5);
    };
}
Action PressRow(int row) {
    return [row](pc::Script& s, Window* w, const ChooserParts& p) {
        ClickControl(s, w, p.entries->rows[row - 1], 20, 5);
    };
}
Action Press(ChooserControl name) {
    return [name](pc::Script& s, Window* w, const ChooserParts&) { ClickControl(s, w, NamedControl(w, name), 20, 5); };
}
Action PressClose() {
    return [](pc::Script& s, Window* w, const ChooserParts&) { ClickControl(s, w, FindControl(w, CloseButtonId), 10, 5); };
}
// Typed at a human pace: every edit redraws the field after a retrace, and
// the keyboard buffer holds only 15 keys.
Action Keys(const std::string& text) {
    return [text](pc::Script& s, Window*, const ChooserParts&) {
        for (char ch : text) s.After(30).Key(static_cast<uint8_t>(ch));
    };
}
// A press at the right end of "_DIR:" starts editing it after its text.
Action EditDirField() {
    return [](pc::Script& s, Window* w, const ChooserParts& p) {
        ClickControl(s, w, p.dirField, p.dirField->width - 6, 5);
    };
}

// The one message of the chooser.
const ShownDialog kCannotFind{"Information", "Cannot find directory!", {"_Continue"}};

class ChooserTest : public DialogTest {
protected:
    // The messages shown since the chooser was asked for (the chooser itself
    // left out).
    static std::vector<ShownDialog> Messages() {
        std::vector<ShownDialog> out;
        for (const ShownDialog& d : ShownDialogs())
            if (d.title != "Pick an anim-file") out.push_back(d);
        return out;
    }

    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(pc::DosChangeDir(dir_.Dos()), 0);
        cwd_ = pc::DosGetCurrentDir(0);
    }

    // Runs ChooseFile, answering up to `answers` messages with Enter and
    // playing the actions once the chooser is shown.
    std::string Run(const std::vector<Action>& actions, int answers = 5) {
        messages_ = 0;
        opened_ = 0;
        ClearShownDialogs();
        OnDialogShown() = [this, &actions, answers](Window* w) {
            if (w->title == "Information") {
                ++messages_;
                if (messages_ <= answers) FromNow(100).Key(13);
                return;
            }
            ++opened_;
            window_ = *w;
            const ChooserParts parts = PartsOf(w);
            openDir_ = parts.dirField->text;
            openFile_ = parts.fileField->text;
            openEntries_ = Texts(parts.entries->items);
            openRows_ = RowCaptions(parts.entries);
            openDrives_ = RowCaptions(parts.drives);
            openDriveHighlight_ = parts.drives->highlight;
            if (onOpen_) onOpen_(w, parts);
            pc::Script& s = FromNow(1000);
            for (const Action& a : actions) {
                a(s, w, parts);
                s.After(1000);
            }
        };
        try {
            return ChooseFile("Pick an anim-file");
        } catch (const pc::ScriptExhausted& e) {
            ADD_FAILURE() << e.what();
            return "<script used up>";
        }
    }

    ScratchDir dir_{"dlg"};
    std::string cwd_;
    int messages_ = 0;
    int opened_ = 0;
    Window window_{};
    std::string openDir_, openFile_;
    std::vector<std::string> openEntries_, openRows_, openDrives_;
    int openDriveHighlight_ = -1;
    std::function<void(Window*, const ChooserParts&)> onOpen_;
};

TEST_F(ChooserTest, OpensInCurrentDirectoryAndRemembersThePath) {
    dir_.File("F1.TXT");
    dir_.Dir("SUB");
    const std::string here = cwd_ + "\\";
    onOpen_ = [](Window*, const ChooserParts&) {
        static bool saved = false;
        if (!saved) saved = pc::SaveScreenPng(OutputPath("file_chooser.png"));
    };
    struct Call {
        const char* name;
        std::vector<Action> actions;
        std::string fileAtOpen;
        std::string result;
        std::string lastPath;
    };
    const Call calls[] = {
        // "_FILE:" is being edited: typing goes there, Enter accepts.
        {"type a name, Enter", {Keys("A.ANI\r")}, "", here + "A.ANI", here + "A.ANI"},
        {"cancel button", {Press(ChooserControl::Cancel)}, "A.ANI", "", here + "A.ANI"},
        // Esc ending the editing of "_FILE:" accepts like OK.
        {"Esc while editing", {Keys("\x1b")}, "A.ANI", here + "A.ANI", here + "A.ANI"},
        // After a press in the list no field is edited: Enter does nothing,
        // Esc is the close button's hot key.
        {"list press, Enter, Esc", {PressRow(4), Keys("\r"), Keys("\x1b")}, "A.ANI", "", here + "A.ANI"},
        {"close button", {PressClose()}, "A.ANI", "", here + "A.ANI"},
        // The file name follows the highlighted entry; OK takes it.
        {"select a file, OK", {PressRow(4), Press(ChooserControl::Ok)}, "A.ANI", here + "F1.TXT", here + "F1.TXT"},
        {"select a directory, OK", {PressRow(3), Press(ChooserControl::Ok)}, "F1.TXT", here + "SUB", here + "SUB"},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        const std::string result = Run(c.actions);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(LastPath, c.lastPath);
        EXPECT_EQ(opened_, 1);
        EXPECT_EQ(messages_, 0);
        EXPECT_EQ(openDir_, here);
        EXPECT_EQ(openFile_, c.fileAtOpen);
        EXPECT_EQ(Gui->topWindow, nullptr);
        ExpectAllInputUsed();
    }
    // The window and its lists as opened the first time.
    EXPECT_EQ(window_.x, 40);
    EXPECT_EQ(window_.y, 40);
    EXPECT_EQ(window_.width, 275);
    EXPECT_EQ(window_.height, 210);
    EXPECT_EQ(window_.title, "Pick an anim-file");
    EXPECT_EQ(window_.flags & WinCloseButton, WinCloseButton);
    EXPECT_EQ(openEntries_, (std::vector<std::string>{D + ".", D + "..", D + "SUB", F + "F1.TXT"}));
    EXPECT_EQ(openRows_, openEntries_);
    EXPECT_EQ(openDrives_, std::vector<std::string>{" C:"});
    EXPECT_EQ(openDriveHighlight_, 0);
}

TEST_F(ChooserTest, ControlsOfTheChooser) {
    ChooserParts parts;
    std::vector<std::tuple<int16_t, ControlKind, int16_t, int16_t, int16_t, std::string>> seen;
    onOpen_ = [&](Window* w, const ChooserParts& p) {
        parts = p;
        for (Control* c = w->firstControl; c; c = c->next)
            if (c->id >= 1 && c->id <= 4) seen.emplace_back(c->id, c->kind, c->x, c->y, c->width, c->caption);
        EXPECT_EQ(p.entries->left, 10);
        EXPECT_EQ(p.entries->top, 31);
        EXPECT_EQ(p.entries->right, 158);
        EXPECT_EQ(p.entries->visible, 10);
        EXPECT_EQ(p.drives->left, 202);
        EXPECT_EQ(p.drives->right, 242);
        EXPECT_EQ(p.dirField->maxLength, 24);
        EXPECT_EQ(p.fileField->maxLength, 12);
    };
    Run({Keys("\x1b")});
    const decltype(seen) expected = {
        {1, Button, 8, 190, 80, " _OK "},
        {2, Button, 187, 190, 80, " _CANCEL "},
        {3, TextField, 48, 148, 24 * 8 + 18, "_DIR:"},
        {4, TextField, 56, 167, 12 * 8 + 18, "_FILE:"},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(ChooserTest, DescendsIntoSubdirectoriesAndBackUp) {
    dir_.File("F1.TXT");
    dir_.File("SUB/G.TXT");
    const std::string here = cwd_ + "\\";
    struct Case {
        const char* name;
        std::vector<Action> actions;
        std::string result;
    };
    const Case cases[] = {
        // Rows: ".", "..", "SUB", "F1.TXT"; in SUB: ".", "..", "G.TXT".
        {"into SUB, double press a file", {DoublePress(3), DoublePress(3)}, here + "SUB\\G.TXT"},
        // Entering a directory puts its first entry's name into "_FILE:".
        {"into SUB, OK", {DoublePress(3), Press(ChooserControl::Ok)}, here + "SUB\\."},
        {"into SUB and back, double press a file", {DoublePress(3), DoublePress(2), DoublePress(4)},
         here + "F1.TXT"},
        {"into SUB and back, OK", {DoublePress(3), DoublePress(2), Press(ChooserControl::Ok)}, here + "."},
        // A double press on the drive list is ignored.
        {"drive list double press, then Esc",
         {[](pc::Script& s, Window* w, const ChooserParts& p) {
              ClickControl(s, w, p.drives->rows[0], 10, 5);
              s.After(150);
              ClickControl(s, w, p.drives->rows[0], 10, 5);
          },
          Keys("\x1b")},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastPath.clear();
        EXPECT_EQ(Run(c.actions), c.result);
        EXPECT_EQ(messages_, 0);
        ExpectAllInputUsed();
    }
}

TEST_F(ChooserTest, MissingDirectoryFallsBackToItsParent) {
    dir_.File("F1.TXT");
    const std::string here = cwd_ + "\\";
    struct Case {
        const char* name;
        std::vector<Action> actions;
        int messages;
    };
    const Case cases[] = {
        // "...\NO\PE\" and "...\NO\" are missing, their parent exists.
        {"typed subdirectories", {EditDirField(), Keys("NO\\PE\\\r"), Keys("\r")}, 2},
        // A missing drive: "Q:\X\", "Q:\", then the current directory.
        {"typed drive",
         {EditDirField(), Keys(std::string(here.size(), '\b') + "Q:\\X\r"), Keys("\r")},
         2},
        {"existing directory", {EditDirField(), Keys("\r"), Keys("\r")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastPath.clear();
        EXPECT_EQ(Run(c.actions), here);
        EXPECT_EQ(Messages(), std::vector<ShownDialog>(size_t(c.messages), kCannotFind));
        ExpectAllInputUsed();
    }
}

// The field shows the first 24 characters of a deep directory, but the
// path still names the directory listed, whether a file is taken from the
// list or the fields; only a directory typed over it counts as typed.
TEST_F(ChooserTest, LongDirectoryIsCutInTheFieldButNotInThePath) {
    dir_.File("ABCDEFGH/X.TXT");
    ASSERT_EQ(pc::DosChangeDir(dir_.Dos() + "\\ABCDEFGH"), 0);
    const std::string here = pc::DosGetCurrentDir(0) + "\\";
    ASSERT_EQ(here.size(), 25u);
    // Rows: ".", "..", "X.TXT".
    EXPECT_EQ(Run({DoublePress(3)}), here + "X.TXT");
    ExpectAllInputUsed();
    LastPath.clear();
    EXPECT_EQ(Run({PressRow(3), Press(ChooserControl::Ok)}), here + "X.TXT");
    ExpectAllInputUsed();
    LastPath.clear();
    // Enter in "_FILE:" takes the path like " _OK ".
    EXPECT_EQ(Run({PressRow(3), Press(ChooserControl::File), Keys("\r")}), here + "X.TXT");
    ExpectAllInputUsed();
    LastPath.clear();
    // One character taken off the shown text: what is left is typed.
    EXPECT_EQ(Run({EditDirField(), Keys("\b"), Press(ChooserControl::Ok)}), here.substr(0, 23));
    ExpectAllInputUsed();
}

TEST_F(ChooserTest, ListingFollowsMaskAndMatchingRules) {
    dir_.File("A.ANI");
    dir_.File("B.TXT");
    dir_.File("README");
    dir_.File(".hidden");
    dir_.Dir("SUB");
    dir_.Dir("PIC.DIR");
    struct Case {
        std::string mask;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        // A plain file without extension is listed twice; a directory with
        // an extension not at all; hidden files never.
        {"*.*", {D + ".", D + "..", D + "README", D + "SUB", F + "A.ANI", F + "B.TXT", F + "README"}},
        {"*.ANI", {D + ".", D + "..", D + "README", D + "SUB", F + "A.ANI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        FileMask = c.mask;
        TextList list = nullptr;
        AppendText(list, "old entry");
        std::string dir = cwd_ + "\\";
        ReadDirectory(nullptr, list, dir);
        EXPECT_EQ(Texts(list), c.entries);
        EXPECT_EQ(dir, cwd_ + "\\");
        FreeTexts(list);
    }
    EXPECT_EQ(messages_, 0);
}

TEST_F(ChooserTest, ListsAtMost511Entries) {
    for (int i = 0; i < 520; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.TXT", i);
        dir_.File(name);
    }
    int16_t count = -1, total = -1;
    std::vector<std::string> entries;
    onOpen_ = [&](Window*, const ChooserParts& p) {
        count = CountTexts(p.entries->items);
        total = p.entries->scrollBar->total;
        entries = Texts(p.entries->items);
    };
    EXPECT_EQ(Run({Keys("\x1b")}), cwd_ + "\\");
    EXPECT_EQ(count, 511);
    EXPECT_EQ(total, 511);
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0], D + ".");
    EXPECT_EQ(entries[1], D + "..");
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end()), entries.end());
    EXPECT_EQ(messages_, 0);
}

TEST_F(ChooserTest, DrivesAreTheOnesThatCanBeMadeCurrent) {
    TextList drives = nullptr;
    ReadDrives(drives);
    EXPECT_EQ(Texts(drives), std::vector<std::string>{" C:"});
    EXPECT_EQ(pc::DosGetCurrentDir(0), cwd_);
    FreeTexts(drives);
}

// When not even the current directory can be searched (here: it was
// removed), the chooser says so once more and shows an empty listing
// instead of asking for ever.
TEST_F(ChooserTest, UnsearchableCurrentDirectoryEndsWithEmptyListing) {
    dir_.Dir("GONE");
    ASSERT_EQ(pc::DosChangeDir(dir_.Dos() + "\\GONE"), 0);
    const std::string gone = pc::DosGetCurrentDir(0) + "\\";
    std::filesystem::remove(dir_.Host() / "GONE");

    // Directly: "Q:\" fails, then the current directory: two messages.
    {
        TextList list = nullptr;
        AppendText(list, "old entry");
        std::string dir = "Q:\\";
        int shown = 0;
        OnDialogShown() = [&](Window*) {
            if (++shown <= 5) FromNow(100).Key(13);
        };
        try {
            ReadDirectory(nullptr, list, dir);
        } catch (const pc::ScriptExhausted& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(ShownDialogs(), std::vector<ShownDialog>(2, kCannotFind));
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(dir, gone);
        ExpectAllInputUsed();
    }

    // Through the chooser, opening on a remembered path of a missing drive:
    // "Q:\X\", "Q:\" and the current directory fail.
    LastPath = "Q:\\X\\A.ANI";
    bool emptyRows = false;
    onOpen_ = [&](Window*, const ChooserParts& p) {
        emptyRows = RowCaptions(p.entries).empty() && p.entries->scrollBar->total == 0;
    };
    const std::string result = Run({Keys("\r")});
    EXPECT_EQ(Messages(), std::vector<ShownDialog>(3, kCannotFind));
    EXPECT_EQ(opened_, 1);
    EXPECT_TRUE(openEntries_.empty());
    EXPECT_TRUE(emptyRows);
    EXPECT_EQ(openDir_, gone);
    EXPECT_EQ(openFile_, "A.ANI");
    EXPECT_EQ(result, gone + "A.ANI");
    ExpectAllInputUsed();
}

}  // namespace
