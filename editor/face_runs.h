// Which points belong to which face, asked safely. A face's run of points
// is only used when it lies wholly within the frame's points: the loader
// refuses runs that do not, but the editor reads and writes the point
// arrays through these runs and must not depend on that alone.
#pragma once
#include <cstdint>

struct FaceEntry;

// A face (not an object) with at least one point whose run 1-based
// FirstCoord .. FirstCoord + NumCoords - 1 lies within 1 .. CoordCount.
bool RunFits(const FaceEntry& face);
// The first face-table entry (1-based) whose fitting run holds point p;
// 0 when no such face owns it.
int16_t OwnerFace(int32_t p);
