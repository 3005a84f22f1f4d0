// The picture of one frame below the main window: every visible face of
// the frame filled in its editor colour, deepest first, one unit two
// pixels with (0, 0) at column 320, row 217, clipped to the rows from
// PreviewTop (gui/vga_helpers.h) down.
#pragma once
#include "document/records.h"
#include "gui/vga_helpers.h"

void DrawFramePreview(FrameNode* frame);
