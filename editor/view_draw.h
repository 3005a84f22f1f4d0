// Drawing the editor's view: every face of the current frame as an outline
// in the colour of its class, the selected points as crosses, and the XOR
// drawings that rubber bands are made of.
#pragma once
#include <cstdint>

#include "platform/graph.h"

// How a face-table entry is drawn, decided afresh at every redraw.
enum class FaceClass : uint8_t {
    None,    // an object, a face without points or with a run outside the points
    Hidden,  // not visible in the current frame: dark grey
    Marked,  // at least one of its points selected: white, on top
    Plain,   // light grey
};

constexpr uint8_t HiddenFaceColour = 8;
constexpr uint8_t PlainFaceColour = 7;
constexpr uint8_t MarkedFaceColour = 15;
constexpr uint8_t SelectedCrossColour = 12;

// The class of entry f (1-based) in the current frame.
FaceClass ClassifyFace(int f);

// Redraws the view area for the current frame (cleared when nothing is
// loaded), then discards waiting keys.
void DrawEditView();

// The closed quadrilateral through four view positions in XOR mode with
// the dotted line style; drawing it again removes it. Leaves copy mode set
// and the dotted style on.
void DrawXorQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                 uint8_t colour);

// A corner for the graphics library at a view position: any 32-bit value,
// drawn where it is and clipped to the view.
gfx::Point ViewPoint(int32_t x, int32_t y);
