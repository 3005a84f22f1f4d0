// Loading and saving as the programs do it: the messages, the questions
// and their order, what stays of the document and of the files, and that
// no file is left open on any path.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dialogs/file_chooser.h"
#include "dialogs/message_box.h"
#include "document_ui/anim_file.h"
#include "gui/screen.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/script.h"
#include "support/test_animation.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

class AnimFileTest : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ASSERT_EQ(pc::DosChangeDir(dir_.Dos()), 0);
    }
    std::string Host(const std::string& name) const { return dir_.Host(name); }
    std::string Dos(const std::string& name) const { return dir_.Dos(name); }

    // A valid file of three frames with two triangles (F 3, C 6, N 3).
    Bytes ThreeFrameFile() {
        LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {10, 0}, {0, 10}}, 15, 1, 0, 1},
                                      Shape{{{-5, -5}, {5, -5}, {0, 5}}, 12, 2, 3, 1}},
                                     3, 4, -2, 6));
        SaveAnimation(nullptr, Dos("GOOD.ANI"));
        FreeAnimation();
        return ReadHost(Host("GOOD.ANI"));
    }

    // Loads the bytes with nothing loaded and the screen closed; returns
    // what was written to the text screen.
    std::string LoadBytes(const Bytes& bytes, bool& done) {
        WriteHost(Host("CASE.ANI"), bytes);
        pc::ClearTextOutput();
        bool changed = false;
        done = false;
        LoadAnimation(nullptr, Dos("CASE.ANI"), done, changed);
        EXPECT_EQ(done, changed);
        EXPECT_EQ(pc::DosOpenFileCount(), 0);
        return pc::TextOutput();
    }

    // Answers each dialog, once it is drawn, with the next key.
    void Answer(std::vector<uint8_t> keys) {
        answers_ = std::move(keys);
        nextAnswer_ = 0;
        OnDialogShown() = [this](Window*) {
            ASSERT_LT(nextAnswer_, answers_.size()) << "a dialog more than expected";
            FromNow(50).Key(answers_[nextAnswer_++]);
        };
    }
    std::vector<uint8_t> answers_;
    size_t nextAnswer_ = 0;

    // Unsaved changes of the open animation: frame 2 current with a point
    // moved (undoable), one point selected, a play range of its own.
    static void MakeEdits() {
        CurrentFrame = FirstFrame->Next;
        CurrentFrameNo = 2;
        SnapshotFrame();
        CurrentCoords[1] = Coord{-7, 7};
        Selected[2] = 1;
        PlayStart = 2;
        SetNameText(FaceTable[1].Name, "EDITED");
    }

    // Short, so the chooser's 24-character directory field holds it whole.
    ScratchDir dir_{"kf"};
};

const ShownDialog kSure = {"Request", "Sure?\nAll changes will be lost!", {"_Yes", "_No"}};
const ShownDialog kOverwrite = {"Request", "File allready exists!\nShould I overwrite it?", {"_Yes", "Oh _no"}};
const ShownDialog kSaveFailed = {"Information", "DOS-ERROR\nCould not save file\ndue to unexpected dos-error!",
                                 {"_Continue"}};
ShownDialog Report(const std::string& text) { return {"Information", text, {"_Continue"}}; }

// Offsets in ThreeFrameFile.
constexpr size_t kHeader = 8;
constexpr size_t kFaces = 816;
constexpr int F = 3, C = 6, N = 3;
constexpr size_t kFrames = kFaces + 26 * F;                 // "FRAME" + steps, N times
constexpr size_t kInstances = kFrames + 7 * N;              // "INSTANCE" + 3F, N times
constexpr size_t kCoords = kInstances + (8 + 3 * F) * N;    // "COORDS" + 4C, N times
constexpr size_t kEnd = kCoords + (6 + 4 * C) * N;
constexpr size_t kFace = kFaces;                            // entry 1; entry i at + 26 (i - 1)

