// The checks of random-input runs catch each kind of broken document, and
// a few thousand random inputs per program run clean through every start
// and reach the limits, the refusals for want of memory and the palette
// editor.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "builder/object_tree.h"
#include "document/anim_model.h"
#include "document/arrays.h"
#include "monkey/consistency.h"
#include "monkey/monkey.h"
#include "monkey/starts.h"
#include "platform/heap.h"
#include "support/fresh_start.h"
#include "support/test_animation.h"

namespace {

// Three frames; a root, an object and two faces of 3 and 4 points.
AnimDef Sample() {
    AnimDef def;
    def.faces = {FaceDef{}, FaceDef{3}, FaceDef{4}};
    def.faces[0].object = true;
    def.frames = {FrameDef{}, FrameDef{}, FrameDef{}};
    return def;
}

struct Breakage {
    const char* name;
    std::function<void()> breakIt;
    std::function<void()> mend;  // put back what the heap must release
    const char* expected;        // a piece of the report
};

class Checks : public FreshTest {};

TEST_F(Checks, HoldForAConsistentDocumentAndItsTree) {
    LoadTestAnimation(Sample());
    EXPECT_EQ(monkey::CheckDocument(), "");
    EXPECT_EQ(monkey::CheckHeap(), "");
    BuildObjectTree();
    EXPECT_EQ(monkey::CheckObjectTree(), "");
    EXPECT_EQ(monkey::CheckHeap(), "");
    FreeObjectTree();
    FreeAnimation();
    EXPECT_EQ(monkey::CheckDocument(), "");
    EXPECT_EQ(monkey::CheckHeap(), "");
}

TEST_F(Checks, FindEachBreakage) {
    static void* stray = nullptr;
    static FrameNode* detached = nullptr;
    const Breakage cases[] = {
        {"count above the list", [] { ++Header.FrameCount; }, [] { --Header.FrameCount; }, "the list holds 3 frames"},
        {"count below the list", [] { --Header.FrameCount; }, [] { ++Header.FrameCount; }, "more than 3 frames"},
        {"current frame elsewhere", [] { CurrentFrameNo = 2; }, [] { CurrentFrameNo = 1; }, "the current frame is frame 1"},
        {"current frame out of the list",
         [] {
             detached = CurrentFrame;
             CurrentFrame = new FrameNode{};
         },
         [] {
             delete CurrentFrame;
             CurrentFrame = detached;
         },
         "not in the list"},
        {"play end beyond the frames", [] { PlayEnd = 4; }, [] { PlayEnd = 3; }, "play range 1..4"},
        {"play start after the end", [] { PlayStart = 3, PlayEnd = 2; }, [] { PlayStart = 1, PlayEnd = 3; }, "play range 3..2"},
        {"face run beyond the points", [] { FaceTable[3].FirstCoord = 5; }, [] { FaceTable[3].FirstCoord = 4; },
         "points 5..8 beyond the 7 points"},
        {"broken back link", [] { FirstFrame->Next->Next->Prev = FirstFrame; },
         [] { FirstFrame->Next->Next->Prev = FirstFrame->Next; }, "back link"},
        {"stray heap block", [] { stray = pc::HeapAlloc(12); }, [] { pc::HeapFree(stray, 12); }, "the heap holds"},
    };
    for (const Breakage& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTestAnimation(Sample());
        ASSERT_EQ(monkey::CheckDocument() + monkey::CheckHeap(), "");
        c.breakIt();
        const std::string report = monkey::CheckDocument() + monkey::CheckHeap();
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        c.mend();
        EXPECT_EQ(monkey::CheckDocument() + monkey::CheckHeap(), "");
        FreeAnimation();
    }
}

TEST_F(Checks, FindATreeThatDisagreesWithTheTable) {
    static ObjectNode* cut = nullptr;
    const Breakage cases[] = {
        {"renamed node", [] { ObjectAt(3)->Entry.Name.chars[0] ^= 1; }, [] { ObjectAt(3)->Entry.Name.chars[0] ^= 1; },
         "the tree names it"},
        {"moved point", [] { ++ObjectAt(4)->Points[2].X; }, [] { --ObjectAt(4)->Points[2].X; }, "points differ"},
        {"other depth", [] { ++FirstFrame->Instances[2].Z; }, [] { --FirstFrame->Instances[2].Z; }, "depth"},
        {"other sibling", [] { ++FaceTable[1].NextSibling; }, [] { --FaceTable[1].NextSibling; }, "sibling link"},
        {"node missing",
         [] {
             cut = ObjectAt(4);
             ObjectAt(3)->Next = nullptr;
         },
         [] { ObjectAt(3)->Next = cut; }, "3 tree nodes for 4 entries"},
    };
    for (const Breakage& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTestAnimation(Sample());
        BuildObjectTree();
        ASSERT_EQ(monkey::CheckObjectTree(), "");
        c.breakIt();
        const std::string report = monkey::CheckObjectTree();
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        c.mend();
        EXPECT_EQ(monkey::CheckObjectTree(), "");
        FreeObjectTree();
        FreeAnimation();
    }
}

// The suite's share of random input: a short run per program through
// every start (samples, animations at the limits, nothing loaded, memory
// made short), small enough for every build. Besides running clean, it
// reaches the dialogs, the editor and playback, the palette editor and
// each refusal at the limits and for want of memory: the guided share of
// the input that gets it there must not silently stop working.
void RunClean(monkey::Program program, uint64_t seed, const std::vector<const char*>& refusals) {
    const std::vector<monkey::Start> starts = monkey::StartsFor(program);
    monkey::RunOptions options;
    options.program = program;
    options.events = 2500;
    options.seed = seed;
    options.samplesDir = SAMPLES_DIR;
    const monkey::RunResult r = monkey::Run(options);
    EXPECT_TRUE(r.ok) << r.failure;
    EXPECT_GE(r.events, options.events);
    const std::string seen = ::testing::PrintToString(r.windows) + "\n" + ::testing::PrintToString(r.refusals);
    // The input reached more than the main window.
    EXPECT_GE(r.windows.size(), 4u) << seen;
    for (const monkey::Start& start : starts) EXPECT_GE(r.starts.count(monkey::StartName(start)), 1u) << seen;
    EXPECT_GT(r.windows.count("Change palette") ? r.windows.at("Change palette") : 0, 0) << seen;
    for (const char* kind : refusals) {
        EXPECT_GT(r.refusals.count(kind) ? r.refusals.at(kind) : 0, 0) << kind << "\n" << seen;
    }
}

// A run is a function of its seed (what replays a failure); another seed
// makes another run.
TEST(RandomInput, TheSeedDecidesTheRun) {
    monkey::RunOptions options;
    options.events = 300;
    options.samplesDir = SAMPLES_DIR;
    auto run = [&](uint64_t seed) {
        options.seed = seed;
        const monkey::RunResult r = monkey::Run(options);
        EXPECT_TRUE(r.ok) << r.failure;
        return std::make_tuple(r.virtualMs, r.checks, r.sessions, r.windows, r.refusals);
    };
    const auto first = run(11);
    EXPECT_EQ(run(11), first);
    EXPECT_NE(run(12), first);
}

// A run that fails says so with what a replay needs: the seed, the
// command and the last inputs. (With too little memory for the disk
// menu's window the program ends as it opens it.)
TEST(RandomInput, AFailureNamesTheSeedAndTheLastInputs) {
    monkey::RunOptions options;
    options.program = monkey::Program::Kinora;
    options.events = 200;
    options.seed = 5;
    options.samplesDir = SAMPLES_DIR;
    options.heapBudget = 4000;
    const monkey::RunResult r = monkey::Run(options);
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.failure.find("kinora, seed 5:"), std::string::npos) << r.failure;
    EXPECT_NE(r.failure.find("replay: tools/monkey.sh 200 5 kinora"), std::string::npos) << r.failure;
    EXPECT_NE(r.failure.find("exit code 1"), std::string::npos) << r.failure;
    EXPECT_NE(r.failure.find("load: click DISK"), std::string::npos) << r.failure;
}

TEST(RandomInput, PlexaRunsCleanToTheLimits) {
    RunClean(monkey::Program::Plexa, 20261216, {monkey::kRefusedMostEntries, monkey::kRefusedPlayMemory});
}
TEST(RandomInput, KinoraRunsCleanToTheLimits) {
    RunClean(monkey::Program::Kinora, 20261216,
             {monkey::kRefusedMostFrames, monkey::kRefusedAddMemory, monkey::kRefusedPlayMemory});
}

}  // namespace
