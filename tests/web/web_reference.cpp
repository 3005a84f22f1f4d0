// What the native programs show and write for the input the browser tests
// give the pages, to compare the pages with:
//
//   web_reference screen PROGRAM DRIVE SCRIPT OUT
//       runs kinora or plexa on the headless machine, drive C: rooted in
//       the host directory DRIVE, with the input of SCRIPT, and writes the
//       screen as the program leaves it when the input is used up (with
//       the mouse pointer) to OUT: width and height as two 16-bit
//       little-endian words, then 8-bit red, green, blue per pixel, row by
//       row. SCRIPT has one input a line, each DELAY ms after the one
//       before (the first at START ms): "text CHARS", "key CODE" (a
//       character code), "ext SCAN" (an extended key), "click X Y".
//   web_reference steps FILE OUT
//       every step of one pass of playback over the whole file, as the
//       replayer draws it, one picture after the other in the same form.
//   web_reference largest OUT RATE
//       writes the largest animation the limits allow at the given Rate:
//       the scene of bench/window_playback.cpp (the root and 199 faces,
//       600 points, 4 frames, every point moving, Steps 8), for measuring
//       the pages.
//   web_reference same A B
//       0 when the two animation files hold the same animation (read
//       through the format core; the save date aside), else 1 and what
//       differs.
//
// Dates: the machine's date is the host's, as the page's is.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "animator/animator_shell.h"
#include "bench/largest_animation.h"
#include "anitool/step_pictures.h"
#include "builder/builder_shell.h"
#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "support/test_animation.h"

namespace {

constexpr int64_t kStartMs = 1000;
constexpr int64_t kDelayMs = 400;

void Put16(std::ofstream& out, int v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void WritePicture(std::ofstream& out, int w, int h, const std::vector<uint32_t>& rgb) {
    Put16(out, w);
    Put16(out, h);
    for (uint32_t p : rgb) {
        const char c[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(c, 3);
    }
}

pc::HeadlessOptions HostMachine() {
    pc::HeadlessOptions options;
    options.heapBudget = pc::kDefaultHeapBudget;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    options.year = static_cast<uint16_t>(local.tm_year + 1900);
    options.month = static_cast<uint8_t>(local.tm_mon + 1);
    options.day = static_cast<uint8_t>(local.tm_mday);
    return options;
}

bool ReadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    pc::Input().At(kStartMs);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (!first) pc::Input().After(kDelayMs);
        first = false;
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "text") {
            pc::Input().Text(line.substr(5));
        } else if (verb == "key" || verb == "ext") {
            int code = 0;
            words >> code;
            if (verb == "key") pc::Input().Key(static_cast<uint8_t>(code));
            else pc::Input().Ext(static_cast<uint8_t>(code));
        } else if (verb == "shift") {
            int flags = 0;
            words >> flags;
            pc::Input().Shift(static_cast<uint8_t>(flags));
        } else if (verb == "click") {
            int x = 0, y = 0;
            words >> x >> y;
            pc::Input().Click(static_cast<int16_t>(x), static_cast<int16_t>(y));
        } else {
            std::fprintf(stderr, "unknown input: %s\n", line.c_str());
            return false;
        }
    }
    return true;
}

int Screen(const std::string& program, const std::string& drive, const std::string& script, const std::string& out) {
    pc::HeadlessOptions options = HostMachine();
    options.dosRoot = drive;
    pc::StartHeadless(options);
    if (!ReadScript(script)) return 2;
    try {
        if (program == "kinora") KinoraMain();
        else if (program == "plexa") plexa::PlexaMain();
        else return 2;
        std::fprintf(stderr, "%s ended before its input was used up\n", program.c_str());
    } catch (const pc::ScriptExhausted&) {
        // The program waits for input that will not come: its screen is
        // the one to compare.
    } catch (const pc::ProgramExit& e) {
        std::fprintf(stderr, "%s ended with %d\n", program.c_str(), e.code);
    }
    std::ofstream file(out, std::ios::binary);
    WritePicture(file, pc::ScreenWidth(), pc::ScreenHeight(), pc::ScreenRGB(true));
    std::fputs(pc::TextOutput().c_str(), stdout);
    return file ? 0 : 1;
}

