// Videos of playback through FFmpeg's libraries: H.264 in MP4 or VP9 in
// WebM, one video frame per replay tick (35 a second). Pictures (pages,
// or the part of them exported, as the Enlargement says) arrive one per
// shown step with the ticks it stays on screen, and each is repeated for
// its ticks, so the video lasts as long as playback to the tick.
//
// Pixels: by default 4:2:0 YUV (BT.709, limited range), which every
// player takes; 4:2:0 needs an even width and height, so an odd one gets
// one more column or row, a copy of the last. Lossless: H.264 (High 4:4:4
// Predictive, quantiser 0) of RGB and VP9 (profile 1, lossless mode) of
// planar GBR, every pixel exact, at any size; fewer players take those.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "anitool/enlarge.h"
#include "anitool/step_pictures.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
struct SwsContext;
class OutputFile;

enum class VideoKind { Mp4, WebM };

// The kind a file name asks for by its extension (.mp4 or .webm, in any
// case); false for any other.
bool VideoKindOf(const std::string& path, VideoKind& kind);

// Video frames a second: one per replay tick.
constexpr int kVideoFrameRate = 35;

class VideoWriter {
public:
    VideoWriter() = default;
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Starts the video in the created output file, its pictures `size`
    // in the palette's colours. The file must outlive the writer.
    bool Open(OutputFile& file, VideoKind kind, const Enlargement& size, const ShownPalette& palette, bool lossless);
    // Adds the picture for `ticks` frames.
    bool Add(const PagePicture& picture, int64_t ticks);
    // Encodes what is pending and writes the file's end (the file stays to
    // be committed).
    bool Close();

    // Why the last call failed.
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& what, int code);
    bool Encode(const AVFrame* frame);
    void FillFrame(const PagePicture& picture);
    void Release();
    // The muxer's writes and seeks, into the output file.
    friend struct VideoIo;

    OutputFile* file_ = nullptr;
    Enlargement size_;
    ShownPalette palette_{};
    // The video's picture size (even where 4:2:0 needs it).
    int width_ = 0, height_ = 0;
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scale_ = nullptr;
    bool headerWritten_ = false;
    // The picture in RGB at the video's size, before conversion.
    std::vector<uint8_t> rgb_;
    // Where the muxer writes, and how far the file reaches.
    uint64_t position_ = 0, end_ = 0;
    int64_t frames_ = 0;  // written so far: the next one's time
    std::string error_;
};
