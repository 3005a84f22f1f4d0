// The sample animations of samples/, made by scripted runs of the real
// programs: plexa builds each shape (new animation, objects and faces,
// points dragged and transformed in its vector editor, colours and depths
// set in the face dialog) and saves it; kinora loads it, adds frames,
// poses each frame in the editor, sets rate and steps, and saves the
// animation. Everything goes through the programs' main loops on the
// headless machine, driven by timed keyboard and mouse input, as a user
// would make them in the window.
#pragma once
#include <string>
#include <vector>

namespace samples {

// The samples, in the order they are made.
const std::vector<std::string>& SampleNames();  // "SHAPE.ANI", "WALK.ANI", ...

// Makes every sample in the host directory (which must exist and should
// have a short path: the file chooser's directory field holds 24
// characters). False, with the reason, when a run did not end as planned.
bool MakeSamples(const std::string& hostDir, std::string& reason);

}  // namespace samples
