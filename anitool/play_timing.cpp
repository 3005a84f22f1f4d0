#include "anitool/play_timing.h"

#include "document/anim_model.h"
#include "platform/machine.h"

namespace {

// Rate units that make one step, and refreshes per replay tick.
constexpr int64_t kStepUnits = 70;
constexpr int64_t kRefreshesPerTick = 2;

}  // namespace

int PlayedRate(int storedRate) {
    if (storedRate < 1) return 1;
    if (storedRate > kStepUnits) return int(kStepUnits);
    return storedRate;
}

double StepStartSeconds(int playedRate, int64_t step) {
    return double(step) * double(kStepUnits * kRefreshesPerTick * pc::kRefreshClocks) /
           (double(playedRate) * double(pc::kClockHz));
}

int64_t StepStartHundredths(int playedRate, int64_t step) {
    // step * 70 * 2 * 17045 * 100 / (rate * 1193182), rounded half up; the
    // largest loop (500 frames of 32767 steps) stays far inside 64 bits.
    const int64_t num = step * kStepUnits * kRefreshesPerTick * pc::kRefreshClocks * 100;
    const int64_t den = int64_t(playedRate) * pc::kClockHz;
    return (2 * num + den) / (2 * den);
}

int64_t StepStartTick(int playedRate, int64_t step) {
    auto ticksToLetGo = [playedRate](int64_t k) { return (k * kStepUnits + playedRate - 1) / playedRate; };
    return ticksToLetGo(step + 3) - ticksToLetGo(3);
}

int64_t StepsInRange(int first, int last) {
    int64_t steps = 0;
    int n = 1;
    for (FrameNode* node = FirstFrame; node != nullptr && n <= last; node = node->Next, ++n)
        if (n >= first && node->Steps > 0) steps += node->Steps;
    return steps;
}
