#include "anitool/step_outlines.h"

#include "anitool/play_timing.h"
#include "document/anim_model.h"
#include "replay/playback.h"
#include "replay/replay_display.h"

namespace {

PagePoint OnPage(const Coord& c) { return PagePoint{int32_t(c.X) + 160, int32_t(c.Y) + 100}; }

// The points of the step StepMorph has just made, as the filler takes them.
std::vector<PagePoint> StepPoints() {
    std::vector<PagePoint> points(size_t(Header.CoordCount));
    for (size_t j = 0; j < points.size(); ++j) points[j] = PagePoint{PointBuffer[j].X, PointBuffer[j].Y};
    return points;
}

// The faces of a draw list that a step of a frame with these instances
// fills, in order, as indices into the pass's faces (which gain those not
// met before; `index` maps entries to them).
std::vector<int> Drawn(const int16_t* list, const InstanceEntry* instances, OutlinePass& pass, std::vector<int>& index) {
    std::vector<int> drawn;
    for (int pos = 1; pos <= list[0]; ++pos) {
        const int f = list[pos];
        if (!StepDrawsFace(f, instances)) continue;
        if (index[size_t(f)] < 0) {
            const FaceEntry& face = FaceTable[f - 1];
            index[size_t(f)] = int(pass.faces.size());
            pass.faces.push_back(OutlineFace{f, face.Color, face.FirstCoord - 1, face.NumCoords});
        }
        drawn.push_back(index[size_t(f)]);
    }
    return drawn;
}

// The replay mode's palette and the played rate.
void StartPass(OutlinePass& pass) {
    pass = OutlinePass();
    EnterReplayMode();
    ReadShownPalette(pass.palette);
    pass.rate = PlayedRate(Header.Rate);
}

}  // namespace

bool CollectPass(int16_t first, int16_t last, bool withSteps, OutlinePass& pass) {
    PlaybackRange range;
    if (!OpenPlaybackRange(first, last, range)) return false;
    StartPass(pass);
    PreparePlaybackRange(range);
    std::vector<int> index(size_t(Header.FaceCount) + 1, -1);
    FrameNode* cur = range.firstNode;
    for (int i = 1; i <= range.n; ++i, cur = NextRangeFrame(range, cur)) {
        if (cur->Steps <= 0) continue;
        OutlineFrame frame;
        frame.number = first + i - 1;
        frame.steps = cur->Steps;
        frame.drawn = Drawn(DrawListTable[i - 1], cur->Instances, pass, index);
        const FrameNode* target = range.first == range.last ? cur : NextRangeFrame(range, cur);
        for (int j = 0; j < Header.CoordCount; ++j) {
            frame.from.push_back(OnPage(cur->Coords[j]));
            frame.to.push_back(OnPage(target->Coords[j]));
        }
        if (withSteps) {
            ResetMorph(MorphTable[i - 1], Header.CoordCount);
            for (int k = 1; k <= cur->Steps; ++k) {
                StepMorph(MorphTable[i - 1], Header.CoordCount);
                pass.steps.push_back(StepPoints());
            }
        }
        pass.frames.push_back(std::move(frame));
    }
    ClosePlaybackRange(range);
    return !pass.frames.empty();
}

void CollectFrame(int16_t n, OutlinePass& pass) {
    // As RenderFrame: a range of one frame morphs the frame onto itself.
    PlaybackRange range;
    const bool drawable = OpenPlaybackRange(n, n, range);
    StartPass(pass);
    if (!drawable) return;
    PreparePlaybackRange(range);
    std::vector<int> index(size_t(Header.FaceCount) + 1, -1);
    OutlineFrame frame;
    frame.number = n;
    frame.steps = 1;
    frame.drawn = Drawn(DrawListTable[0], range.firstNode->Instances, pass, index);
    ResetMorph(MorphTable[0], Header.CoordCount);
    StepMorph(MorphTable[0], Header.CoordCount);
    pass.steps.push_back(StepPoints());
    frame.from = frame.to = pass.steps.back();
    pass.frames.push_back(std::move(frame));
    ClosePlaybackRange(range);
}