TEST_F(AnimFileTest, RootAndTriangleIs910BytesAndLoadsBackIdentical) {
    LoadTestAnimation(ShapesAnim(OneTriangle()));
    Bytes table(reinterpret_cast<uint8_t*>(FaceTable), reinterpret_cast<uint8_t*>(FaceTable) + 26 * 2);
    Bytes inst(reinterpret_cast<uint8_t*>(FirstFrame->Instances),
               reinterpret_cast<uint8_t*>(FirstFrame->Instances) + 3 * 2);
    Bytes pts(reinterpret_cast<uint8_t*>(FirstFrame->Coords),
              reinterpret_cast<uint8_t*>(FirstFrame->Coords) + 4 * 3);
    pc::SetDate(2027, 3, 9);
    SaveAnimation(nullptr, Dos("TRI.ANI"));
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    EXPECT_EQ(ReadHost(Host("TRI.ANI")).size(), 910u);
    EXPECT_FALSE(pc::DosFileExists(Dos("TRI.$$$")));
    FreeAnimation();
    EXPECT_EQ(pc::HeapUsed(), 0u);

    bool done = false, changed = false;
    LoadAnimation(nullptr, Dos("tri.ani"), done, changed);  // found without regard to case
    ASSERT_TRUE(done);
    ASSERT_TRUE(changed);
    ASSERT_TRUE(AnimLoaded);
    EXPECT_EQ(0, std::memcmp(FaceTable, table.data(), table.size()));
    EXPECT_EQ(0, std::memcmp(FirstFrame->Instances, inst.data(), inst.size()));
    EXPECT_EQ(0, std::memcmp(FirstFrame->Coords, pts.data(), pts.size()));
    EXPECT_EQ(FirstFrame->Steps, 8);
    EXPECT_EQ(int(Header.SaveYear), 2027);
    EXPECT_EQ(int(Header.SaveMonth), 3);
    EXPECT_EQ(int(Header.SaveDay), 9);
    EXPECT_EQ(CurrentFrameNo, 1);
    EXPECT_EQ(PlayStart, 1);
    EXPECT_EQ(PlayEnd, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Selected[i], 1);
}

TEST_F(AnimFileTest, WithoutTheScreenAnExistingFileIsNotOverwritten) {
    // Nobody can answer the overwrite question, so the file stays.
    const Bytes old = {'K', 'E', 'E', 'P'};
    WriteHost(Host("OLD.ANI"), old);
    LoadTestAnimation(ShapesAnim(OneTriangle()));
    SaveAnimation(nullptr, Dos("OLD.ANI"));
    EXPECT_EQ(ReadHost(Host("OLD.ANI")), old);
    EXPECT_TRUE(AnimLoaded);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
}

struct BadFile {
    const char* name;
    std::function<void(Bytes&)> change;
    const char* message;  // empty: the file loads
};

