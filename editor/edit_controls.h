// The editor window and its controls, in creation order. The editor's
// operations open their dialogs over the window and switch its toggles
// through here, without reaching into the editor's loop.
#pragma once
#include <cstdint>

struct Window;

// The editor window while the editor runs; nil otherwise. The editor's
// dialogs open over it.
extern Window* EditWindow;

enum class EditControl : int16_t {
    Return = 1,
    View,
    Select,
    All,
    None,
    ZoomNo,  // the zoom group: "NO", "ZOOM*2", "*4"
    Zoom2,
    Zoom4,
    AnimPos,
    ToolFrame,  // the sunken frame behind the tool row
    Copy,
    Undo,
    ToolEdit,  // the tool group: drag one point ...
    ToolMove,
    ToolRotateZ,
    ToolRotateX,
    ToolRotateY,
    ToolScale,
    ToolScaleX,
    ToolScaleY,  // ... scale vertically
};

// The zoom toggle that stands for a zoom level (0, 1, 2).
constexpr EditControl ZoomToggle(uint8_t level) {
    return static_cast<EditControl>(static_cast<int16_t>(EditControl::ZoomNo) + level);
}
