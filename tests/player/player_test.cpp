// The player on the headless machine: a file it plays until a key, a file
// the programs refuse reported as the replayer reports it (before any
// screen opens), and no file at all.
#include <gtest/gtest.h>

#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/vga.h"
#include "player/player.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace {

struct FlipCount {
    int flips = 0;
    int widest = 0;
};

void OnFlip(int64_t, uint16_t, void* context) {
    auto* count = static_cast<FlipCount*>(context);
    ++count->flips;
    count->widest = std::max(count->widest, pc::ScreenWidth());
}

class PlayerTest : public FreshTest {
protected:
    ScratchDir dir_{"ply"};

    // A two-frame animation of one square moving, as a file.
    std::string WriteSquares() {
        LoadTestAnimation(ShapesAnim({Shape{{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}}}, 2, 20, 0, 4));
        Header.Rate = 35;
        EXPECT_EQ(WriteAnimFile(dir_.Dos("SQUARE.ANI")), AnimFileError::None);
        FreeAnimation();
        return dir_.Dos("SQUARE.ANI");
    }
};

TEST_F(PlayerTest, PlaysUntilAKeyThenEnds) {
    const std::string path = WriteSquares();
    FlipCount count;
    pc::SetFlipObserver(&OnFlip, &count);
    // Rate 35: a step every second tick, about 17.5 a second.
    pc::Input().At(2000).Key(' ');
    EXPECT_EQ(PlayerMain(path), 0);
    pc::SetFlipObserver(nullptr, nullptr);
    // Two seconds of steps at Rate 35, give or take the start.
    EXPECT_GE(count.flips, 30);
    EXPECT_LE(count.flips, 36);
    EXPECT_EQ(count.widest, 320);
    EXPECT_FALSE(AnimLoaded);
    EXPECT_EQ(pc::HeapUsed(), 0u);
    EXPECT_EQ(pc::TextOutput(), "");
}

TEST_F(PlayerTest, ARefusedFileIsReportedOnTheTextScreen) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {{'K', 'I', 'N', 'O'}, "DOS-ERROR\nThis is NOT an animation file!"},
        {{'K', 'I', 'N', 'O', '-', 'S', 'E', 'Q', 1, 2, 3}, "DOS-ERROR\nError reading header!"},
    };
    for (const Case& c : cases) {
        StartFresh();
        WriteHost(dir_.Host("BAD.ANI"), c.bytes);
        EXPECT_EQ(PlayerMain(dir_.Dos("BAD.ANI")), 1);
        EXPECT_EQ(pc::TextOutput(), std::string("Anim replayer error: ") + c.message + "\n");
        EXPECT_EQ(pc::BiosGetVideoMode(), 3);  // the screen never opened
        EXPECT_EQ(pc::HeapUsed(), 0u);
    }
    StartFresh();
    EXPECT_EQ(PlayerMain(dir_.Dos("NONE.ANI")), 1);
    EXPECT_EQ(pc::TextOutput(), "Anim replayer error: DOS-ERROR\nFile not found!\n");
}

TEST_F(PlayerTest, WithoutAFileItSaysHowToCallIt) {
    EXPECT_EQ(PlayerMain(""), 2);
    EXPECT_EQ(pc::TextOutput(), "usage: kinoplay FILE.ANI\n");
}

}  // namespace
