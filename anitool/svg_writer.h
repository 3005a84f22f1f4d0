// Playback as SVG text that a browser plays by itself (SMIL animation, no
// script): 320 x 200 user units in the page's coordinates (a point (X, Y)
// at (X + 160, Y + 100)), the page's colour 0 behind, and every face a
// polygon in its playback colour, filled even-odd as the replayer fills.
// Faces are drawn in each frame's depth order and visibility: a group of
// faces per distinct order, shown while its frames play. What repeats is
// written once: a face that never moves has no animation, a run of equal
// values is one value, and a face in several groups is defined once and
// used in each.
//
// The view box starts just short of half a unit above the page's origin.
// The replayer fills the rows from an outline's top to the row above its
// bottom, taking the edges' crossings at the top of each row; a browser
// that draws with crisp edges fills the pixels whose centres the shape
// encloses. Moved so, the browser takes the same rows and nearly the same
// crossings (the replayer's edges lean up to a pixel to the right as they
// go down, which no polygon shows; half a unit sideways would be further
// off on average). Like the replayer, nothing is drawn in the page's last
// column and row.
#pragma once
#include <string>

#include "anitool/step_outlines.h"

enum class SvgMotion {
    Steps,   // each step's points, held for the step's time
    Smooth,  // points moving linearly from each frame to the next
};

// One pass of playback, looping for ever; the pass must come with its
// steps for SvgMotion::Steps.
std::string SvgAnimation(const OutlinePass& pass, SvgMotion motion, const std::string& title);

// The pass's first step as a still picture.
std::string SvgStill(const OutlinePass& pass, const std::string& title);