std::string DosPathOf(const std::string& host) {
    std::string dos = "C:";
    for (char c : host) dos += c == '/' ? '\\' : c;
    return dos;
}

int Steps(const std::string& file, const std::string& out) {
    pc::StartHeadless(HostMachine());
    InitDocument();
    AnimFileRead read = ReadAnimFile(DosPathOf(file));
    if (read.error != AnimFileError::None) {
        std::fprintf(stderr, "%s\n", AnimFileMessage(read.error));
        return 1;
    }
    AdoptAnimation(read.anim);
    std::ofstream pictures(out, std::ios::binary);
    ShownPalette palette{};
    const bool shown = RenderRange(1, Header.FrameCount, palette, [&](const PagePicture& page, int64_t) {
        std::vector<uint32_t> rgb(page.size());
        for (size_t i = 0; i < page.size(); ++i) {
            const uint8_t* c = palette.rgb[page[i]];
            rgb[i] = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
        }
        WritePicture(pictures, kPageWidth, kPageHeight, rgb);
        return true;
    });
    FreeAnimation();
    return shown && pictures ? 0 : 1;
}

// The file's animation, as text, the save date left out.
bool Describe(const std::string& file, std::string& text) {
    pc::StartHeadless(HostMachine());
    InitDocument();
    AnimFileRead read = ReadAnimFile(DosPathOf(file));
    if (read.error != AnimFileError::None) {
        text = AnimFileMessage(read.error);
        return false;
    }
    AdoptAnimation(read.anim);
    AnimHeader header = Header;
    header.SaveYear = 0;
    header.SaveMonth = 0;
    header.SaveDay = 0;
    std::ostringstream s;
    const auto bytes = [&s](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) s << static_cast<int>(static_cast<const uint8_t*>(p)[i]) << ' ';
        s << '\n';
    };
    s << "header ";
    bytes(&header, sizeof header);
    for (int i = 1; i <= Header.FaceCount; ++i) {
        s << "face " << i << ' ';
        bytes(&FaceTable[i - 1], sizeof(FaceEntry));
    }
    for (int f = 1; f <= Header.FrameCount; ++f) {
        const FrameNode* frame = FrameAt(f);
        s << "frame " << f << " steps " << frame->Steps << '\n';
        s << "instances ";
        bytes(frame->Instances, sizeof(InstanceEntry) * static_cast<size_t>(Header.FaceCount));
        s << "points ";
        bytes(frame->Coords, sizeof(Coord) * static_cast<size_t>(Header.CoordCount));
    }
    text = s.str();
    FreeAnimation();
    return true;
}

int Same(const std::string& a, const std::string& b) {
    std::string ta, tb;
    const bool ra = Describe(a, ta);
    const bool rb = Describe(b, tb);
    if (ra && rb && ta == tb) return 0;
    std::printf("--- %s\n%s\n--- %s\n%s\n", a.c_str(), ta.c_str(), b.c_str(), tb.c_str());
    return 1;
}

// The scene the window playback measures (bench/largest_animation.h).
int Largest(const std::string& out, int rate) {
    pc::StartHeadless(HostMachine());
    InitDocument();
    LoadPlaybackAnimation(rate);
    const AnimFileError error = WriteAnimFile(DosPathOf(out));
    FreeAnimation();
    if (error != AnimFileError::None) std::fprintf(stderr, "%s\n", AnimFileMessage(error));
    return error == AnimFileError::None ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "screen" && argc == 6) return Screen(argv[2], argv[3], argv[4], argv[5]);
    if (mode == "steps" && argc == 4) return Steps(argv[2], argv[3]);
    if (mode == "same" && argc == 4) return Same(argv[2], argv[3]);
    if (mode == "largest" && argc == 4) return Largest(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: %s screen kinora|plexa DRIVE SCRIPT OUT | steps FILE OUT | same A B | largest OUT RATE\n",
                 argv[0]);
    return 2;
}
