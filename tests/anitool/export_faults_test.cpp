// anitool's exports under every failure of the files they touch: the
// animation read on the emulated disk (every open, read and close of it
// failing) and the pictures, videos and SVGs written on the host (every
// create, write, close and rename failing, and the device full part way
// through each write). Each failure gives exit 1 and one line naming the
// file and the reason; what was at the output's name stays byte for byte,
// no temporary file or partial step stays, and nothing stays open or
// allocated.
#include <algorithm>
#include <filesystem>

#include "anitool/anim_source.h"
#include "anitool/output_faults.h"
#include "anitool_fixture.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "support/file_faults.h"

namespace anitool_test {
namespace {

namespace fs = std::filesystem;

// Three frames of scattered triangles in many colours: enough picture that
// a large export spans several blocks of the output.
AnimDef Scatter() {
    std::vector<Shape> shapes;
    for (int i = 0; i < 24; ++i) {
        const int16_t x = int16_t(-150 + (i * 53) % 290), y = int16_t(-90 + (i * 37) % 170);
        shapes.push_back(Shape{{{x, y}, {int16_t(x + 9 + i % 7), int16_t(y + 3)}, {int16_t(x + 2), int16_t(y + 11)}},
                               15,
                               uint8_t(1 + i % 15)});
    }
    AnimDef def = ShapesAnim(shapes, 3, 3, -2, 2);
    def.rate = 35;
    return def;
}

// The outputs' failure points: each operation of a clean run failing
// alone, and for each write the device full before its first byte and
// before its last.
struct OutputPoint {
    OutputOpRecord record;
    uint64_t n = 0;
    bool deviceFull = false;
    uint64_t bytes = 0;

    void Arm() const {
        OutputResetFaults();
        if (deviceFull) {
            OutputDeviceFullAfter(bytes);
        } else {
            OutputFailNth(record.op, n);
        }
    }
    std::string Name() const {
        return (deviceFull ? "device full after " + std::to_string(bytes) + " bytes, in " : std::string()) +
               OutputOpName(record.op) + " #" + std::to_string(n) + " " + record.path;
    }
};

std::vector<OutputPoint> OutputPoints(const std::vector<OutputOpRecord>& log) {
    std::vector<OutputPoint> points;
    uint64_t counts[kOutputOpKinds] = {};
    uint64_t written = 0;
    for (const OutputOpRecord& r : log) {
        OutputPoint p{r, ++counts[static_cast<int>(r.op)]};
        points.push_back(p);
        if (r.op != OutputOp::Write) continue;
        p.deviceFull = true;
        p.bytes = written;
        points.push_back(p);
        p.bytes = written + r.count - 1;
        points.push_back(p);
        written += r.count;
    }
    return points;
}

class ExportFaults : public AnitoolTest {
protected:
    void TearDown() override {
        OutputLogOps(false);
        OutputResetFaults();
        SetToolMachineHook(nullptr);
        AnitoolTest::TearDown();
    }

