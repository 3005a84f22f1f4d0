// The samples of samples/: made by the scripted runs of the programs
// exactly as they are stored, loaded by the programs that take them, and
// played.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "builder/builder_shell.h"
#include "builder/object_tree.h"
#include "document_ui/anim_file.h"
#include "document/anim_model.h"
#include "gui/screen.h"
#include "platform/vga.h"
#include "replay/playback.h"
#include "samples/sample_runs.h"
#include "support/dialog_recorder.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/script.h"

namespace {

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

std::string Stored(const std::string& name) { return std::string(SAMPLES_DIR) + "/" + name; }

class SamplesTest : public FreshTest {};

TEST_F(SamplesTest, TheScriptedRunsMakeTheStoredSamples) {
    const ScratchDir work("sm");
    std::string reason;
    ASSERT_TRUE(samples::MakeSamples(work.Host().string(), reason)) << reason;
    for (const std::string& name : samples::SampleNames()) {
        const std::vector<char> made = Bytes(work.Host(name));
        ASSERT_FALSE(made.empty()) << name;
        EXPECT_EQ(made, Bytes(Stored(name)))
            << name << " differs from samples/" << name << "; remake them with make_samples";
    }
}

// The pictures shown at the flips while the animation plays until a key.
std::set<std::vector<uint8_t>> PlayedPictures(int64_t keyMs) {
    static std::set<std::vector<uint8_t>>* pictures;
    std::set<std::vector<uint8_t>> shown;
    pictures = &shown;
    pc::SetFlipObserver([](int64_t, uint16_t, void*) { pictures->insert(pc::ScreenIndices()); }, nullptr);
    FromNow(keyMs).Key(' ');
    PlayAnimation(PlayStart, PlayEnd);
    pc::SetFlipObserver(nullptr, nullptr);
    return shown;
}

TEST_F(SamplesTest, EachSampleLoadsInTheProgramsThatTakeItAndPlays) {
    for (const std::string& name : samples::SampleNames()) {
        SCOPED_TRACE(name);
        StartFresh();
        OpenEditingScreen();
        bool done = false, changed = false;
        LoadAnimation(nullptr, HostToDos(Stored(name)), done, changed);
        ASSERT_TRUE(done && AnimLoaded);
        EXPECT_TRUE(ShownDialogs().empty()) << "no message on loading";
        const bool oneFrame = Header.FrameCount == 1;
        EXPECT_EQ(oneFrame, name == "SHAPE.ANI");
        // Playback shows pictures (several different ones when it moves),
        // none of them blank once drawn.
        const std::set<std::vector<uint8_t>> shown = PlayedPictures(3000);
        EXPECT_GE(shown.size(), oneFrame ? 2u : 10u) << "a blank start and the pictures";
        if (oneFrame) {
            // plexa takes it: the object tree holds every entry.
            plexa::InitBuilderModule();
            BuildObjectTree();
            EXPECT_EQ(CountObjectNodes(), Header.FaceCount);
            EXPECT_TRUE(FaceTableIsOneTree());
        }
        FreeAnimation();
        CloseScreen();
    }
}

}  // namespace
