// anitool video: the files read back through FFmpeg's libraries. Every
// video frame is one replay tick and shows what playback shows at that
// tick (exactly with --lossless, within a stated tolerance in 4:2:0), the
// frames are as many as playback's ticks over the passes, and the file's
// duration says so.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "anitool_fixture.h"
#include "platform/machine.h"

using namespace anitool_test;

namespace {

constexpr int kFramesPerSecond = 35;
const int64_t kTickClocks = 2 * pc::kRefreshClocks;

// A video read back: the stream's description and every frame as 0xRRGGBB.
struct VideoRead {
    std::string error;  // empty when it was read
    std::string container;
    AVCodecID codec = AV_CODEC_ID_NONE;
    AVPixelFormat pixels = AV_PIX_FMT_NONE;
    int width = 0, height = 0;
    double seconds = 0;          // the container's duration
    std::vector<int64_t> ticks;  // each frame's time, in frames of 1/35 s
    std::vector<std::vector<uint32_t>> frames;
};

VideoRead ReadVideo(const std::string& path) {
    VideoRead read;
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* toRgb = nullptr;
    int stream = -1;
    std::vector<uint8_t> rgb;
    // Takes the decoder's pictures; false on a failure.
    auto drain = [&]() {
        for (;;) {
            const int code = avcodec_receive_frame(decoder, frame);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
            if (code < 0) return false;
            const AVRational perFrame{1, kFramesPerSecond};
            read.ticks.push_back(
                av_rescale_q(frame->best_effort_timestamp, format->streams[stream]->time_base, perFrame));
            toRgb = sws_getCachedContext(toRgb, frame->width, frame->height, AVPixelFormat(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_RGB24,
                                         SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
            const int* yuv = sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
            sws_setColorspaceDetails(toRgb, yuv, frame->color_range == AVCOL_RANGE_JPEG, yuv, 1, 0, 1 << 16, 1 << 16);
            rgb.assign(size_t(frame->width) * size_t(frame->height) * 3, 0);
            uint8_t* planes[1] = {rgb.data()};
            const int strides[1] = {frame->width * 3};
            sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, planes, strides);
            std::vector<uint32_t> picture(size_t(frame->width) * size_t(frame->height));
            for (size_t i = 0; i < picture.size(); ++i)
                picture[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
            read.frames.push_back(std::move(picture));
            av_frame_unref(frame);
        }
    };
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        read.error = "cannot open";
    } else if (avformat_find_stream_info(format, nullptr) < 0 ||
               (stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)) < 0) {
        read.error = "no video stream";
    } else {
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        read.container = format->iformat->name;
        read.codec = par->codec_id;
        read.pixels = AVPixelFormat(par->format);
        read.width = par->width;
        read.height = par->height;
        read.seconds = double(format->duration) / AV_TIME_BASE;
        decoder = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
        if (decoder == nullptr || avcodec_parameters_to_context(decoder, par) < 0 ||
            avcodec_open2(decoder, decoder->codec, nullptr) < 0) {
            read.error = "no decoder";
        }
        while (read.error.empty() && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && (avcodec_send_packet(decoder, packet) < 0 || !drain()))
                read.error = "cannot decode";
            av_packet_unref(packet);
        }
        if (read.error.empty() && (avcodec_send_packet(decoder, nullptr) < 0 || !drain())) read.error = "cannot decode";
    }
    sws_freeContext(toRgb);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return read;
}

// A square (colour 1) that crosses the page and passes behind a triangle
// (colour 2, bright levels) that changes depth; a bar (colour 3) that
// stands; frame 3 has Steps 0 and is never shown itself.
AnimDef Crossing(int16_t rate) {
    AnimDef def;
    def.rate = rate;
    def.faces = {FaceDef{4, 1, 15, false}, FaceDef{3, 2, 12, false}, FaceDef{4, 3, 10, false}};
    def.frames.clear();
    const std::vector<Coord> tri = {{-10, -40}, {50, 10}, {-40, 35}};
    const std::vector<Coord> bar = {{-150, 60}, {150, 60}, {150, 75}, {-150, 75}};
    const int xs[4] = {-120, -20, 30, 90};
    const int16_t steps[4] = {3, 4, 0, 2};
    const int16_t triZ[4] = {5, -5, -5, 5};
    for (int k = 0; k < 4; ++k) {
        std::vector<Coord> points = {{int16_t(xs[k]), -15}, {int16_t(xs[k] + 40), -15}, {int16_t(xs[k] + 40), 25},
                                     {int16_t(xs[k]), 25}};
        points.insert(points.end(), tri.begin(), tri.end());
        points.insert(points.end(), bar.begin(), bar.end());
        def.frames.push_back(FrameDef{steps[k], points, {{1, 0}, {1, triZ[k]}, {1, 9}}});
    }
    return def;
}
void BrightColours() {
    const uint8_t levels[3][3] = {{63, 10, 5}, {60, 55, 0}, {0, 40, 63}};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i) Header.Palette[c + 1][i] = levels[c][i];
}
constexpr int kCrossingSteps = 9;  // 3 + 4 + 2 in a pass

