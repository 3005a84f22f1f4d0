#include "anitool/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "anitool/output_file.h"

namespace {

// Bytes the muxer hands over at a time.
constexpr int kIoBlock = 65536;

std::string AvText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The encoder and its settings for each kind. 4:2:0 at constant quality
// 18 (x264, tuned for flat animation) and 24 (VP9, whose scale runs
// higher): on the tests' animations lower factors made files a quarter
// larger with pictures hardly nearer the page, higher ones two to four
// times the ripples inside faces.
struct Encoding {
    const char* encoder;
    AVPixelFormat pixels;
    std::vector<std::pair<const char*, const char*>> options;
};

Encoding EncodingFor(VideoKind kind, bool lossless) {
    if (kind == VideoKind::Mp4) {
        if (lossless) return {"libx264rgb", AV_PIX_FMT_RGB24, {{"preset", "medium"}, {"qp", "0"}}};
        return {"libx264", AV_PIX_FMT_YUV420P, {{"preset", "medium"}, {"tune", "animation"}, {"crf", "18"}}};
    }
    if (lossless) {
        return {"libvpx-vp9", AV_PIX_FMT_GBRP, {{"lossless", "1"}, {"deadline", "good"}, {"cpu-used", "4"}, {"row-mt", "1"}}};
    }
    return {"libvpx-vp9",
            AV_PIX_FMT_YUV420P,
            {{"crf", "24"}, {"b", "0"}, {"deadline", "good"}, {"cpu-used", "4"}, {"row-mt", "1"}}};
}

}  // namespace

// The muxer writes through these into the output file, which it may go
// back in to fill in sizes.
struct VideoIo {
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    static int Write(void* opaque, const uint8_t* data, int size) {
#else
    static int Write(void* opaque, uint8_t* data, int size) {
#endif
        auto* writer = static_cast<VideoWriter*>(opaque);
        if (!writer->file_->Write(data, size_t(size))) return AVERROR(EIO);
        writer->position_ += uint64_t(size);
        writer->end_ = std::max(writer->end_, writer->position_);
        return size;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* writer = static_cast<VideoWriter*>(opaque);
        if (whence & AVSEEK_SIZE) return int64_t(writer->end_);
        int64_t to = offset;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: break;
        case SEEK_CUR: to += int64_t(writer->position_); break;
        case SEEK_END: to += int64_t(writer->end_); break;
        default: return AVERROR(EINVAL);
        }
        if (to < 0) return AVERROR(EINVAL);
        if (!writer->file_->Seek(uint64_t(to))) return AVERROR(EIO);
        writer->position_ = uint64_t(to);
        return to;
    }
};

bool VideoKindOf(const std::string& path, VideoKind& kind) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto endsWith = [&lower](const std::string& end) {
        return lower.size() > end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    if (endsWith(".mp4")) {
        kind = VideoKind::Mp4;
        return true;
    }
    if (endsWith(".webm")) {
        kind = VideoKind::WebM;
        return true;
    }
    return false;
}

VideoWriter::~VideoWriter() { Release(); }

void VideoWriter::Release() {
    sws_freeContext(scale_);
    scale_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (io_ != nullptr) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    avformat_free_context(format_);
    format_ = nullptr;
    stream_ = nullptr;
}

bool VideoWriter::Fail(const std::string& what, int code) {
    // For the file's own failures the file's reason says more.
    if (file_ != nullptr && !file_->Error().empty()) {
        error_ = file_->Error();
    } else {
        error_ = what + (code < 0 ? ": " + AvText(code) : std::string());
    }
    return false;
}