TEST_F(AnimFileTest, DamagedFilesAreRefusedWithTheirMessageAndNothingAllocated) {
    const Bytes good = ThreeFrameFile();
    ASSERT_EQ(good.size(), kEnd + 3);
    auto cut = [](size_t n) { return [n](Bytes& b) { b.resize(n); }; };
    const std::vector<BadFile> cases = {
        {"fewer than 8 bytes", cut(5), "DOS-ERROR\nThis is NOT an animation file!"},
        {"empty", cut(0), "DOS-ERROR\nThis is NOT an animation file!"},
        {"wrong magic", [](Bytes& b) { b[3] = 'x'; }, "DOS-ERROR\nThis is NOT an animation file!"},
        {"cut in the header", cut(kHeader + 300), "DOS-ERROR\nError reading header!"},
        {"version 2", [](Bytes& b) { b[kHeader] = 2; }, "VERSION-ERROR\nVersion not supported!"},
        {"501 frames", [](Bytes& b) { Put16(b, kHeader + 22, 501); }, "ANIM-ERROR\nAmount overflow! Too many frames or coords"},
        {"201 entries", [](Bytes& b) { Put16(b, kHeader + 24, 201); }, "ANIM-ERROR\nAmount overflow! Too many frames or coords"},
        {"601 points", [](Bytes& b) { Put16(b, kHeader + 26, 601); }, "ANIM-ERROR\nAmount overflow! Too many frames or coords"},
        {"0 frames", [](Bytes& b) { Put16(b, kHeader + 22, 0); }, "ANIM-ERROR\nAmount overflow! Too many frames or coords"},
        {"negative frames", [](Bytes& b) { Put16(b, kHeader + 22, -3); }, "ANIM-ERROR\nAmount overflow! Too many frames or coords"},
        {"no entries", [](Bytes& b) { Put16(b, kHeader + 24, 0); }, "ANIM-ERROR\nAmount overflow! Too many frames or coords"},
        {"negative points", [](Bytes& b) { Put16(b, kHeader + 26, -1); }, "ANIM-ERROR\nAmount overflow! Too many frames or coords"},
        {"no FACE tag", [](Bytes& b) { b[812] = 'f'; }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"entry 1 not an object", [](Bytes& b) { b[kFace + 13] = 0; }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"link outside the table", [](Bytes& b) { Put16(b, kFace + 26 + 16, 4); }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"negative link", [](Bytes& b) { Put16(b, kFace + 14, -2); }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"sibling cycle", [](Bytes& b) { Put16(b, kFace + 52 + 16, 2); }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"child cycle", [](Bytes& b) { Put16(b, kFace + 26 + 18, 1); }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"face of 21 points", [](Bytes& b) { Put16(b, kFace + 26 + 24, 21); }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"negative point count", [](Bytes& b) { Put16(b, kFace + 26 + 24, -1); }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"run past the points", [](Bytes& b) { Put16(b, kFace + 52 + 22, 5); }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"run before point 1", [](Bytes& b) { Put16(b, kFace + 26 + 22, 0); }, "DOS-ERROR\nFile has wrong format!\nFace chunk expected."},
        {"cut in the face table", cut(kFaces + 30), "DOS-ERROR\nFile has wrong format!\nFrame chunk expected."},
        {"second FRAME tag missing", [](Bytes& b) { b[kFrames + 7] = 'X'; }, "DOS-ERROR\nFile has wrong format!\nFrame chunk expected."},
        {"third INSTANCE tag missing", [](Bytes& b) { b[kInstances + 2 * (8 + 3 * F)] = 'i'; }, "DOS-ERROR\nFile has wrong format!\nInstance chunk expected."},
        {"first COORDS tag missing", [](Bytes& b) { b[kCoords + 1] = 'o'; }, "DOS-ERROR\nFile has wrong format!\nCoord chunk expected."},
        {"cut in the last points", cut(kEnd - 5), "DOS-ERROR\nFile format error!\nEnd not reached!"},
        {"END missing", cut(kEnd), "DOS-ERROR\nFile format error!\nEnd not reached!"},
        {"padded after END", [](Bytes& b) { b.insert(b.end(), 100, 0xAB); }, ""},
        {"face without points", [](Bytes& b) { Put16(b, kFace + 52 + 24, 0); }, ""},
        {"mixed-up parent", [](Bytes& b) { Put16(b, kFace + 26 + 14, 3); }, ""},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.change(bytes);
        bool done = false;
        const std::string out = LoadBytes(bytes, done);
        if (*c.message == 0) {
            EXPECT_TRUE(done);
            EXPECT_TRUE(AnimLoaded);
            FreeAnimation();
        } else {
            std::string expected = "Anim replayer error: " + std::string(c.message) + "\n";
            EXPECT_EQ(out, expected);
            EXPECT_FALSE(done);
            EXPECT_FALSE(AnimLoaded);
        }
        EXPECT_EQ(pc::HeapUsed(), 0u);
        EXPECT_EQ(pc::HeapBlocks(), 0u);
    }
}

