// The picture of one frame below the main window.
#pragma once
#include "document/records.h"

constexpr int PreviewTop = 92;

void DrawFramePreview(FrameNode* frame);