// What playback shows over `passes` passes of frames first to last: each
// shown page as the window shows it, and the tick it appears at, counted
// from the first; one more page than the passes' steps, so that the last
// step's end is known.
struct Timeline {
    std::vector<std::vector<uint32_t>> pages;
    std::vector<int64_t> ticks;

    // The page on screen at tick t.
    const std::vector<uint32_t>& At(int64_t t) const {
        size_t k = 0;
        while (k + 1 < ticks.size() && ticks[k + 1] <= t) ++k;
        return pages[k];
    }
};

Timeline Playback(const std::string& dos, int16_t first, int16_t last, size_t steps, int rate) {
    // Long enough for the steps at 70 / rate ticks each, and a second more.
    const int64_t keyMs = int64_t(steps + 2) * 70 / rate * 29 + 1000;
    Shown shown = PlayAndRecord(dos, first, last, keyMs);
    Timeline timeline;
    EXPECT_GT(shown.pages.size(), steps);
    for (size_t k = 0; k <= steps && k < shown.pages.size(); ++k) {
        const int64_t clocks = shown.times[k] - shown.times[0];
        EXPECT_EQ(clocks % kTickClocks, 0) << "flip " << k << " falls on a tick";
        timeline.ticks.push_back(clocks / kTickClocks);
        timeline.pages.push_back(shown.Rgb(shown.pages[k]));
    }
    return timeline;
}

// The part of a page the export shows: (left, top) onwards, each page
// pixel `scale` wide and high, in the monitor's shape 6 rows for every 5.
std::vector<uint32_t> Visible(const std::vector<uint32_t>& page, int left, int top, int width, int height, int scale,
                              bool aspect) {
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y) {
        const int r = top + (aspect ? y * 5 / (6 * scale) : y / scale);
        for (int x = 0; x < width; ++x) out.push_back(page[size_t(r) * kWidth + size_t(left + x / scale)]);
    }
    return out;
}

// How far a 4:2:0 picture is from the page it shows, in levels of 255,
// apart for the pixels near the edges of faces (within two pixels of a
// pixel of another colour) and the rest: 4:2:0 keeps colour at half the
// resolution, so colours bleed a pixel or two over edges and lossy coding
// rings a little further, while inside faces the colours stay flat. The
// mean difference of a channel on either side, and the share of the
// pixels inside that are off by more than 8 levels in a channel.
struct Likeness {
    double insideMean = 0, edgeMean = 0;
    double insideOff = 0;
};
Likeness Compare(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int width, int height,
                 int videoWidth) {
    auto nearEdge = [&](int x, int y) {
        for (int v = std::max(0, y - 2); v <= std::min(height - 1, y + 2); ++v)
            for (int u = std::max(0, x - 2); u <= std::min(width - 1, x + 2); ++u)
                if (want[size_t(v) * size_t(width) + size_t(u)] != want[size_t(y) * size_t(width) + size_t(x)])
                    return true;
        return false;
    };
    double sum[2] = {0, 0};    // inside, near an edge
    int64_t count[2] = {0, 0};
    int64_t off = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t a = got[size_t(y) * size_t(videoWidth) + size_t(x)];
            const uint32_t b = want[size_t(y) * size_t(width) + size_t(x)];
            const int side = nearEdge(x, y) ? 1 : 0;
            int worst = 0;
            for (int shift : {16, 8, 0}) {
                const int d = std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
                sum[side] += d;
                worst = std::max(worst, d);
            }
            ++count[side];
            if (side == 0) off += worst > 8;
        }
    auto per = [](double total, int64_t n) { return n > 0 ? total / double(n) : 0.0; };
    return Likeness{per(sum[0], 3 * count[0]), per(sum[1], 3 * count[1]), per(double(off), count[0])};
}

