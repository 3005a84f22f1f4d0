/*
 * Runs each command from loading the file to the finished export and turns the outcome into an
 * exit code. A Source loads the animation into shared state, where Header and the rendering and
 * collecting functions find it, so a loaded Source must be alive while they are called. The
 * exports then follow one order: settle the frames asked for, refuse impossible requests, render
 * or collect, write, and commit the output file last. The checks therefore run before an output is
 * created, and a failure midway returns without a commit.
 */
#include "anitool/commands.h"

#include <cstdio>
#include <filesystem>

#include "anitool/anim_info.h"
#include "anitool/anim_source.h"
#include "anitool/gif_writer.h"
#include "anitool/output_file.h"
#include "anitool/play_timing.h"
#include "anitool/png_writer.h"
#include "anitool/progress.h"
#include "anitool/step_outlines.h"
#include "anitool/step_pictures.h"
#include "anitool/svg_writer.h"
#include "anitool/video_writer.h"
#include "document/anim_model.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit code so that a caller can report and leave in one statement. Usage below does
// the same for a request the file can't meet, with exit code 2 instead of 1.
int Refuse(const ToolStreams& streams, const std::string& file, const std::string& reason) {
    streams.err << file << ": " << reason << "\n";
    return kExitRefused;
}

int Usage(const ToolStreams& streams, const std::string& file, const std::string& reason) {
    streams.err << file << ": " << reason << "\n";
    return kExitUsage;
}