TEST_F(AnimFileTest, EveryCutAndRandomGarbageEndsInOneMessageWithoutLeaks) {
    const Bytes good = ThreeFrameFile();
    std::mt19937 rng(7);
    auto check = [&](const Bytes& bytes) {
        bool done = false;
        const std::string out = LoadBytes(bytes, done);
        if (done) {
            FreeAnimation();
        } else {
            EXPECT_EQ(out.rfind("Anim replayer error: ", 0), 0u) << out;
        }
        ASSERT_EQ(pc::HeapUsed(), 0u);
    };
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        check(Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    }
    for (int round = 0; round < 300; ++round) {
        Bytes bytes = good;
        // Scramble a few bytes after the magic, or everything.
        if (round % 3 == 0) {
            for (size_t i = 8; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(rng());
        } else {
            for (int k = 0; k < 4; ++k) bytes[8 + rng() % (bytes.size() - 8)] = static_cast<uint8_t>(rng());
        }
        check(bytes);
    }
}

TEST_F(AnimFileTest, LimitsAreAcceptedExactly) {
    // 500 frames, 200 entries (the root and 199 faces), 600 points: 198
    // triangles and one face of 6 points.
    std::vector<Shape> specs(199);
    for (int i = 0; i < 199; ++i) {
        const int16_t x = static_cast<int16_t>(i % 20 * 5);
        specs[i].points = {{x, 0}, {static_cast<int16_t>(x + 3), 0}, {x, 3}};
    }
    specs[198].points.insert(specs[198].points.end(), {{1, 1}, {2, 2}, {3, 3}});
    LoadTestAnimation(ShapesAnim(specs, 500));
    ASSERT_EQ(int(Header.FaceCount), 200);
    ASSERT_EQ(int(Header.CoordCount), 600);
    SaveAnimation(nullptr, Dos("MAX.ANI"));
    FreeAnimation();
    const Bytes max = ReadHost(Host("MAX.ANI"));
    ASSERT_EQ(max.size(), 819u + 26 * 200 + 500u * (21 + 3 * 200 + 4 * 600));
    bool done = false;
    LoadBytes(max, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(int(Header.FrameCount), 500);

    // Not enough memory for the estimate: refused before anything is read.
    FreeAnimation();
    const uint32_t need = 26 * 200 + 3 * 500 * 200 + 4 * 500 * 600 + 18 * 500 + 10000;
    pc::SetHeapBudget(need - 1);
    EXPECT_EQ(LoadBytes(max, done), "Anim replayer error: MEMORY ERROR\nNot enough memory!\n");
    pc::SetHeapBudget(need + 20000);
    LoadBytes(max, done);
    EXPECT_TRUE(done);
}

TEST_F(AnimFileTest, QuestionsAndEarlyErrorsKeepTheOpenAnimation) {
    const Bytes good = ThreeFrameFile();
    WriteHost(Host("GOOD.ANI"), good);
    OpenEditingScreen();
    LoadTestAnimation(ShapesAnim(OneTriangle()));
    FaceEntry* before = FaceTable;

    // Missing file and not an animation file: reported, the animation stays.
    WriteHost(Host("TEXT.ANI"), Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    pc::Input().At(100).Key(13).At(400).Key(13);
    bool done = false, changed = false;
    LoadAnimation(nullptr, Dos("NOPE.ANI"), done, changed);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    LoadAnimation(nullptr, Dos("TEXT.ANI"), done, changed);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    EXPECT_TRUE(AnimLoaded);
    EXPECT_EQ(FaceTable, before);
    EXPECT_FALSE(done);
    EXPECT_FALSE(changed);

    // "_No" to the question keeps it too, flags untouched, file closed.
    pc::Input().After(300).Key('n');
    LoadAnimation(nullptr, Dos("GOOD.ANI"), done, changed);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    EXPECT_TRUE(AnimLoaded);
    EXPECT_EQ(FaceTable, before);
    EXPECT_FALSE(done);

    // "_Yes" replaces it.
    pc::Input().After(300).Key('y');
    LoadAnimation(nullptr, Dos("GOOD.ANI"), done, changed);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(int(Header.FrameCount), 3);
    EXPECT_EQ(pc::PendingInput(), 0);
    // The question comes only after the magic was seen.
    EXPECT_EQ(ShownDialogs(), (std::vector<ShownDialog>{Report("DOS-ERROR\nFile not found!"),
                                                        Report("DOS-ERROR\nThis is NOT an animation file!"),
                                                        kSure, kSure}));
}

// A file that fails after "_Yes" (its header, or anything after it) is
// reported over the screen; the open animation, its unsaved changes and
// its header stay exactly as they were, and the file takes nothing.
TEST_F(AnimFileTest, FailuresAfterTheQuestionReportOverTheScreenAndKeepTheOpenAnimation) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"version 2", [](Bytes& b) { b[kHeader] = 2; }, "VERSION-ERROR\nVersion not supported!"},
        {"no third INSTANCE", [](Bytes& b) { b[kInstances + 2 * (8 + 3 * F)] = 'i'; },
         "DOS-ERROR\nFile has wrong format!\nInstance chunk expected."},
        {"cut in the last points", [](Bytes& b) { b.resize(kEnd - 2); }, "DOS-ERROR\nFile format error!\nEnd not reached!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = ThreeFrameFile();
        c.damage(bad);
        WriteHost(Host("BAD.ANI"), bad);
        OpenEditingScreen();
        LoadTestAnimation(ShapesAnim(OneTriangle(), 2));
        MakeEdits();
        const DocumentCopy before = CopyOfDocument();
        const SessionCopy session = CopyOfSession();
        const AnimHeader header = Header;
        const uint32_t used = pc::HeapUsed(), blocks = pc::HeapBlocks();
        ClearShownDialogs();
        Answer({'y', 13});
        bool done = false, changed = false;
        LoadAnimation(nullptr, Dos("BAD.ANI"), done, changed);
        EXPECT_EQ(ShownDialogs(), (std::vector<ShownDialog>{kSure, Report(c.message)}));
        EXPECT_TRUE(AnimLoaded);
        EXPECT_FALSE(done);
        EXPECT_FALSE(changed);
        EXPECT_EQ(CopyOfDocument(), before);
        EXPECT_EQ(CopyOfSession(), session);
        EXPECT_EQ(std::memcmp(&Header, &header, sizeof header), 0);
        EXPECT_EQ(pc::HeapUsed(), used);
        EXPECT_EQ(pc::HeapBlocks(), blocks);
        EXPECT_EQ(pc::DosOpenFileCount(), 0);
        FreeAnimation();
        CloseScreen();
    }
}

// The open animation makes room for the file only when both would not fit
// at once: with free memory one byte short of the file's estimate it is
// released before the rest is read (a failure then leaves the document
// empty, with the header as read); with exactly the estimate free it stays.
TEST_F(AnimFileTest, TheOpenAnimationIsReleasedFirstOnlyWhenBothWouldNotFit) {
    const Bytes good = ThreeFrameFile();
    Bytes bad = good;
    bad.resize(kEnd - 2);
    const uint32_t estimate = 26 * F + 3 * N * F + 4 * N * C + 18 * N + 10000;
    struct Case {
        const char* name;
        const Bytes& file;
        int32_t spare;  // free memory beyond the estimate when the file is read
        bool done, keptOpen;
    };
    const Case cases[] = {
        {"fits beside, good", good, 0, true, false},
        {"fits beside, damaged", bad, 0, false, true},
        {"one byte short, good", good, -1, true, false},
        {"one byte short, damaged", bad, -1, false, false},
    };
    OpenEditingScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHost(Host("NEXT.ANI"), c.file);
        LoadTestAnimation(ShapesAnim(OneTriangle(), 2));
        const DocumentCopy before = CopyOfDocument();
        // The budget is set while the question is up, whose background is
        // given back before the file is read.
        const uint32_t budget = uint32_t(int64_t(pc::HeapUsed()) + estimate + c.spare);
        ClearShownDialogs();
        OnDialogShown() = [budget](Window* w) {
            if (w->title == "Request") pc::SetHeapBudget(budget);
            FromNow(50).Key(w->title == "Request" ? 'y' : 13);
        };
        bool done = false, changed = false;
        LoadAnimation(nullptr, Dos("NEXT.ANI"), done, changed);
        pc::SetHeapBudget(pc::kDefaultHeapBudget);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(AnimLoaded, c.done || c.keptOpen);
        if (c.done) {
            EXPECT_EQ(int(Header.FrameCount), N);
        }
        if (c.keptOpen) {
            EXPECT_EQ(CopyOfDocument(), before);
        }
        if (!AnimLoaded) {
            EXPECT_EQ(int(Header.FrameCount), N);  // the header as read
            EXPECT_EQ(pc::HeapUsed(), 0u);
        }
        std::vector<ShownDialog> shown = {kSure};
        if (!c.done) shown.push_back(Report("DOS-ERROR\nFile format error!\nEnd not reached!"));
        EXPECT_EQ(ShownDialogs(), shown);
        FreeAnimation();
        EXPECT_EQ(pc::HeapUsed(), 0u);
    }
}

