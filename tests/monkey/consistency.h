// What must hold of the document, the heap and plexa's object tree
// whenever a program waits for input in its main loop or in the editor:
// the checks random-input runs make after every event. Each returns an
// empty text when all holds, else what broke.
#pragma once
#include <string>

namespace monkey {

// The frame list against the header (count, links, current frame, play
// range), every face's points within the point array, the working
// references, and the arrays present exactly while an animation is loaded.
std::string CheckDocument();

// The run time's heap holds exactly the document's arrays, the saved
// backgrounds of the open windows and the object tree's nodes (playback
// buffers, which live only while a playback runs, are not expected).
std::string CheckHeap();

// plexa's object tree and the loaded face table describe the same shape:
// a node per entry, the same names, kinds, colours, links, depths,
// visibility and points.
std::string CheckObjectTree();

}  // namespace monkey
