/*
 * Plays frames through the replayer's routines and copies the draw page out as palette indices
 * after each step. The order matters: a range is opened, the replay mode entered, the palette read
 * from the DAC and the range prepared before a step is drawn, and a range that opened is closed at
 * the end. The work goes through globals such as DrawPage, MorphTable and Header, so two
 * renderings must not overlap.
 */
#include "anitool/step_pictures.h"

#include "document/anim_model.h"
#include "platform/vga.h"
#include "replay/playback.h"
#include "replay/replay_display.h"

namespace {

PagePicture ReadDrawPage() {
    PagePicture page(size_t(kPageWidth) * kPageHeight);
    for (int y = 0; y < kPageHeight; ++y)
        pc::ReadPixelRow(uint32_t(DrawPage) + uint32_t(RowOffset[y]), 0, kPageWidth, &page[size_t(y) * kPageWidth]);
    return page;
}

}  // namespace

void ReadShownPalette(ShownPalette& palette) {
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        pc::DacRegister(uint8_t(i), rgb[0], rgb[1], rgb[2]);
        for (int c = 0; c < 3; ++c) palette.rgb[i][c] = pc::DacLevelTo8(rgb[c]);
    }
}

bool RenderRange(int16_t first, int16_t last, ShownPalette& palette, const StepSink& sink) {
    PlaybackRange range;
    if (!OpenPlaybackRange(first, last, range)) return false;
    EnterReplayMode();
    ReadShownPalette(palette);
    PreparePlaybackRange(range);
    bool completed = true;
    // Counts on across frames: Steps of 3, 0 and 2 give the sink steps 0 to 4, the middle frame
    // adding none.
    int64_t step = 0;
    FrameNode* cur = range.firstNode;
    for (int i = 1; i <= range.n && completed; ++i, cur = NextRangeFrame(range, cur)) {
        ResetMorph(MorphTable[i - 1], Header.CoordCount);
        for (int k = 1; k <= cur->Steps && completed; ++k) {
            DrawPlaybackStep(range, i, cur);
            completed = sink(ReadDrawPage(), step++);
        }
    }
    // Reached after the sink has stopped the pass too, so the range is closed either way.
    ClosePlaybackRange(range);
    return completed && step > 0;
}

PagePicture RenderFrame(int16_t n, ShownPalette& palette) {
    // A range of one frame morphs the frame onto itself: every step shows
    // its points unmoved, in the depth order of its own instances.
    PlaybackRange range;
    const bool drawable = OpenPlaybackRange(n, n, range);
    EnterReplayMode();
    ReadShownPalette(palette);
    if (!drawable) {
        ClearDrawPage();
        return ReadDrawPage();
    }
    PreparePlaybackRange(range);
    ResetMorph(MorphTable[0], Header.CoordCount);
    // One step is drawn whatever the frame's Steps, even 0.
    DrawPlaybackStep(range, 1, range.firstNode);
    PagePicture page = ReadDrawPage();
    ClosePlaybackRange(range);
    return page;
}

std::bitset<256> RangeColours(int16_t first, int16_t last) {
    std::bitset<256> colours;
    colours.set(0);
    // n counts frames from 1 along the list, while f indexes the face table and Instances from 0.
    int n = 1;
    for (const FrameNode* node = FirstFrame; node != nullptr && n <= last; node = node->Next, ++n) {
        if (n < first) continue;
        for (int f = 0; f < Header.FaceCount; ++f)
            if (FaceTable[f].IsObject == 0 && FaceTable[f].NumCoords > 0 && node->Instances[f].Visible != 0)
                colours.set(FaceTable[f].Color);
    }
    return colours;
}