// Entry 1 holds entries 2 and 3 as its children. A first child whose
// Parent is not its parent, or a next sibling whose Parent differs from its
// elder sibling's, is warned about; the file is loaded as it is either way.
TEST_F(AnimFileTest, MixedUpLinksAreReportedAfterTheLoadAndKept) {
    struct Case {
        const char* name;
        int entry;  // whose Parent is changed (from 1)
        int16_t parent;
        bool warned;
    };
    const Case cases[] = {
        {"a first child names another parent", 2, 3, true},
        {"a next sibling names another parent", 3, 2, true},
        {"the links agree", 2, 1, false},
    };
    const Bytes good = ThreeFrameFile();
    OpenEditingScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        Put16(bytes, kFace + 26 * size_t(c.entry - 1) + 14, c.parent);
        WriteHost(Host("MIXED.ANI"), bytes);
        ClearShownDialogs();
        Answer({13});
        bool done = false, changed = false;
        LoadAnimation(nullptr, Dos("MIXED.ANI"), done, changed);
        EXPECT_EQ(ShownDialogs(),
                  c.warned ? std::vector<ShownDialog>{Report("WARNING:\nParent/Child relations are mixed up!")}
                           : std::vector<ShownDialog>{});
        EXPECT_TRUE(AnimLoaded);
        EXPECT_TRUE(done);
        EXPECT_EQ(int(FaceTable[c.entry - 1].Parent), c.parent);
        FreeAnimation();
    }
}

