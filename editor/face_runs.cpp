// Face runs within the points.
#include "editor/face_runs.h"

#include "document/anim_model.h"

bool RunFits(const FaceEntry& face) {
    if (face.IsObject == 1 || face.NumCoords <= 0 || face.FirstCoord < 1) return false;
    // The end is inclusive: FirstCoord 5 with NumCoords 4 ends at point 8, so a CoordCount of 8
    // passes and 7 fails.
    return int32_t(face.FirstCoord) + face.NumCoords - 1 <= Header.CoordCount;
}

int16_t OwnerFace(int32_t p) {
    if (!AnimLoaded || FaceTable == nullptr) return 0;
    for (int f = 1; f <= Header.FaceCount; ++f) {
        const FaceEntry& face = FaceTable[f - 1];
        // Objects and runs that do not fit are never returned.
        if (!RunFits(face)) continue;
        if (face.FirstCoord <= p && p < int32_t(face.FirstCoord) + face.NumCoords) return static_cast<int16_t>(f);
    }
    return 0;
}
