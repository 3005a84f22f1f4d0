// Property dialogs of the current animation: the root and title, an
// object, a face (name, playback colour, editor colour, visibility and depth
// in the current frame), and the palette editor opened from the face.
// All are modal; they change the document only as each one states.
//
// While the face dialog and the palette editor are open, colour 5 of the
// editing screen is the swatch: ShowPaletteEntry loads an animation colour
// into it, so whatever is drawn in colour 5 shows that colour.
#pragma once
#include <cstdint>

// Names of the editing screen's sixteen colours, indexed by EditorColor.
extern const char* const EditorColorNames[16];

// The controls of each dialog, in creation order.
enum class RootControl : int16_t { Ok = 1, Name, Frame, Title, Faces, Coords, Frames, Steps };
enum class ObjectControl : int16_t { Ok = 1, Name, Frame, Parent };
enum class FaceControl : int16_t {
    Ok = 1, Name, Color, Swatch, Change, Editor, Drop, Frame, Visible, Z,
};
enum class PaletteControl : int16_t { Ok = 1, Cancel, Swatch, Red, Green, Blue };

// Entry 1's name and the animation's title, with the counts for show.
void ViewRoot();
// The name of an object other than the root, with its parent's name.
void ViewObject(int16_t entry);
// A face. `confirmed` must be false on entry; it is true afterwards when
// the user confirmed or picked an editor colour, and exactly then the
// fields are written back. A playback colour confirmed in its field (or
// taken for the palette editor) is written at once, whatever follows.
void ViewFace(int16_t entry, bool& confirmed);
// Edits one palette entry with three sliders; kept on " _OK ", the whole
// palette as it was otherwise.
void ChangePalette(uint8_t index);
// Colour 5 of the editing screen := the animation's palette entry.
void ShowPaletteEntry(uint8_t index);