// A fresh machine with the file loaded for as long as it lives; false
// (and the line written) when the programs would refuse the file.
class Source {
public:
    Source(const std::string& file, const ToolStreams& streams) {
        StartToolMachine();
        std::string reason;
        loaded_ = LoadSource(file, reason);
        if (!loaded_) Refuse(streams, file, reason);
    }
    // Frees the animation when the command's scope ends, on early returns too and also after a
    // failed load. Copying is deleted because two objects would each free the same shared
    // animation.
    ~Source() { FreeAnimation(); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool Loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

// An export must not write over the animation it reads.
bool SameFile(const std::string& a, const std::string& b) {
    // Compares the files themselves rather than the spelling, so another path or a link to the
    // same file is caught. With the error code nothing is thrown: an output that doesn't exist yet
    // gives false, the usual case.
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Fills in the defaults of the range and checks it against the file; the
// frames are numbered from 1.
bool ResolveRange(const std::string& file, ExportRange& range, const ToolStreams& streams, int& exit) {
    const int frames = Header.FrameCount;
    // A 0 stands for an option not given. With 12 frames, --from 5 alone becomes 5 to 12, --to 3
    // alone becomes 1 to 3, and --from 13 fails the next check. The defaults go in first so that
    // the checks see the real numbers.
    if (range.first == 0) range.first = 1;
    if (range.last == 0) range.last = frames;
    if (range.first > frames || range.last > frames) {
        exit = Usage(streams, file,
                     "has " + std::to_string(frames) + (frames == 1 ? " frame" : " frames") +
                         "; --from and --to must lie within 1 to " + std::to_string(frames));
        return false;
    }
    if (range.first > range.last) {
        exit = Usage(streams, file,
                     "--from " + std::to_string(range.first) + " lies after --to " + std::to_string(range.last));
        return false;
    }
    return true;
}

// Whether the file has frame n; the line written when not.
bool FrameInFile(const std::string& file, int frame, const ToolStreams& streams, int& exit) {
    const int frames = Header.FrameCount;
    // Only the upper limit is tested; the command line has already refused a frame below 1.
    if (frame <= frames) return true;
    exit = Usage(streams, file,
                 "has " + std::to_string(frames) + (frames == 1 ? " frame" : " frames") +
                     "; --frame must lie within 1 to " + std::to_string(frames));
    return false;
}

// Whether playback of the range would show anything at all.
bool Playable(int first, int last) {
    // Callers ask this before they create an output, so an animation without faces, coordinates or
    // steps in the range leaves an existing file at that path as it was.
    return Header.FaceCount > 1 && Header.CoordCount > 0 && StepsInRange(first, last) > 0;
}

std::string NothingToPlay(int first, int last) {
    if (Header.FaceCount <= 1 || Header.CoordCount <= 0) return "nothing to play: the animation has no faces";
    return "nothing to play: every frame from " + std::to_string(first) + " to " + std::to_string(last) +
           " has Steps 0";
}

// One page as a PNG file, cropped and enlarged, put in place whole or not
// at all.
bool WritePicture(const std::string& path, const PagePicture& page, const PictureOptions& picture,
                  const ShownPalette& palette, std::string& error) {
    // Size takes its source width and height from the same crop that Crop applies, so the declared
    // size and the pixels agree. A 128 x 128 crop at scale 2 with aspect is 256 wide and 128 * 2 *
    // 6 / 5 = 307 high, the fraction dropped.
    const Enlargement size = picture.Size();
    OutputFile output(path);
    if (!output.Create()) {
        error = output.Error();
        return false;
    }
    if (!WritePalettePng(output, size.Width(), size.Height(), Enlarge(Crop(page, picture.crop), size), palette,
                         error)) {
        return false;
    }
    if (!output.Commit()) {
        error = output.Error();
        return false;
    }
    return true;
}

// A text put in place whole or not at all.
bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    OutputFile output(path);
    // The chain stops at the first step that fails, so Error() is asked right after that failure
    // and a text not fully written isn't committed.
    if (!output.Create() || !output.Write(text.data(), text.size()) || !output.Commit()) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace

int RunCheck(const std::vector<std::string>& files, const ToolStreams& streams) {
    int exit = kExitOk;
    for (const std::string& file : files) {
        // Declared inside the loop so that each file's animation is freed before the next one is
        // loaded.
        Source source(file, streams);
        if (!source.Loaded()) {
            exit = kExitRefused;
            // Flushing both streams line by line keeps the lines in the order of the files when
            // the two go to the same place.
            streams.err.flush();
            continue;
        }
        std::string line = file + ": ok";
        const std::string warning = LinkWarning();
        if (!warning.empty()) line += "; " + warning;
        std::string reason;
        // A refusal by plexa is only reported and leaves the exit code alone. The condition is
        // evaluated before either text, so reason is filled in by the time it is used.
        line += PlexaAccepts(reason) ? "; plexa accepts it" : "; plexa refuses it (" + reason + ")";
        streams.out << line << "\n" << std::flush;
    }
    return exit;
}

int RunInfo(const std::string& file, bool asJson, const ToolStreams& streams) {
    Source source(file, streams);
    if (!source.Loaded()) return kExitRefused;
    const nlohmann::json info = DescribeAnimation(file);
    if (asJson) {
        // With the replace handler, bytes that aren't valid UTF-8 come out as the replacement
        // character; by default dump would throw on them.
        streams.out << info.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        PrintDescription(info, streams.out);
    }
    return kExitOk;
}

int RunGif(const std::string& file, const std::string& out, ExportRange range, const PictureOptions& picture, int loops,
           const ToolStreams& streams) {
    Source source(file, streams);
    if (!source.Loaded()) return kExitRefused;
    int exit = kExitOk;
    if (!ResolveRange(file, range, streams, exit)) return exit;
    if (SameFile(file, out)) return Refuse(streams, out, "is the animation being read");
    if (!Playable(range.first, range.last)) return Refuse(streams, file, NothingToPlay(range.first, range.last));
    const int64_t total = StepsInRange(range.first, range.last);

    const int rate = PlayedRate(Header.Rate);
    OutputFile output(out);
    if (!output.Create()) return Refuse(streams, out, "cannot write: " + output.Error());
    GifWriter gif;
    Progress progress(streams.err, streams.errIsTerminal, out, total);
    bool opened = false, writeFailed = false;
    ShownPalette palette;
    const bool rendered =
        RenderRange(int16_t(range.first), int16_t(range.last), palette, [&](const PagePicture& page, int64_t step) {
            // The palette is known once the replay mode is entered, just
            // before the first step.
            if (!opened) {
                opened = true;
                writeFailed = !gif.Open(output, picture.Size(), palette,
                                         RangeColours(int16_t(range.first), int16_t(range.last)), loops);
            }
            // Steps count from 0, so the start of step + 1 is the moment this one ends. Times are
            // measured from the beginning rather than as single durations, so rounding to
            // hundredths doesn't add up over a long animation.
            if (!writeFailed) writeFailed = !gif.Add(Crop(page, picture.crop), StepStartHundredths(rate, step + 1));
            progress.Update(step + 1);
            // Returning false stops the rendering, and writeFailed tells this stop from a range
            // that had nothing to show.
            return !writeFailed;
        });
    progress.Wipe();
    if (!rendered && !writeFailed) return Refuse(streams, file, NothingToPlay(range.first, range.last));
    // Close is skipped after a failed write, so the message is that of the first failure. It has
    // to come before Commit, as the GIF isn't complete until the writer is closed.
    if (writeFailed || !gif.Close()) return Refuse(streams, out, "cannot write: " + gif.Error());
    if (!output.Commit()) return Refuse(streams, out, "cannot write: " + output.Error());
    return kExitOk;
}

int RunPngSteps(const std::string& file, const std::string& outDir, ExportRange range, const PictureOptions& picture,
                const ToolStreams& streams) {
    Source source(file, streams);
    if (!source.Loaded()) return kExitRefused;
    int exit = kExitOk;
    if (!ResolveRange(file, range, streams, exit)) return exit;
    if (!Playable(range.first, range.last)) return Refuse(streams, file, NothingToPlay(range.first, range.last));
    const int64_t total = StepsInRange(range.first, range.last);
    std::error_code ec;
    // Has to be asked before the directory is made: a failed export removes the directory only if
    // it wasn't there before.
    const bool dirWasThere = fs::exists(outDir, ec);
    fs::create_directories(outDir, ec);
    if (ec || !fs::is_directory(outDir)) return Refuse(streams, outDir, "cannot make the directory: " + ec.message());

    Progress progress(streams.err, streams.errIsTerminal, outDir, total);
    ShownPalette palette;
    std::string failedPath, error;
    std::vector<std::string> written;
    const bool rendered =
        RenderRange(int16_t(range.first), int16_t(range.last), palette, [&](const PagePicture& page, int64_t step) {
            char name[32];
            // The 4 is a least width, not a limit: step 0 becomes 0001.png and step 9999 becomes
            // 10000.png.
            std::snprintf(name, sizeof name, "%04lld.png", static_cast<long long>(step + 1));
            const std::string path = (fs::path(outDir) / name).string();
            if (!WritePicture(path, page, picture, palette, error)) {
                failedPath = path;
                return false;
            }
            written.push_back(path);
            progress.Update(step + 1);
            return true;
        });
    progress.Wipe();
    if (!failedPath.empty()) {
        // The steps before the failure alone would pass for the export of
        // a shorter range: none of this run's steps stays.
        for (const std::string& path : written) fs::remove(path, ec);
        if (!dirWasThere) fs::remove(outDir, ec);  // only when empty
        return Refuse(streams, failedPath, "cannot write: " + error);
    }
    if (!rendered) return Refuse(streams, file, NothingToPlay(range.first, range.last));
    return kExitOk;
}

int RunPngFrame(const std::string& file, const std::string& out, int frame, const PictureOptions& picture,
                const ToolStreams& streams) {
    Source source(file, streams);
    if (!source.Loaded()) return kExitRefused;
    int exit = kExitOk;
    if (!FrameInFile(file, frame, streams, exit)) return exit;
    if (SameFile(file, out)) return Refuse(streams, out, "is the animation being read");
    ShownPalette palette;
    // No Playable test comes before this, so a frame with Steps 0 can still be exported. The call
    // also fills in palette, which WritePicture needs.
    const PagePicture page = RenderFrame(int16_t(frame), palette);
    std::string error;
    if (!WritePicture(out, page, picture, palette, error)) return Refuse(streams, out, "cannot write: " + error);
    return kExitOk;
}

int RunVideo(const std::string& file, const std::string& out, ExportRange range, const PictureOptions& picture,
             int loops, bool lossless, const ToolStreams& streams) {
    VideoKind kind = VideoKind::Mp4;
    if (!VideoKindOf(out, kind)) return Usage(streams, out, "is neither .mp4 nor .webm");
    Source source(file, streams);
    if (!source.Loaded()) return kExitRefused;
    int exit = kExitOk;
    if (!ResolveRange(file, range, streams, exit)) return exit;
    if (SameFile(file, out)) return Refuse(streams, out, "is the animation being read");
    if (!Playable(range.first, range.last)) return Refuse(streams, file, NothingToPlay(range.first, range.last));
    const int64_t steps = StepsInRange(range.first, range.last);

    const int rate = PlayedRate(Header.Rate);
    OutputFile output(out);
    if (!output.Create()) return Refuse(streams, out, "cannot write: " + output.Error());
    VideoWriter video;
    Progress progress(streams.err, streams.errIsTerminal, out, steps * loops);
    // Declared outside the passes, so the video is opened on the very first step only and later
    // passes add to it.
    bool opened = false, writeFailed = false;
    // Steps shown so far, over every pass: the ticks go on from pass to
    // pass as playback's do.
    int64_t shown = 0;
    ShownPalette palette;
    for (int pass = 0; pass < loops && !writeFailed; ++pass) {
        const bool rendered =
            RenderRange(int16_t(range.first), int16_t(range.last), palette, [&](const PagePicture& page, int64_t) {
                if (!opened) {
                    opened = true;
                    writeFailed = !video.Open(output, kind, picture.Size(), palette, lossless);
                }
                // The hold is the difference between two start ticks, so the holds add up to the
                // total playing time. Were the steps to start at ticks 0, 2, 3 and 5, the first
                // three would be held for 2, 1 and 2 ticks; rounding each duration alone could
                // drift.
                const int64_t ticks = StepStartTick(rate, shown + 1) - StepStartTick(rate, shown);
                if (!writeFailed) writeFailed = !video.Add(Crop(page, picture.crop), ticks);
                progress.Update(++shown);
                return !writeFailed;
            });
        if (!rendered && !writeFailed) {
            progress.Wipe();
            return Refuse(streams, file, NothingToPlay(range.first, range.last));
        }
    }
    progress.Wipe();
    if (writeFailed || !video.Close()) return Refuse(streams, out, "cannot write: " + video.Error());
    if (!output.Commit()) return Refuse(streams, out, "cannot write: " + output.Error());
    return kExitOk;
}

int RunSvg(const std::string& file, const std::string& out, ExportRange range, bool smooth,
           const ToolStreams& streams) {
    Source source(file, streams);
    if (!source.Loaded()) return kExitRefused;
    int exit = kExitOk;
    if (!ResolveRange(file, range, streams, exit)) return exit;
    if (SameFile(file, out)) return Refuse(streams, out, "is the animation being read");
    OutlinePass pass;
    // Playable is asked first, so CollectPass runs only on a range with something to show. The
    // output file is created only after the whole text exists in memory.
    if (!Playable(range.first, range.last) || !CollectPass(int16_t(range.first), int16_t(range.last), !smooth, pass))
        return Refuse(streams, file, NothingToPlay(range.first, range.last));
    const std::string text = SvgAnimation(pass, smooth ? SvgMotion::Smooth : SvgMotion::Steps, NameUtf8(Header.Title));
    std::string error;
    if (!WriteText(out, text, error)) return Refuse(streams, out, "cannot write: " + error);
    return kExitOk;
}

int RunSvgFrame(const std::string& file, const std::string& out, int frame, const ToolStreams& streams) {
    Source source(file, streams);
    if (!source.Loaded()) return kExitRefused;
    int exit = kExitOk;
    if (!FrameInFile(file, frame, streams, exit)) return exit;
    if (SameFile(file, out)) return Refuse(streams, out, "is the animation being read");
    OutlinePass pass;
    // As with a single PNG frame, Steps 0 is no obstacle here.
    CollectFrame(int16_t(frame), pass);
    std::string error;
    if (!WriteText(out, SvgStill(pass, NameUtf8(Header.Title)), error))
        return Refuse(streams, out, "cannot write: " + error);
    return kExitOk;
}
