// anitool's commands, each reading its files itself and returning the
// exit code (tool_streams.h).
#pragma once
#include <string>
#include <vector>

#include "anitool/tool_streams.h"
#include "anitool/enlarge.h"

// Per file "FILE: ok" (with the link warning and whether plexa would take
// it) on the output, or "FILE: <message>" on the error stream for a file
// the programs refuse. Exit 1 when any is refused.
int RunCheck(const std::vector<std::string>& files, const ToolStreams& streams);

int RunInfo(const std::string& file, bool asJson, const ToolStreams& streams);

// Frames first to last of the file (0: from the first / to the last).
struct ExportRange {
    int first = 0;
    int last = 0;
};

// The part of the page exported and its enlargement.
struct PictureOptions {
    int scale = 1;
    bool aspect = false;
    PageCrop crop;

    Enlargement Size() const { return Enlargement{scale, aspect, crop.width, crop.height}; }
};

int RunGif(const std::string& file, const std::string& out, ExportRange range, const PictureOptions& picture, int loops,
           const ToolStreams& streams);

// Every shown step as OUTDIR/0001.png, 0002.png, ...
int RunPngSteps(const std::string& file, const std::string& outDir, ExportRange range, const PictureOptions& picture,
                const ToolStreams& streams);
// Frame n itself as one picture.
int RunPngFrame(const std::string& file, const std::string& out, int frame, const PictureOptions& picture,
                const ToolStreams& streams);

// Playback of frames first to last, `loops` times over, as a video: MP4
// or WebM by the output's extension, one video frame per replay tick.
int RunVideo(const std::string& file, const std::string& out, ExportRange range, const PictureOptions& picture,
             int loops, bool lossless, const ToolStreams& streams);

// Playback of frames first to last as an animated SVG: the replayer's
// steps, or with `smooth` the points moving linearly from frame to frame.
int RunSvg(const std::string& file, const std::string& out, ExportRange range, bool smooth,
           const ToolStreams& streams);
// Frame n itself as a still SVG.
int RunSvgFrame(const std::string& file, const std::string& out, int frame, const ToolStreams& streams);
