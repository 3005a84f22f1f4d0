// kinoplay, the player: plays one animation file over its whole range,
// again and again, as kinora's PLAY does, until a key is pressed; for an
// animation shown on its own (in a web page, say). Nothing is edited or
// saved.
#pragma once
#include <string>

// Plays the file (a DOS path; "/" separates too, so a relative host path
// from the working directory serves). Returns the exit code: 0 after
// playing, 1 when the file is refused (the programs' message is on the
// text screen after "Anim replayer error: "), 2 without a file.
int PlayerMain(const std::string& path);