TEST_F(AnimFileTest, OverwriteRefusedOrFailingLeavesOldFileAndDocument) {
    OpenEditingScreen();
    const Bytes old = ThreeFrameFile();
    WriteHost(Host("KEEP.ANI"), old);
    LoadTestAnimation(ShapesAnim(OneTriangle()));

    pc::Input().At(100).Key('n');  // "Oh _no"
    SaveAnimation(nullptr, Dos("KEEP.ANI"));
    EXPECT_EQ(ReadHost(Host("KEEP.ANI")), old);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);

    // A device that fills up after 500 bytes: the write fails part-way.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 500;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    pc::Input().After(300).Key('y').After(300).Key(13);
    SaveAnimation(nullptr, Dos("KEEP.ANI"));
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(ReadHost(Host("KEEP.ANI")), old);
    EXPECT_FALSE(pc::DosFileExists(Dos("KEEP.$$$")));
    EXPECT_TRUE(AnimLoaded);
    EXPECT_EQ(int(Header.FaceCount), 2);
    EXPECT_EQ(pc::PendingInput(), 0);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);

    // A target directory that does not exist.
    pc::Input().After(300).Key(13);
    SaveAnimation(nullptr, Dos("MISSING\\X.ANI"));
    EXPECT_TRUE(AnimLoaded);
    EXPECT_EQ(pc::PendingInput(), 0);
    EXPECT_EQ(pc::DosOpenFileCount(), 0);
    EXPECT_EQ(ShownDialogs(), (std::vector<ShownDialog>{kOverwrite, kOverwrite, kSaveFailed, kSaveFailed}));
}

// Restores a host mode at the end of a scope, so the scratch directory
// can be removed whoever runs the tests.
class ModeGuard {
public:
    ModeGuard(std::string path, mode_t mode) : path_(std::move(path)) {
        struct stat st;
        stat(path_.c_str(), &st);
        old_ = st.st_mode & 07777;
        chmod(path_.c_str(), mode);
    }
    ~ModeGuard() { chmod(path_.c_str(), old_); }

private:
    std::string path_;
    mode_t old_ = 0755;
};