// The stated tolerance of the default 4:2:0 videos (the tests' worst:
// 0.25 levels and 0.25 % inside, 16.3 levels near edges).
constexpr double kMaxInsideMean = 1.0;
constexpr double kMaxInsideOff = 0.005;
constexpr double kMaxEdgeMean = 24.0;
bool Within(const Likeness& like) {
    return like.insideMean <= kMaxInsideMean && like.insideOff <= kMaxInsideOff && like.edgeMean <= kMaxEdgeMean;
}
void ExpectWithinTolerance(const Likeness& like, int64_t tick) {
    EXPECT_TRUE(Within(like)) << "tick " << tick << ": inside " << like.insideMean << " levels, " << like.insideOff
                              << " off; near edges " << like.edgeMean << " levels";
}

struct KindCase {
    const char* name;
    bool lossless;
    AVCodecID codec;
    AVPixelFormat pixels;
    const char* container;  // as libavformat names what it found
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name << (c.lossless ? " lossless" : ""); }

class VideoKindTest : public AnitoolTest, public ::testing::WithParamInterface<KindCase> {};

// Rate 40: steps of 1 or 2 ticks (7 ticks for every 4 steps) in an order
// that playback's pacing and triple buffering decide; a pass of 9 steps is
// 15.75 ticks, so the passes go on with the ticks where the one before
// stopped, as playback does.
TEST_P(VideoKindTest, EveryTickIsThePagePlaybackShowsThen) {
    const KindCase c = GetParam();
    const std::string file = Save(Crossing(40), "CROSS.ANI", BrightColours);
    const std::string out = Host(std::string("cross.") + c.name);
    std::vector<std::string> args = {"video", file, out, "--loops", "3"};
    if (c.lossless) args.push_back("--lossless");
    const ToolRun run = RunTool(args);
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    const size_t steps = 3 * kCrossingSteps;
    const Timeline playback = Playback(Dos("CROSS.ANI"), 1, 4, steps, 40);
    ASSERT_EQ(playback.ticks.size(), steps + 1);
    EXPECT_EQ(playback.ticks[steps], 47) << "27 steps of 7/4 ticks, in whole ticks";
    const int64_t ticks = playback.ticks[steps];

    const VideoRead video = ReadVideo(out);
    ASSERT_EQ(video.error, "");
    EXPECT_EQ(video.container.find(c.container), 0u) << video.container;
    EXPECT_EQ(video.codec, c.codec);
    EXPECT_EQ(video.pixels, c.pixels) << av_get_pix_fmt_name(video.pixels);
    ASSERT_EQ(video.width, kWidth);
    ASSERT_EQ(video.height, kHeight);
    ASSERT_EQ(int64_t(video.frames.size()), ticks) << "one frame per tick";
    for (int64_t t = 0; t < ticks; ++t) ASSERT_EQ(video.ticks[size_t(t)], t) << "frame " << t;
    EXPECT_NEAR(video.seconds * kFramesPerSecond, double(ticks), 0.05) << video.seconds << " s";

    for (int64_t t = 0; t < ticks; ++t) {
        const std::vector<uint32_t>& page = playback.At(t);
        if (c.lossless) {
            ASSERT_EQ(video.frames[size_t(t)], page) << "tick " << t;
        } else {
            ExpectWithinTolerance(Compare(video.frames[size_t(t)], page, kWidth, kHeight, kWidth), t);
        }
    }
    if (!c.lossless) {
        // Not blurred into the right pictures by chance: the neighbouring
        // steps are further off than the tolerance.
        EXPECT_FALSE(Within(Compare(video.frames[10], playback.At(15), kWidth, kHeight, kWidth)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, VideoKindTest,
    ::testing::Values(KindCase{"mp4", false, AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, "mov"},
                      KindCase{"webm", false, AV_CODEC_ID_VP9, AV_PIX_FMT_YUV420P, "matroska"},
                      KindCase{"mp4", true, AV_CODEC_ID_H264, AV_PIX_FMT_GBRP, "mov"},
                      KindCase{"webm", true, AV_CODEC_ID_VP9, AV_PIX_FMT_GBRP, "matroska"}));

struct RateCase {
    int16_t stored;
    int loops;
    int64_t frames;  // ticks of one pass times the loops
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << "Rate " << c.stored << " x " << c.loops; }

class VideoRateTest : public AnitoolTest, public ::testing::WithParamInterface<RateCase> {};

// Where a pass is a whole number of ticks, the video has that many frames
// for each pass; and the still frames of a step are all there.
TEST_P(VideoRateTest, FramesAreThePassesTicks) {
    const RateCase c = GetParam();
    AnimDef def = ShapesAnim(OneTriangle(), 2, 30, 10, 2);  // 4 steps a pass
    def.rate = c.stored;
    const std::string file = Save(def, "RATE.ANI");
    const std::string out = Host("rate.mp4");
    ASSERT_EQ(RunTool({"video", file, out, "--loops", std::to_string(c.loops)}).code, kExitOk);
    const VideoRead video = ReadVideo(out);
    ASSERT_EQ(video.error, "");
    EXPECT_EQ(int64_t(video.frames.size()), c.frames);
    EXPECT_NEAR(video.seconds * kFramesPerSecond, double(c.frames), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Rates, VideoRateTest,
                         ::testing::Values(RateCase{70, 1, 4},      // a step a tick
                                           RateCase{35, 3, 24},     // two ticks a step
                                           RateCase{14, 2, 40},     // the default: five
                                           RateCase{0, 1, 280},     // played as 1: 70 ticks a step
                                           RateCase{500, 2, 8}));   // played as 70

struct SizeCase {
    const char* out;
    std::vector<std::string> options;
    bool lossless;
    int left, top, width, height, scale;  // the part shown and its enlargement
    bool aspect;
    int videoWidth, videoHeight;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.out << ' ';
    for (const std::string& o : c.options) *os << o << ' ';
    *os << (c.lossless ? "lossless" : "");
}

class VideoSizeTest : public AnitoolTest, public ::testing::WithParamInterface<SizeCase> {};

// Enlarged and cropped as the other exports; an odd size in 4:2:0 gets a
// copy of its last column or row, and 4:4:4 keeps it.
TEST_P(VideoSizeTest, EveryPixelBecomesABlockAndOddSizesArePaddedOnlyForFourTwoZero) {
    const SizeCase c = GetParam();
    const std::string file = Save(Crossing(70), "CROSS.ANI", BrightColours);
    const std::string out = Host(c.out);
    std::vector<std::string> args = {"video", file, out, "--to", "2"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (c.lossless) args.push_back("--lossless");
    ASSERT_EQ(RunTool(args).code, kExitOk);
    const Timeline playback = Playback(Dos("CROSS.ANI"), 1, 2, 7, 70);
    const VideoRead video = ReadVideo(out);
    ASSERT_EQ(video.error, "");
    ASSERT_EQ(video.width, c.videoWidth);
    ASSERT_EQ(video.height, c.videoHeight);
    ASSERT_EQ(video.frames.size(), 7u);
    const int width = c.width * c.scale, height = c.aspect ? c.height * c.scale * 6 / 5 : c.height * c.scale;
    for (size_t t = 0; t < 7; ++t) {
        const std::vector<uint32_t> want = Visible(playback.At(int64_t(t)), c.left, c.top, width, height, c.scale, c.aspect);
        const std::vector<uint32_t>& got = video.frames[t];
        if (c.lossless) {
            EXPECT_EQ(got, want) << "tick " << t;
            continue;
        }
        ExpectWithinTolerance(Compare(got, want, width, height, video.width), int64_t(t));
        // An added column or row is the last one again (not black), as far
        // as lossy coding keeps it: the mean difference of their pixels.
        auto apart = [&](int x0, int y0, int x1, int y1, int count, bool down) {
            double sum = 0;
            for (int k = 0; k < count; ++k) {
                const uint32_t a = got[size_t(y0 + (down ? k : 0)) * size_t(video.width) + size_t(x0 + (down ? 0 : k))];
                const uint32_t b = got[size_t(y1 + (down ? k : 0)) * size_t(video.width) + size_t(x1 + (down ? 0 : k))];
                for (int shift : {16, 8, 0}) sum += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
            }
            return sum / (3 * count);
        };
        if (video.width > width) {
            EXPECT_LE(apart(width, 0, width - 1, 0, height, true), 4.0) << "tick " << t;
        }
        if (video.height > height) {
            EXPECT_LE(apart(0, height, 0, height - 1, width, false), 4.0) << "tick " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VideoSizeTest,
    ::testing::Values(SizeCase{"a.webm", {"--scale", "2", "--aspect"}, false, 0, 0, 320, 200, 2, true, 640, 480},
                      SizeCase{"a.webm", {"--crop", "41,63,101,51"}, false, 41, 63, 101, 51, 1, false, 102, 52},
                      SizeCase{"a.mp4", {"--crop", "41,63,101,51"}, false, 41, 63, 101, 51, 1, false, 102, 52},
                      SizeCase{"a.mp4", {"--crop", "41,63,101,51"}, true, 41, 63, 101, 51, 1, false, 101, 51},
                      SizeCase{"a.webm", {"--crop", "100,70,33,25", "--scale", "3", "--aspect"}, true, 100, 70, 33, 25,
                               3, true, 99, 90}));

}  // namespace
