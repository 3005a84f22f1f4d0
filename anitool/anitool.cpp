// The command line: subcommands and their options (CLI11), the help
// texts, and the mapping of parse failures to exit code 2.
#include "anitool/anitool.h"

#include <CLI/CLI.hpp>

#include "anitool/commands.h"
#include "document/records.h"

namespace {

// Printed as the footer of the main help. The crop example fits the 320 x 200 page that the --crop
// check enforces: 96 + 128 = 224 across and 36 + 128 = 164 down.
constexpr const char* kExamples = R"(Examples:
  anitool check samples/*.ANI
  anitool info samples/WALK.ANI --json
  anitool gif samples/WALK.ANI walk.gif --scale 2 --aspect
  anitool png samples/WALK.ANI steps/ --from 2 --to 3
  anitool png samples/WALK.ANI walk.png --frame 1 --scale 4
  anitool png samples/LOGO.ANI icon.png --frame 1 --crop 96,36,128,128
  anitool video samples/WALK.ANI walk.mp4 --scale 2 --aspect --loops 4
  anitool video samples/BALL.ANI ball.webm --lossless
  anitool svg samples/LOGO.ANI logo.svg --smooth
Run 'anitool COMMAND --help' for a command's options.)";

// A parse failure as one line: what was wrong, and where help is.
std::string OneLineFailure(const CLI::App*, const CLI::Error& e) {
    // CLI11 may put newlines in its message; each becomes a space, so the only line break is the
    // one added at the end.
    std::string text = e.what();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return "anitool: " + text + " (see anitool --help)\n";
}

// Binds the options to the caller's struct by reference, so the struct must outlive the parse. An
// option that isn't given leaves its field at the default set in PictureOptions: scale 1, square
// pixels, the whole page.
void AddPictureOptions(CLI::App* command, PictureOptions& picture) {
    command->add_option("--scale", picture.scale, "Enlarge every pixel K times (1 to 10; default 1)")
        ->option_text("K")
        ->check(CLI::Range(1, kMaxScale));
    command->add_flag("--aspect", picture.aspect,
                      "The 4:3 shape of a monitor (rows 1.2 times as high) instead of square pixels");
    command
        ->add_option_function<std::vector<int>>(
            "--crop",
            [&picture](const std::vector<int>& v) {
                // expected(4) ensures that v holds four numbers, so the indexing stays in bounds.
                // A rejected crop is stored but never used, since the exception below ends the
                // parse before a command runs.
                picture.crop = PageCrop{v[0], v[1], v[2], v[3]};
                // The right and bottom edges may touch the page's limits: X 192 with W 128 gives
                // 320 and passes, X 193 gives 321 and is refused. Crop copies without checking
                // again, so it relies on this test.
                if (v[0] < 0 || v[1] < 0 || v[2] < 1 || v[3] < 1 || v[0] + v[2] > kPageWidth ||
                    v[1] + v[3] > kPageHeight) {
                    throw CLI::ValidationError("--crop", "X,Y,W,H must lie within the 320 x 200 page");
                }
            },
            "Only the part of the page from X, Y (from the top left) W wide and H high")
        ->option_text("X,Y,W,H")
        ->delimiter(',')
        ->expected(4);
}

// Zero can't be typed for either option, as the ranges start at 1, so a field still at 0 means the
// option wasn't given and ResolveRange fills it in. MaxFrames is only a first limit; the file's
// own frame count is compared once it is loaded.
void AddRangeOptions(CLI::App* command, ExportRange& range) {
    command->add_option("--from", range.first, "First frame of the range (default 1)")
        ->option_text("N")
        ->check(CLI::Range(1, int(MaxFrames)));
    command->add_option("--to", range.last, "Last frame of the range (default the last frame)")
        ->option_text("M")
        ->check(CLI::Range(1, int(MaxFrames)));
}

}  // namespace

int AnitoolMain(int argc, const char* const* argv, const ToolStreams& streams) {
    CLI::App app("Checks, inspects and exports the animation files (.ANI) of plexa and kinora.\n"
                 "Pictures and timing are the replayer's own; paths are host paths.",
                 "anitool");
    app.footer(kExamples);
    // Exactly one command must be given, which lets the dispatch at the end treat png as the only
    // case left.
    app.require_subcommand(1);
    app.failure_message(OneLineFailure);

    // The variables bound to options from here on are filled in by app.parse, so they hold only
    // their defaults until then and must stay in scope until the dispatch.
    std::vector<std::string> checkFiles;
    CLI::App* check = app.add_subcommand(
        "check", "Reads each file as the programs do and prints 'ok' or the programs' message, the warning\n"
                 "for mixed-up parent links, and whether plexa would take it. Exit 1 when any is refused.");
    check->add_option("FILE", checkFiles, "Animation files")->required();

    std::string infoFile;
    bool json = false;
    CLI::App* info = app.add_subcommand(
        "info", "Title, version, save date, rate, counts, the time of one loop, the object tree and\n"
                "every frame's steps and visible faces.");
    info->add_option("FILE", infoFile, "Animation file")->required();
    info->add_flag("--json", json, "One JSON object instead of text");

    std::string gifFile, gifOut;
    ExportRange gifRange;
    PictureOptions gifPicture;
    int loops = 0;
    CLI::App* gif = app.add_subcommand(
        "gif", "Exports the playback of frames N to M (default all) as an animated GIF: every shown step,\n"
               "pixel for pixel and at the playback's speed, looping as the replayer does.");
    gif->add_option("FILE", gifFile, "Animation file")->required();
    gif->add_option("OUT", gifOut, "GIF file to write")->required();
    AddRangeOptions(gif, gifRange);
    AddPictureOptions(gif, gifPicture);
    gif->add_option("--loops", loops, "How often viewers play it (default 0: for ever)")
        ->option_text("L")
        ->check(CLI::Range(0, 65536));

    std::string pngFile, pngOut;
    ExportRange pngRange;
    PictureOptions pngPicture;
    int frame = 0;
    CLI::App* png = app.add_subcommand(
        "png", "Exports every shown step of frames N to M as OUTDIR/0001.png, 0002.png, ... or, with\n"
               "--frame, frame N itself (no morphing) as the PNG file OUT.");
    png->add_option("FILE", pngFile, "Animation file")->required();
    png->add_option("OUT", pngOut, "Directory for the steps, or with --frame the PNG file")->required();
    // The pointer is kept because the dispatch asks it whether --frame was given at all, which
    // decides between one picture and a directory of steps.
    CLI::Option* frameOption = png->add_option("--frame", frame, "Only frame N, as it stands")
                                   ->option_text("N")
                                   ->check(CLI::Range(1, int(MaxFrames)));
    AddRangeOptions(png, pngRange);
    // A single frame and a range contradict each other, so giving both is a parse failure. The
    // range options must already be added, as get_option throws for a name it doesn't know.
    for (const char* name : {"--from", "--to"}) frameOption->excludes(png->get_option(name));
    AddPictureOptions(png, pngPicture);

    std::string videoFile, videoOut;
    ExportRange videoRange;
    PictureOptions videoPicture;
    int videoLoops = 1;
    bool lossless = false;
    CLI::App* video = app.add_subcommand(
        "video", "Exports the playback of frames N to M (default all) as a video, H.264 in MP4 or VP9 in WebM by\n"
                 "OUT's extension: one video frame per replay tick (35 a second), each step held for the ticks\n"
                 "playback shows it, so it lasts as long as playback to the tick.");
    video->add_option("FILE", videoFile, "Animation file")->required();
    video->add_option("OUT", videoOut, "Video file to write: name.mp4 or name.webm")->required();
    AddRangeOptions(video, videoRange);
    AddPictureOptions(video, videoPicture);
    video->add_option("--loops", videoLoops, "How often the range plays in the video (1 to 1000; default 1)")
        ->option_text("L")
        ->check(CLI::Range(1, 1000));
    video->add_flag("--lossless", lossless,
                    "Every pixel exact: H.264 of RGB or VP9 of GBR, 4:4:4 (fewer players take these than the\n"
                    "default 4:2:0)");

    std::string svgFile, svgOut;
    ExportRange svgRange;
    bool smooth = false;
    int svgFrame = 0;
    CLI::App* svg = app.add_subcommand(
        "svg", "Exports the playback of frames N to M as an animated SVG (no script) that loops for ever:\n"
               "every face a polygon in its playback colour, in each frame's depth order, 320 x 200 units\n"
               "in the page's coordinates. Or, with --frame, frame N itself as a still.");
    svg->add_option("FILE", svgFile, "Animation file")->required();
    svg->add_option("OUT", svgOut, "SVG file to write")->required();
    AddRangeOptions(svg, svgRange);
    CLI::Option* smoothOption =
        svg->add_flag("--smooth", smooth, "Points move steadily from frame to frame instead of in the replayer's steps");
    CLI::Option* svgFrameOption = svg->add_option("--frame", svgFrame, "Only frame N, as it stands")
                                      ->option_text("N")
                                      ->check(CLI::Range(1, int(MaxFrames)));
    for (const char* name : {"--from", "--to"}) svgFrameOption->excludes(svg->get_option(name));
    // Smooth motion runs between frames and a still has none, so --frame with --smooth is refused
    // rather than ignored.
    svgFrameOption->excludes(smoothOption);

    // CLI11 would only say that a command is required.
    bool known = argc < 2 || argv[1][0] == '-';
    // A first argument that starts with '-' or is absent is left to the parser, so --help still
    // works. The empty filter lists every command; get_subcommands without an argument would give
    // only parsed ones, and none are parsed yet.
    if (!known)
        for (const CLI::App* command : app.get_subcommands({})) known |= command->check_name(argv[1]);
    if (!known) {
        streams.err << "anitool: unknown command " << argv[1] << " (see anitool --help)\n";
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a help request as an exception too, with code 0 and its text on the output
        // stream. Its other codes vary by kind of failure and are all folded into kExitUsage.
        const int code = app.exit(e, streams.out, streams.err);
        return code == 0 ? kExitOk : kExitUsage;
    }

    if (check->parsed()) return RunCheck(checkFiles, streams);
    if (info->parsed()) return RunInfo(infoFile, json, streams);
    if (gif->parsed()) return RunGif(gifFile, gifOut, gifRange, gifPicture, loops, streams);
    if (video->parsed()) return RunVideo(videoFile, videoOut, videoRange, videoPicture, videoLoops, lossless, streams);
    // Comes before the svg->parsed() test, which is also true with --frame and would export the
    // animation instead. The count can be above 0 only when the svg command was given, since the
    // option belongs to it.
    if (svgFrameOption->count() > 0) return RunSvgFrame(svgFile, svgOut, svgFrame, streams);
    if (svg->parsed()) return RunSvg(svgFile, svgOut, svgRange, smooth, streams);
    if (frameOption->count() > 0) return RunPngFrame(pngFile, pngOut, frame, pngPicture, streams);
    return RunPngSteps(pngFile, pngOut, pngRange, pngPicture, streams);
}