TEST_F(AnimFileTest, ProtectedTargetsAreAskedAboutAndNeverHalfReplaced) {
    // The mode bits decide, also for root: the emulated DOS checks them.
    struct Case {
        const char* name;
        const char* target;       // relative to the scratch directory
        const char* protect;      // what gets the mode, or null
        mode_t mode;
        bool exists;
        std::vector<uint8_t> answers;
        std::vector<ShownDialog> dialogs;
        bool saved;
        bool newDate;  // the write began (a refused overwrite writes nothing)
    };
    const std::vector<Case> cases = {
        {"read-only file", "RO.ANI", "RO.ANI", 0444, true, {'y', 13}, {kOverwrite, kSaveFailed}, false, true},
        {"read-only file, refused", "RO.ANI", "RO.ANI", 0444, true, {'n'}, {kOverwrite}, false, false},
        {"unreadable file, refused", "WO.ANI", "WO.ANI", 0200, true, {'n'}, {kOverwrite}, false, false},
        {"unreadable file", "WO.ANI", "WO.ANI", 0200, true, {'y'}, {kOverwrite}, true, true},
        {"read-only directory", "RODIR/NEW.ANI", "RODIR", 0555, false, {13}, {kSaveFailed}, false, true},
        {"read-only directory, existing file", "RODIR/OLD.ANI", "RODIR", 0555, true, {'y', 13},
         {kOverwrite, kSaveFailed}, false, true},
        {"a directory of that name", "SUB.ANI", nullptr, 0, true, {'y', 13}, {kOverwrite, kSaveFailed}, false, true},
    };
    const Bytes old = {'O', 'L', 'D'};
    OpenEditingScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_.Host());
        std::filesystem::create_directories(Host("RODIR"));
        std::filesystem::create_directories(Host("SUB.ANI"));
        if (c.exists && std::string(c.target) != "SUB.ANI") WriteHost(Host(c.target), old);
        LoadTestAnimation(ShapesAnim(OneTriangle()));
        Header.SaveYear = 1999;
        pc::SetDate(2027, 3, 9);
        ClearShownDialogs();
        Answer(c.answers);
        {
            std::optional<ModeGuard> guard;
            if (c.protect != nullptr) guard.emplace(Host(c.protect), c.mode);
            SaveAnimation(nullptr, HostToDos(Host(c.target)));
            ExpectAllInputUsed();
        }
        EXPECT_EQ(ShownDialogs(), c.dialogs);
        EXPECT_EQ(pc::DosOpenFileCount(), 0);
        EXPECT_TRUE(AnimLoaded);  // a failed save keeps the document
        EXPECT_EQ(int(Header.FaceCount), 2);
        // A failed create step leaves the new date too.
        EXPECT_EQ(int(Header.SaveYear), c.newDate ? 2027 : 1999);
        if (c.saved) {
            EXPECT_EQ(ReadHost(Host(c.target)).size(), 910u);
        } else if (c.exists && std::string(c.target) != "SUB.ANI") {
            EXPECT_EQ(ReadHost(Host(c.target)), old);
        } else {
            EXPECT_FALSE(std::filesystem::exists(Host(c.target)) && !std::filesystem::is_directory(Host(c.target)));
        }
        EXPECT_EQ(TemporaryFilesUnder(dir_.Host()), std::vector<std::string>{});
    }
}

TEST_F(AnimFileTest, SaveAsReplacesTheExtensionAndNamesAnEmptyName) {
    OpenEditingScreen();
    LoadTestAnimation(ShapesAnim(OneTriangle()));
    pc::Input().At(200).Text("WALK.TXT").Key(13);
    SaveAnimationAs(nullptr);
    EXPECT_EQ(ReadHost(Host("WALK.ANI")).size(), 910u);
    EXPECT_FALSE(pc::DosFileExists(Dos("WALK.TXT")));
    EXPECT_EQ(FileMask, "*.ANI");

    // The chooser opens with WALK.ANI; empty the name and accept.
    pc::Input().After(300);
    for (int i = 0; i < 12; ++i) pc::Input().Key(8);
    pc::Input().Key(13);
    SaveAnimationAs(nullptr);
    EXPECT_EQ(ReadHost(Host("UNTITLED.ANI")).size(), 910u);

    // A name of more than 8 characters is cut to its first 8.
    pc::Input().After(300);
    for (int i = 0; i < 12; ++i) pc::Input().Key(8);
    pc::Input().After(100).Text("ABCDEFGHIJ").After(100).Key(13);
    SaveAnimationAs(nullptr);
    EXPECT_EQ(ReadHost(Host("ABCDEFGH.ANI")).size(), 910u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Host()), {}), 3);
    ExpectAllInputUsed();
}

}  // namespace
