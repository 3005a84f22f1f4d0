// Animated GIFs of playback through giflib. Pictures (pages, or the part
// of them exported, as the Enlargement says) arrive one per shown step
// with the time (hundredths of a second from the start of the loop) at
// which each stops being shown. A picture that shows the same as the one
// before only lengthens that one's delay; every other picture is written
// as the rectangle that changed since the picture before it, the rest of
// the screen kept (so a long file of small movements stays small). Delays
// come from the accumulated times, never below 2 hundredths, which viewers
// would stretch.
//
// Each picture is coded in the smallest of a few ways, tried in turn: its
// colours from the file's table of every colour the animation can show,
// or from a table of its own when that is shorter; every pixel of the
// rectangle in its colour, or the unchanged ones transparent, or each
// unchanged one whichever of the two makes the longer runs of one code.
// Every way is compressed into memory (gif_lzw.h), and only the smallest
// goes through giflib to the file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anitool/enlarge.h"
#include "anitool/gif_colours.h"
#include "anitool/gif_lzw.h"
#include "anitool/step_pictures.h"

struct GifFileType;
class OutputFile;

class GifWriter {
public:
    GifWriter() = default;
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Starts the GIF in the created output file. `colours`: the palette
    // indices the pictures can show (one outside them costs a picture its
    // own table, nothing more). `loops` is how often a viewer plays it, 0
    // for ever. The file must outlive the writer.
    bool Open(OutputFile& file, const Enlargement& size, const ShownPalette& palette, const ColourSet& colours,
              int loops);
    // Adds the picture shown until `endHundredths`.
    bool Add(const PagePicture& page, int64_t endHundredths);
    // Writes what is pending and the GIF's end (the file stays to be
    // committed).
    bool Close();

    // Why the last call failed.
    const std::string& Error() const { return error_; }
    // Pictures written so far (merged ones count once).
    int64_t FramesWritten() const { return framesWritten_; }

    // The rectangle of a picture that is written, in source pixels.
    struct Rect {
        int left, top, right, bottom;  // inclusive
    };

private:
    // What an unchanged pixel of a picture's rectangle is coded as.
    enum class Unchanged { Kept, Transparent, FewestChanges };
    static constexpr int kWayKinds = 6;
    struct Way;
    static int WriteToMemory(GifFileType* gif, const uint8_t* data, int length);

    bool Flush();
    bool PutPicture(const PagePicture& page, const Rect& rect, int delay, bool whole);
    // Codes the rectangle one way after what `coded_` holds, noting in
    // `progress_` the data's length after each output row; false when
    // giflib fails. Stops early (and says so) once it falls behind the
    // `leader`'s progress.
    bool Code(const Way& way, const Rect& rect, int delay, const std::vector<size_t>* leader, bool& complete);
    bool PassOn(size_t from, size_t to);
    bool Fail(int code);
    bool FailFile();

    OutputFile* file_ = nullptr;
    GifFileType* gif_ = nullptr;
    Enlargement size_;
    ShownPalette palette_{};
    std::unique_ptr<ColourKeys> keys_;
    ColourTable global_;
    std::string error_;
    // What giflib has written and not yet passed on to the file.
    std::vector<uint8_t> coded_;
    // The picture on the viewer's screen after the frames written so far,
    // and the one waiting for its end time to be known, both in keys.
    PagePicture shown_;
    bool anyShown_ = false;
    PagePicture pending_;
    bool hasPending_ = false;
    // The picture being added, in keys.
    PagePicture incoming_;
    int64_t pendingEnd_ = 0;
    // The rectangle's keys and whether each changed, source pixels row by
    // row; one way's codes of it, and a line of output codes.
    std::vector<uint8_t> rectKeys_, rectChanged_, rectCodes_, line_;
    LzwCoder lzw_;
    std::vector<size_t> progress_, bestProgress_;
    // The kind of way that coded the last picture.
    int lastKind_ = 0;
    // Hundredths written as delays so far.
    int64_t written_ = 0;
    int64_t framesWritten_ = 0;
};
