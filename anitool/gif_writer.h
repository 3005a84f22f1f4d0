// Animated GIFs of playback through giflib. Pictures (pages, or the part
// of them exported, as the Enlargement says) arrive one per shown step with the time (hundredths of a second from the
// start of the loop) at which each stops being shown. A picture equal to the one before only lengthens that one's
// delay; every other picture is written as the rectangle that changed since the picture before it, the rest of the
// screen kept (so a long file of small movements stays small). Delays come
// from the accumulated times, never below 2 hundredths, which viewers
// would stretch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "anitool/enlarge.h"
#include "anitool/step_pictures.h"

struct GifFileType;
class OutputFile;

class GifWriter {
public:
    GifWriter() = default;
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Starts the GIF in the created output file with the palette as its
    // one colour table; `loops` is how often a viewer plays it, 0 for ever.
    // The file must outlive the writer.
    bool Open(OutputFile& file, const Enlargement& size, const ShownPalette& palette, int loops);
    // Adds the picture shown until `endHundredths`.
    bool Add(const PagePicture& page, int64_t endHundredths);
    // Writes what is pending and the GIF's end (the file stays to be
    // committed).
    bool Close();

    // Why the last call failed.
    const std::string& Error() const { return error_; }
    // Pictures written so far (merged ones count once).
    int64_t FramesWritten() const { return framesWritten_; }

private:
    bool Flush();
    bool PutFrame(const PagePicture& page, int left, int top, int right, int bottom, int delay);
    bool Fail(int code);

    OutputFile* file_ = nullptr;
    GifFileType* gif_ = nullptr;
    Enlargement size_;
    std::string error_;
    // The picture on the viewer's screen after the frames written so far.
    PagePicture shown_;
    bool anyShown_ = false;
    // The picture waiting for its end time to be known.
    PagePicture pending_;
    bool hasPending_ = false;
    int64_t pendingEnd_ = 0;
    // Hundredths written as delays so far.
    int64_t written_ = 0;
    int64_t framesWritten_ = 0;
};
