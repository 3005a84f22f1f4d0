// anitool's command line: help everywhere, and every usage error one line
// on the error stream with exit code 2 and nothing done.
#include <filesystem>

#include "anitool_fixture.h"

using namespace anitool_test;

namespace {

// Runs the help of the program and of its subcommands, then searches the text for option names.
// Help has to arrive on the output stream with kExitOk and leave the error stream empty, the
// reverse of a usage error.
TEST(AnitoolHelpTest, EveryCommandHasHelp) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"check", "--help"}, {"info", "--help"}, {"gif", "--help"}, {"png", "-h"},
             {"video", "--help"}, {"svg", "--help"}}) {
        const ToolRun run = RunTool(args);
        // Two words put the subcommand into the expected text: {"gif", "--help"} looks for "Usage:
        // anitool gif". A lone "--help" or "-h" looks for just "Usage: anitool", which a
        // subcommand's usage line would satisfy too. args[0] is read for every row, so no row may
        // be empty.
        const std::string command = args.size() > 1 ? " " + args[0] : "";
        EXPECT_EQ(run.code, kExitOk) << args[0];
        EXPECT_EQ(run.err, "") << args[0];
        EXPECT_NE(run.out.find("Usage: anitool" + command), std::string::npos) << run.out;
    }
    // The options of the exports are there to be found.
    const std::string gif = RunTool({"gif", "--help"}).out;
    // A plain substring search: it proves that the name occurs somewhere in the help, not that the
    // option is parsed.
    for (const char* option : {"--from", "--to", "--scale", "--aspect", "--crop", "--loops"})
        EXPECT_NE(gif.find(option), std::string::npos) << option;
    EXPECT_NE(RunTool({"png", "--help"}).out.find("--frame"), std::string::npos);
    const std::string video = RunTool({"video", "--help"}).out;
    for (const char* option : {"--from", "--to", "--scale", "--aspect", "--crop", "--loops", "--lossless"})
        EXPECT_NE(video.find(option), std::string::npos) << option;
    const std::string svg = RunTool({"svg", "--help"}).out;
    for (const char* option : {"--from", "--to", "--smooth", "--frame"})
        EXPECT_NE(svg.find(option), std::string::npos) << option;
}

struct UsageCase {
    std::vector<std::string> args;  // "@" stands for the good file, "#..." for an output named out...
    // Matched case-sensitively anywhere in the error text, so a reworded message needs its rows
    // changed too.
    const char* says;               // a part of the one line
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase. It prints "@" and "#" unexpanded, as the paths exist only once the test runs.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << "anitool";
    for (const std::string& a : c.args) *os << ' ' << a;
}

class UsageTest : public AnitoolTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageTest, OneLineExitTwoNothingWritten) {
    const UsageCase& c = GetParam();
    // Three frames: the rows that expect "has 3 frames" ask for frame 4 or 9, and those with
    // --from 3 --to 2 stay inside the file so that only the order is wrong.
    AnimDef def = ShapesAnim(OneTriangle(), 3, 5, 0);
    const std::string file = Save(def, "GOOD.ANI");
    std::vector<std::string> args;
    // Rows without a "#" keep this path, so the last check has a name to look for.
    std::string out = Host("out");
    for (const std::string& a : c.args) {
        // rfind with position 0 tests only the start of the argument. "#.mp4" becomes
        // Host("out.mp4") and a bare "#" becomes Host("out"); out must be set before the next line
        // passes it on.
        if (a.rfind("#", 0) == 0) out = Host("out" + a.substr(1));
        args.push_back(a == "@" ? file : a.rfind("#", 0) == 0 ? out : a);
    }
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_EQ(run.out, "");
    // ASSERT ends the case here, so the two checks below run only when there is exactly one line.
    ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The crops are left, top, width, height on a page of 320 by 200: "0,0,321,10" is one column too
// wide, and "10,190,5,11" ends at row 201. The cases are named by their index, so a row inserted
// in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Errors, UsageTest,
    ::testing::Values(UsageCase{{}, "subcommand is required"}, UsageCase{{"frobnicate", "@"}, "frobnicate"},
                      UsageCase{{"check"}, "FILE is required"}, UsageCase{{"info", "@", "@"}, "not expected"},
                      UsageCase{{"info", "@", "--yaml"}, "--yaml"}, UsageCase{{"gif", "@"}, "OUT is required"},
                      UsageCase{{"gif", "@", "#", "--scale", "0"}, "--scale"},
                      UsageCase{{"gif", "@", "#", "--scale", "11"}, "--scale"},
                      UsageCase{{"gif", "@", "#", "--scale", "two"}, "--scale"},
                      UsageCase{{"gif", "@", "#", "--loops", "-1"}, "--loops"},
                      UsageCase{{"png", "@", "#", "--frame", "1", "--to", "2"}, "excludes"},
                      UsageCase{{"png", "@", "#", "--frame", "0"}, "--frame"},
                      UsageCase{{"png", "@", "#", "--crop", "0,0,321,10"}, "--crop"},
                      UsageCase{{"gif", "@", "#", "--crop", "10,190,5,11"}, "--crop"},
                      UsageCase{{"gif", "@", "#", "--crop", "10,10,0,5"}, "--crop"},
                      UsageCase{{"gif", "@", "#", "--crop", "10,10,5"}, "--crop"},
                      // Ranges the file does not have: the line names the file.
                      UsageCase{{"gif", "@", "#", "--from", "3", "--to", "2"}, "GOOD.ANI: --from 3 lies after --to 2"},
                      UsageCase{{"gif", "@", "#", "--to", "4"}, "GOOD.ANI: has 3 frames"},
                      UsageCase{{"png", "@", "#", "--from", "4"}, "GOOD.ANI: has 3 frames"},
                      UsageCase{{"png", "@", "#", "--frame", "9"}, "GOOD.ANI: has 3 frames"},
                      UsageCase{{"video", "@", "#.gif"}, "out.gif: is neither .mp4 nor .webm"},
                      UsageCase{{"video", "@", "#"}, "is neither .mp4 nor .webm"},
                      UsageCase{{"video", "@", "#.mp4", "--loops", "0"}, "--loops"},
                      UsageCase{{"video", "@", "#.webm", "--loops", "1001"}, "--loops"},
                      UsageCase{{"video", "@", "#.mp4", "--to", "4"}, "GOOD.ANI: has 3 frames"},
                      UsageCase{{"video", "@", "#.mp4", "--from", "3", "--to", "2"}, "--from 3 lies after --to 2"},
                      UsageCase{{"svg", "@", "#.svg", "--from", "4"}, "GOOD.ANI: has 3 frames"},
                      UsageCase{{"svg", "@", "#.svg", "--frame", "9"}, "GOOD.ANI: has 3 frames"},
                      UsageCase{{"svg", "@", "#.svg", "--frame", "1", "--smooth"}, "excludes"},
                      UsageCase{{"svg", "@", "#.svg", "--frame", "1", "--from", "2"}, "excludes"},
                      UsageCase{{"svg", "@", "#.svg", "--scale", "2"}, "--scale"}));

}  // namespace
