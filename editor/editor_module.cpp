// The editor's start-up.
#include "editor/editor_module.h"

#include "document/anim_model.h"
#include "editor/edit_controls.h"
#include "editor/transform_math.h"
#include "editor/transforms.h"
#include "editor/view_state.h"

void InitEditorModule() {
    ZoomLevel = 0;
    ZoomShift = 1;
    ViewCenterX = 0;
    ViewCenterY = 0;
    PendingZoom = 0;
    EditWindow = nullptr;
    RotateAxis = AxisZ;
    ScaleX = ScaleY = true;
    // The undo copy and the stored selections belong to an animation: one
    // that is loaded keeps its own.
    if (!AnimLoaded) {
        UndoCoords = nullptr;
        for (bool& set : StoredSelectionSet) set = false;
    }
}
