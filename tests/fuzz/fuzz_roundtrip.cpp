// Whatever the reader accepts must survive a save and a second load: the
// second load holds the same header (but the save date), face table and
// frames as the first, the saved file has exactly the size its counts
// give, saving the second load again writes the same bytes, and nothing
// is left open or allocated.
#include "fuzz_support.h"

namespace {
std::string InHost, InDos, OutHost, OutDos;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartMachine();
    InHost = fuzz::ScratchFile("roundtrip-in");
    OutHost = fuzz::ScratchFile("roundtrip-out");
    InDos = HostToDos(InHost);
    OutDos = HostToDos(OutHost);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteHostFile(InHost, data, size);
    AnimFileRead first = ReadAnimFile(InDos);
    if (first.error != AnimFileError::None) {
        fuzz::ExpectNothingLeft("after a refused file");
        return 0;
    }
    AdoptAnimation(first.anim);
    const std::string loaded = fuzz::DocumentBytes();
    const int faces = Header.FaceCount, frames = Header.FrameCount, coords = Header.CoordCount;
    if (WriteAnimFile(OutDos) != AnimFileError::None) fuzz::Fail("an accepted animation cannot be saved");
    FreeAnimation();
    const std::string written = fuzz::ReadHostFile(OutHost);
    const size_t size_expected = 819u + 26u * faces + size_t(frames) * (21u + 3u * faces + 4u * coords);
    if (written.size() != size_expected)
        fuzz::Fail("saved " + std::to_string(written.size()) + " bytes, the counts give " +
                   std::to_string(size_expected));

    AnimFileRead second = ReadAnimFile(OutDos);
    if (second.error != AnimFileError::None)
        fuzz::Fail(std::string("a saved animation is refused: ") + AnimFileMessage(second.error));
    AdoptAnimation(second.anim);
    const std::string reloaded = fuzz::DocumentBytes();
    if (reloaded != loaded)
        fuzz::Fail("the second load differs from the first: " + fuzz::FirstDifference(loaded, reloaded));
    if (WriteAnimFile(OutDos) != AnimFileError::None) fuzz::Fail("a reloaded animation cannot be saved");
    if (fuzz::ReadHostFile(OutHost) != written) fuzz::Fail("saving the reloaded animation wrote other bytes");
    FreeAnimation();
    fuzz::ExpectNothingLeft("after the round trip");
    return 0;
}