bool VideoWriter::Open(OutputFile& file, VideoKind kind, const Enlargement& size, const ShownPalette& palette,
                       bool lossless) {
    // The libraries' own reports would break the promise of one line per
    // failure; their failures come back as codes.
    av_log_set_level(AV_LOG_QUIET);
    file_ = &file;
    size_ = size;
    palette_ = palette;
    const Encoding encoding = EncodingFor(kind, lossless);
    const bool subsampled = encoding.pixels == AV_PIX_FMT_YUV420P;
    width_ = size.Width() + (subsampled ? size.Width() % 2 : 0);
    height_ = size.Height() + (subsampled ? size.Height() % 2 : 0);

    const AVCodec* codec = avcodec_find_encoder_by_name(encoding.encoder);
    if (codec == nullptr) return Fail(std::string("no encoder ") + encoding.encoder + " in this FFmpeg", 0);
    int code = avformat_alloc_output_context2(&format_, nullptr, kind == VideoKind::Mp4 ? "mp4" : "webm", nullptr);
    if (code < 0) return Fail("cannot start the container", code);
    stream_ = avformat_new_stream(format_, nullptr);
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (stream_ == nullptr || codec_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
        return Fail("out of memory", AVERROR(ENOMEM));
    }

    codec_->width = width_;
    codec_->height = height_;
    codec_->pix_fmt = encoding.pixels;
    codec_->time_base = AVRational{1, kVideoFrameRate};
    codec_->framerate = AVRational{kVideoFrameRate, 1};
    codec_->sample_aspect_ratio = AVRational{1, 1};
    if (subsampled) {
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->colorspace = AVCOL_SPC_BT709;
        codec_->color_primaries = AVCOL_PRI_BT709;
        codec_->color_trc = AVCOL_TRC_BT709;
    } else {
        codec_->color_range = AVCOL_RANGE_JPEG;
        codec_->colorspace = AVCOL_SPC_RGB;
        codec_->color_primaries = AVCOL_PRI_BT709;
        codec_->color_trc = AVCOL_TRC_IEC61966_2_1;
    }
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    for (const auto& [name, value] : encoding.options) av_dict_set(&options, name, value, 0);
    code = avcodec_open2(codec_, codec, &options);
    av_dict_free(&options);
    if (code < 0) return Fail(std::string("cannot start the encoder ") + encoding.encoder, code);
    code = avcodec_parameters_from_context(stream_->codecpar, codec_);
    if (code < 0) return Fail("cannot describe the stream", code);
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;

    frame_->format = codec_->pix_fmt;
    frame_->width = width_;
    frame_->height = height_;
    code = av_frame_get_buffer(frame_, 0);
    if (code < 0) return Fail("out of memory", code);
    if (subsampled) {
        // Colour at half the resolution through the scaler's bicubic
        // filter, as the ffmpeg command line takes it: an average over each
        // 2 x 2 block keeps edges sharper but costs a third more bytes.
        scale_ = sws_getContext(width_, height_, AV_PIX_FMT_RGB24, width_, height_, AV_PIX_FMT_YUV420P,
                                SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
        if (scale_ == nullptr) return Fail("cannot convert the colours", 0);
        // Full-range RGB in, BT.709 limited range out, as the stream says.
        sws_setColorspaceDetails(scale_, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709),
                                 0, 0, 1 << 16, 1 << 16);
    }
    rgb_.assign(size_t(width_) * size_t(height_) * 3, 0);

    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBlock));
    if (buffer == nullptr) return Fail("out of memory", AVERROR(ENOMEM));
    io_ = avio_alloc_context(buffer, kIoBlock, 1, this, nullptr, &VideoIo::Write, &VideoIo::Seek);
    if (io_ == nullptr) {
        av_free(buffer);
        return Fail("out of memory", AVERROR(ENOMEM));
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    code = avformat_write_header(format_, nullptr);
    if (code < 0) return Fail("cannot write the header", code);
    headerWritten_ = true;
    return true;
}

void VideoWriter::FillFrame(const PagePicture& picture) {
    // The picture enlarged, in RGB, its last column and row repeated where
    // the video is larger.
    const std::vector<uint8_t> indices = Enlarge(picture, size_);
    const int w = size_.Width(), h = size_.Height();
    uint8_t* out = rgb_.data();
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = &indices[size_t(std::min(y, h - 1)) * size_t(w)];
        for (int x = 0; x < width_; ++x) {
            const uint8_t* c = palette_.rgb[row[std::min(x, w - 1)]];
            *out++ = c[0], *out++ = c[1], *out++ = c[2];
        }
    }
    const uint8_t* rows = rgb_.data();
    const int stride = width_ * 3;
    switch (codec_->pix_fmt) {
    case AV_PIX_FMT_YUV420P:
        sws_scale(scale_, &rows, &stride, 0, height_, frame_->data, frame_->linesize);
        break;
    case AV_PIX_FMT_RGB24:
        for (int y = 0; y < height_; ++y)
            std::copy(rows + size_t(y) * size_t(stride), rows + size_t(y + 1) * size_t(stride),
                      frame_->data[0] + ptrdiff_t(y) * frame_->linesize[0]);
        break;
    default:  // planar G, B, R
        for (int y = 0; y < height_; ++y) {
            const uint8_t* c = rows + size_t(y) * size_t(stride);
            uint8_t* g = frame_->data[0] + ptrdiff_t(y) * frame_->linesize[0];
            uint8_t* b = frame_->data[1] + ptrdiff_t(y) * frame_->linesize[1];
            uint8_t* r = frame_->data[2] + ptrdiff_t(y) * frame_->linesize[2];
            for (int x = 0; x < width_; ++x, c += 3) r[x] = c[0], g[x] = c[1], b[x] = c[2];
        }
        break;
    }
}

bool VideoWriter::Encode(const AVFrame* frame) {
    int code = avcodec_send_frame(codec_, frame);
    if (code < 0) return Fail("cannot encode", code);
    for (;;) {
        code = avcodec_receive_packet(codec_, packet_);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) return Fail("cannot encode", code);
        // Every frame stays one tick; the muxer takes the last one's
        // length from here.
        packet_->duration = 1;
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        code = av_interleaved_write_frame(format_, packet_);
        if (code < 0) return Fail("cannot write", code);
    }
}

bool VideoWriter::Add(const PagePicture& picture, int64_t ticks) {
    if (!headerWritten_) return Fail("not open", 0);
    // The encoder may still hold the frame's pixels.
    const int code = av_frame_make_writable(frame_);
    if (code < 0) return Fail("out of memory", code);
    FillFrame(picture);
    for (int64_t t = 0; t < ticks; ++t) {
        frame_->pts = frames_++;
        if (!Encode(frame_)) return false;
    }
    return true;
}

bool VideoWriter::Close() {
    if (!headerWritten_) return Fail("not open", 0);
    headerWritten_ = false;
    bool ok = Encode(nullptr);
    if (ok) {
        const int code = av_write_trailer(format_);
        if (code < 0) ok = Fail("cannot finish the file", code);
    }
    if (ok) {
        avio_flush(io_);
        if (io_->error < 0) ok = Fail("cannot write", io_->error);
    }
    Release();
    return ok;
}
