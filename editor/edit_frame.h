// The vector editor: a strip of controls across the top of the screen and
// below it the view of the current frame, where every press of the left
// button runs one editing operation. Both programs open it on their
// current frame; it changes the document in place and returns when the
// user leaves it. The caller closes its own window first and builds it
// again afterwards.
#pragma once
#include <string>

// Runs the editor under the given title. With "Plexa" in the title the
// controls that need more than one frame are off; with no animation
// loaded, everything but the tools and "RETURN".
void EditFrame(const std::string& title);