    // Every entry of the scratch directory and below, with its bytes.
    std::vector<std::pair<std::string, Bytes>> Tree() const {
        std::vector<std::pair<std::string, Bytes>> entries;
        for (const auto& e : fs::recursive_directory_iterator(dir_.Host())) {
            const std::string name = fs::relative(e.path(), dir_.Host()).string();
            entries.emplace_back(name, e.is_directory() ? Bytes{} : ReadHost(e.path().string()));
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    // Nothing of the machine is left in use once a command is over.
    static void ExpectNothingLeft() {
        EXPECT_EQ(pc::DosOpenFileCount(), 0);
        EXPECT_EQ(pc::HeapUsed(), 0u);
        EXPECT_EQ(pc::HeapBlocks(), 0u);
    }
};

TEST_F(ExportFaults, EveryFailedOutputLeavesWhatWasThereAndNoPart) {
    const std::string file = Save(Scatter(), "SCATTER.ANI");
    const Bytes old = {'O', 'L', 'D', '\n'};
    for (const char* name : {"out.gif", "out.png", "out.mp4", "out.webm", "out.svg"}) WriteHost(Host(name), old);
    struct Case {
        std::vector<std::string> args;
        std::string target;  // the output's name
        bool steps;          // a directory of steps
        size_t minWrites;    // what the case is there for
    };
    const std::vector<Case> cases = {
        // Several blocks, so that giflib itself meets the failures.
        {{"gif", file, Host("out.gif"), "--scale", "10", "--aspect"}, Host("out.gif"), false, 2},
        {{"gif", file, Host("out.gif"), "--loops", "1"}, Host("out.gif"), false, 1},
        {{"png", file, Host("out.png"), "--frame", "2", "--scale", "6"}, Host("out.png"), false, 1},
        // A step of each of two frames.
        {{"png", file, Host("steps"), "--from", "2", "--to", "3"}, Host("steps"), true, 4},
        // The muxer goes back to fill in sizes.
        {{"video", file, Host("out.mp4"), "--scale", "2"}, Host("out.mp4"), false, 2},
        {{"video", file, Host("out.webm"), "--lossless", "--loops", "2"}, Host("out.webm"), false, 1},
        {{"svg", file, Host("out.svg")}, Host("out.svg"), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.target + " " + std::to_string(c.args.size()));
        const auto before = Tree();
        OutputLogOps(true);
        const ToolRun clean = RunTool(c.args);
        ASSERT_EQ(clean.code, kExitOk) << clean.err;
        const std::vector<OutputPoint> points = OutputPoints(OutputOpLog());
        const size_t writes = size_t(std::count_if(points.begin(), points.end(), [](const OutputPoint& p) {
            return p.record.op == OutputOp::Write && !p.deviceFull;
        }));
        EXPECT_GE(writes, c.minWrites);
        // Back to what was there before the clean run.
        if (c.steps) {
            fs::remove_all(c.target);
        } else {
            WriteHost(c.target, old);
        }
        ASSERT_EQ(Tree(), before);

        for (const OutputPoint& p : points) {
            SCOPED_TRACE(p.Name());
            p.Arm();
            OutputLogOps(true);
            const ToolRun run = RunTool(c.args);
            // The fault was met (the run is the clean one up to it).
            EXPECT_TRUE(std::any_of(OutputOpLog().begin(), OutputOpLog().end(),
                                    [](const OutputOpRecord& r) { return r.failed; }));
            EXPECT_EQ(run.code, kExitRefused);
            ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
            const std::string named = c.steps ? run.err.substr(0, run.err.find(": ")) : c.target;
            EXPECT_EQ(run.err.rfind(named + ": cannot write: ", 0), 0u) << run.err;
            if (c.steps) {
                EXPECT_EQ(fs::path(named).parent_path(), fs::path(c.target));
            }
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(Tree(), before);
            ExpectNothingLeft();
        }
    }
}

// At a terminal, the progress line of a long export is wiped before the
// failure is told, which then stands on a line of its own. (The line shows
// only once an export has run for a moment; the large export here takes
// longer than that on the machines we build on.)
TEST_F(ExportFaults, AFailureAtATerminalIsNotMixedIntoTheProgressLine) {
    const std::string file = Save(Scatter(), "SCATTER.ANI");
    for (const char* command : {"gif", "png"}) {
        SCOPED_TRACE(command);
        const std::string target = Host(std::string("out.") + command);
        const std::vector<std::string> args = {command, file, target, "--scale", "10", "--aspect"};
        // The last step's file, or the GIF, cannot be put in place.
        OutputResetFaults();
        OutputLogOps(true);
        ASSERT_EQ(RunTool(args).code, kExitOk);
        const uint64_t renames = uint64_t(std::count_if(OutputOpLog().begin(), OutputOpLog().end(),
                                                        [](const auto& r) { return r.op == OutputOp::Rename; }));
        fs::remove_all(target);
        OutputResetFaults();
        OutputFailNth(OutputOp::Rename, renames);
        const ToolRun run = RunTool(args, true);
        EXPECT_EQ(run.code, kExitRefused);
        const size_t wiped = run.err.rfind("\x1b[K");
        const std::string last = wiped == std::string::npos ? run.err : run.err.substr(wiped + 3);
        // The GIF, or the last step in the directory.
        const std::string named = std::string(command) == "gif" ? target : target + "/0006.png";
        EXPECT_EQ(last.rfind(named + ": cannot write: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1) << run.err;
        EXPECT_EQ(last.back(), '\n') << run.err;
    }
}

// The failure points of the emulated disk under the export, armed by the
// tool's fresh machine before it reads.
const FailurePoint* g_armed = nullptr;
void ArmOnStart() {
    if (g_armed != nullptr) g_armed->Arm();
}
void LogOnStart() { pc::DosLogOps(true); }

TEST_F(ExportFaults, EveryFailedReadOfTheAnimationIsRefusedWithTheProgramsMessage) {
    const std::string file = Save(Scatter(), "SCATTER.ANI");
    const std::string dos = HostPathToDos(file);
    const auto before = Tree();
    const std::vector<std::string> gif = {"gif", file, Host("out.gif")};
    const std::vector<std::string> video = {"video", file, Host("out.mp4")};
    const std::vector<std::string> svg = {"svg", file, Host("out.svg")};

    SetToolMachineHook(LogOnStart);
    ASSERT_EQ(RunTool(gif).code, kExitOk);
    const std::vector<FailurePoint> points = FailurePoints(pc::DosOpLog());
    ASSERT_GE(points.size(), 10u);  // open, magic, header, tags and blocks, close
    fs::remove(Host("out.gif"));

    SetToolMachineHook(ArmOnStart);
    for (const FailurePoint& p : points) {
        SCOPED_TRACE(p.Name());
        // What the format core says under this fault is the programs' word.
        StartFresh();
        p.Arm();
        AnimFileRead read = ReadAnimFile(dos);
        if (read.error == AnimFileError::None) FreeLoadedAnimation(read.anim);
        ASSERT_NE(read.error, AnimFileError::None);
        const std::string line = file + ": " + OneLine(AnimFileMessage(read.error)) + "\n";

        g_armed = &p;
        for (const std::vector<std::string>& args : {gif, video, svg, std::vector<std::string>{"check", file}}) {
            const ToolRun run = RunTool(args);
            EXPECT_EQ(run.code, kExitRefused) << args[0];
            EXPECT_EQ(run.err, line) << args[0];
            EXPECT_EQ(run.out, "") << args[0];
            ExpectNothingLeft();
        }
        g_armed = nullptr;
        EXPECT_EQ(Tree(), before);
    }
}

}  // namespace
}  // namespace anitool_test
