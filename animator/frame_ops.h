// Adding, deleting and copying frames of the loaded animation. The
// operations ask and tell over the owner window and change the document;
// what the caller shows of the document (its frame fields and the
// preview) they leave to it, saying in their result what has to be
// brought up to date.
#pragma once
#include <cstdint>

struct Window;

// What a frame operation changed that the caller shows.
enum class FrameOpResult : uint8_t {
    Nothing,            // refused or cancelled: nothing changed
    FrameInfo,          // frame count, play range or steps (same current frame)
    FrameInfoAndPreview,// the current frame is another one
    Preview,            // the current frame's points
};

FrameOpResult AddFrame(Window* owner);
FrameOpResult DeleteFrame(Window* owner);
FrameOpResult CopyFromFrame(Window* owner);
