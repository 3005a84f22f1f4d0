// anitool check and info: the programs' verdict and words on good and
// damaged files, and the description of an animation as text and JSON.
#include <nlohmann/json.hpp>

#include "anitool_fixture.h"

using namespace anitool_test;

namespace {

// Two frames of two triangles.
AnimDef TwoFrames() {
    // The two shapes become entries 2 and 3 under the root, which is entry 1; the link edits in
    // the good cases rely on this numbering.
    return ShapesAnim({Shape{{{0, 0}, {10, 0}, {0, 10}}, 15, 1, 0, 1}, Shape{{{-5, -5}, {5, -5}, {0, 5}}, 12, 2, 3, 1}},
                      2, 4, -2, 6);
}

// Stores the value low byte first whatever the host's byte order: 501 is 0x01F5 and goes in as F5
// 01. The caller must make sure that both at and at + 1 lie inside the buffer.
void PutInt16(Bytes& bytes, size_t at, int16_t value) {
    bytes[at] = uint8_t(value & 0xFF);
    // The cast to unsigned comes before the shift so that a negative value yields its plain high
    // byte: -2 is 0xFFFE and gives FF here.
    bytes[at + 1] = uint8_t(uint16_t(value) >> 8);
}

// GoogleTest does not accept spaces in the names of parameterised tests, so "face tag" becomes
// "face_tag". Other punctuation passes through unchanged, and two cases of one suite must not end
// up with the same name.
std::string CaseName(std::string what) {
    for (char& ch : what)
        if (ch == ' ') ch = '_';
    return what;
}

// Offsets in the file: the header follows the 8-byte magic.
constexpr size_t kVersionAt = 8;
constexpr size_t kFrameCountAt = 8 + 22;
// Counted from the start of the file, so the 8 magic bytes are already included.
constexpr size_t kFaceTagAt = 812;

struct DamageCase {
    // Also the test's name, by way of CaseName, so it has to be unique in the suite.
    const char* what;
    std::function<void(Bytes&)> damage;  // nil: the file is missing
    // The text expected after the path and ": ", without the line end.
    const char* message;
};

class CheckDamagedTest : public AnitoolTest, public ::testing::WithParamInterface<DamageCase> {};

// The damage is done to a copy of a file that was just written whole, so the one change made by
// the case is what the tool must object to. The error stream is compared in full, which also rules
// out a second line.
TEST_P(CheckDamagedTest, RefusedWithTheProgramsMessageOnOneLine) {
    const DamageCase& c = GetParam();
    const std::string good = Save(TwoFrames(), "GOOD.ANI");
    const std::string bad = Host("BAD.ANI");
    // Without a damage function BAD.ANI is never written, and the tool is given a path where no
    // file exists.
    if (c.damage) {
        Bytes bytes = ReadHost(good);
        c.damage(bytes);
        WriteHost(bad, bytes);
    }
    const ToolRun run = RunTool({"check", bad});
    EXPECT_EQ(run.code, kExitRefused);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, bad + ": " + c.message + "\n");
}

// The cases run roughly from the front of the file to its end. Five bytes stop inside the 8-byte
// magic; 100 bytes hold the magic but not the whole header; the last case keeps everything except
// the final five bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckDamagedTest,
    ::testing::Values(
        DamageCase{"missing", nullptr, "DOS-ERROR File not found!"},
        DamageCase{"short", [](Bytes& b) { b.resize(5); }, "DOS-ERROR This is NOT an animation file!"},
        DamageCase{"magic", [](Bytes& b) { b[3] = 'X'; }, "DOS-ERROR This is NOT an animation file!"},
        DamageCase{"header", [](Bytes& b) { b.resize(100); }, "DOS-ERROR Error reading header!"},
        DamageCase{"version", [](Bytes& b) { b[kVersionAt] = 2; }, "VERSION-ERROR Version not supported!"},
        DamageCase{"frames", [](Bytes& b) { PutInt16(b, kFrameCountAt, 501); },
                   "ANIM-ERROR Amount overflow! Too many frames or coords"},
        DamageCase{"face tag", [](Bytes& b) { b[kFaceTagAt] = 'f'; },
                   "DOS-ERROR File has wrong format! Face chunk expected."},
        DamageCase{"cut", [](Bytes& b) { b.resize(b.size() - 5); }, "DOS-ERROR File format error! End not reached!"}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return CaseName(param.param.what); });

struct GoodCase {
    const char* what;
    // How many of the definition's frames are kept before saving.
    int frames;
    // Runs on the loaded document just before it is written, so it can set links that the
    // definition cannot express; null leaves the document as loaded.
    std::function<void()> touch;
    // What follows ": ok" on the output line, with its leading "; ".
    const char* verdict;
};

class CheckGoodTest : public AnitoolTest, public ::testing::WithParamInterface<GoodCase> {};

// The exit code is kExitOk even where plexa refuses the file: that verdict is information about a
// readable file and does not count as a refusal by check.
TEST_P(CheckGoodTest, OkWithTheLinkWarningAndPlexasVerdict) {
    const GoodCase& c = GetParam();
    AnimDef def = TwoFrames();
    // One drops the second frame, two leaves the definition as it is. The link cases use one
    // frame, because two are enough for plexa to refuse and would hide the verdict on the tree.
    def.frames.resize(size_t(c.frames));
    const std::string file = Save(def, "GOOD.ANI", c.touch);
    const ToolRun run = RunTool({"check", file});
    EXPECT_EQ(run.code, kExitOk);
    EXPECT_EQ(run.out, file + ": ok" + c.verdict + "\n");
    EXPECT_EQ(run.err, "");
}

// Links hold entry numbers counted from 1, with 0 for none, while FaceTable is indexed from 0:
// FaceTable[2] is entry 3.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckGoodTest,
    ::testing::Values(GoodCase{"one frame", 1, nullptr, "; plexa accepts it"},
                      GoodCase{"two frames", 2, nullptr, "; plexa refuses it (more than one frame)"},
                      // Entry 3 follows entry 2 under the root but names
                      // entry 2 as its parent: plexa still reaches every
                      // entry once.
                      GoodCase{"mixed up", 1, [] { FaceTable[2].Parent = 2; },
                               "; WARNING: Parent/Child relations are mixed up!; plexa accepts it"},
                      // The root's first child is entry 3: entry 2 hangs
                      // from nothing, which no object tree can hold.
                      GoodCase{"not one tree", 1, [] { FaceTable[0].FirstChild = 3; },
                               "; plexa refuses it (its objects and faces do not form one tree)"},
                      // Entry 3 beside the root, or below face 2 (links
                      // consistent): reached once, yet no list shows it.
                      GoodCase{"root with a sibling", 1,
                               [] {
                                   // Entry 3 leaves the list under the root, then follows the root
                                   // itself with no parent. The three links change together, so
                                   // they agree with each other and no mixed-up warning is
                                   // expected.
                                   FaceTable[1].NextSibling = 0;
                                   FaceTable[0].NextSibling = 3;
                                   FaceTable[2].Parent = 0;
                               },
                               "; plexa refuses it (its objects and faces do not form one tree)"},
                      GoodCase{"face with a child", 1,
                               [] {
                                   // Entry 3 moves from behind entry 2 to below it; its parent
                                   // link moves too, which again keeps the warning away.
                                   FaceTable[1].NextSibling = 0;
                                   FaceTable[1].FirstChild = 3;
                                   FaceTable[2].Parent = 2;
                               },
                               "; plexa refuses it (its objects and faces do not form one tree)"}),
    [](const ::testing::TestParamInfo<GoodCase>& param) { return CaseName(param.param.what); });

// The missing file stands between two good ones to show that check carries on after a refusal. The
// good files are reported on the output in argument order, the refused one on the error stream,
// and a single refusal decides the exit code.
TEST_F(AnitoolTest, CheckReportsEveryFileAndFailsWhenAnyIsRefused) {
    const std::string a = Save(TwoFrames(), "A.ANI");
    const std::string b = Save(TwoFrames(), "B.ANI");
    const std::string missing = Host("NONE.ANI");
    const ToolRun run = RunTool({"check", a, missing, b});
    EXPECT_EQ(run.code, kExitRefused);
    EXPECT_EQ(run.out, a + ": ok; plexa refuses it (more than one frame)\n" + b +
                           ": ok; plexa refuses it (more than one frame)\n");
    EXPECT_EQ(run.err, missing + ": DOS-ERROR File not found!\n");
}

// The root; OBJ2, an object holding FACE3; FACE4 beside it under the root.
// Three frames: Steps 8, 0 and 5; frame 2 hides FACE4; the faces' depths
// change from frame to frame, and frame 3 shows FACE3 with a visibility
// byte other than 1.
AnimDef Nested() {
    AnimDef def;
    def.title = "WALK";
    def.rate = 30;
    // The root is not listed, so these are entries 2 to 4. The faces have 4 and 3 points, colours
    // 9 and 200, and editor colours 12 and 1.
    def.faces = {FaceDef{0, 0, 0, true}, FaceDef{4, 9, 12, false}, FaceDef{3, 200, 1, false}};
    // Each frame gives its steps, then a visibility byte and depth for entries 2, 3 and 4 in turn.
    // The depths include both ends of the 16-bit range, -32768 and 32767.
    def.frames = {FrameDef{8, {}, {{1, 0}, {1, 5}, {1, -3}}}, FrameDef{0, {}, {{1, 0}, {1, 7}, {0, -32768}}},
                  FrameDef{5, {}, {{1, 0}, {2, 32767}, {1, 0}}}};
    // Each frame needs a coordinate for each point of the faces, 4 + 3 = 7; here the frames share
    // the same ones.
    for (FrameDef& f : def.frames) f.coords = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {30, 0}, {20, 9}};
    return def;
}

void NestFace3UnderObj2() {
    // Takes FACE3 out of the root's list while keeping FACE4 in it.
    FaceTable[1].NextSibling = 4;  // OBJ2 -> FACE4
    FaceTable[1].FirstChild = 3;
    FaceTable[2].Parent = 2;  // FACE3 under OBJ2, alone
    // Ends OBJ2's list at FACE3, so that FACE4 is reached through the root's list alone.
    FaceTable[2].NextSibling = 0;
    // Colour 9 is FACE3's. The levels are the VGA's 6-bit ones, 0 to 63, and info shows them
    // widened to 8 bits: 63, 32 and 1 become ff, 82 and 04.
    Header.Palette[9][0] = 63, Header.Palette[9][1] = 32, Header.Palette[9][2] = 1;
}

TEST_F(AnitoolTest, InfoJsonDescribesHeaderTreeAndFrames) {
    const std::string file = Save(Nested(), "NESTED.ANI", NestFace3UnderObj2);
    const ToolRun run = RunTool({"info", file, "--json"});
    // Stops here on failure, since parsing an empty output would throw and hide the tool's own
    // message.
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json info = nlohmann::json::parse(run.out);

    EXPECT_EQ(info["file"], file);
    EXPECT_EQ(info["title"], "WALK");
    EXPECT_EQ(info["version"], 1);
    EXPECT_EQ(info["saved"], "2026-12-16");  // the headless machine's date
    EXPECT_EQ(info["rate"], 30);
    // The root counts as an entry and as an object: ROOT and OBJ2 are the two objects, FACE3 and
    // FACE4 the two faces.
    EXPECT_EQ(info["counts"],
              (nlohmann::json{{"frames", 3}, {"entries", 4}, {"objects", 2}, {"faces", 2}, {"points", 7}}));
    // 13 steps of 70/30 replay ticks, each tick two refreshes of a 70.0018 Hz
    // display.
    EXPECT_EQ(info["loop"]["steps"], 13);
    // The steps are 8 + 0 + 5, and the result is about 0.867 s. The tolerance is tight enough to
    // demand the exact refresh rate: a round 70 Hz would be off by some 0.00002 s.
    EXPECT_NEAR(info["loop"]["seconds"].get<double>(), 13 * (70.0 / 30) * 2 / (1193182.0 / 17045), 1e-9);
    EXPECT_FALSE(info["linksMixedUp"].get<bool>());
    // The tree is sound, but there are three frames and plexa takes no more than one.
    EXPECT_EQ(info["plexa"]["accepts"], false);

    // The sizes are asserted before indexing because reading past the end of a const JSON array is
    // not checked.
    ASSERT_EQ(info["tree"].size(), 1u);
    const nlohmann::json& root = info["tree"][0];
    EXPECT_EQ(root["name"], "ROOT");
    EXPECT_EQ(root["kind"], "object");
    ASSERT_EQ(root["children"].size(), 2u);
    const nlohmann::json& obj = root["children"][0];
    EXPECT_EQ(obj["entry"], 2);
    EXPECT_EQ(obj["kind"], "object");
    ASSERT_EQ(obj["children"].size(), 1u);
    // Compares the whole object, so an added or missing key fails as well.
    EXPECT_EQ(obj["children"][0], (nlohmann::json{{"entry", 3},
                                                  {"name", "FACE3"},
                                                  {"kind", "face"},
                                                  {"points", 4},
                                                  {"color", 9},
                                                  {"rgb", "#ff8204"},
                                                  {"editorColor", 12},
                                                  {"editorColorName", "LIGHTRED"}}));
    EXPECT_EQ(root["children"][1]["entry"], 4);
    EXPECT_EQ(root["children"][1]["editorColorName"], "BLUE");
    EXPECT_TRUE(info["detached"].empty());

    // Per frame, every face (objects have no depth to tell) in table order.
    auto face = [](int entry, const char* name, int z, bool visible) {
        return nlohmann::json{{"entry", entry}, {"name", name}, {"z", z}, {"visible", visible}};
    };
    // Frame 2 still reports the depth of the hidden FACE4, and the visibility byte 2 in frame 3
    // comes out as plain true.
    EXPECT_EQ(info["frames"],
              (nlohmann::json::array(
                  {{{"frame", 1},
                    {"steps", 8},
                    {"visibleFaces", 2},
                    {"faces", {face(3, "FACE3", 5, true), face(4, "FACE4", -3, true)}}},
                   {{"frame", 2},
                    {"steps", 0},
                    {"visibleFaces", 1},
                    {"faces", {face(3, "FACE3", 7, true), face(4, "FACE4", -32768, false)}}},
                   {{"frame", 3},
                    {"steps", 5},
                    {"visibleFaces", 2},
                    {"faces", {face(3, "FACE3", 32767, true), face(4, "FACE4", 0, true)}}}})));
}

TEST_F(AnitoolTest, InfoTextIndentsTheTreeAndListsTheFrames) {
    const std::string file = Save(Nested(), "NESTED.ANI", NestFace3UnderObj2);
    const ToolRun run = RunTool({"info", file});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    // Each piece is searched for on its own, so text between pieces is free to change, while a
    // piece of several lines also fixes their order and indentation. The tree piece stops after
    // "colour 200 " because this test sets no palette value for that colour.
    for (const char* line : {"Title:    WALK\n", "Rate:     30 (15.00 steps a second)\n",
                             "Entries:  4 (2 objects, 2 faces)\n", "One loop: 13 steps, 0.87 s\n",
                             "\n  1 ROOT: object\n    2 OBJ2: object\n"
                             "      3 FACE3: face, 4 points, colour 9 #ff8204, editor 12 LIGHTRED\n"
                             "    4 FACE4: face, 3 points, colour 200 ",
                             "Frames (steps, visible faces):\n"
                             "  1: 8 steps, 2 of 2 faces visible\n"
                             "    3 FACE3: Z 5, visible\n"
                             "    4 FACE4: Z -3, visible\n"
                             "  2: 0 steps, 1 of 2 faces visible\n"
                             "    3 FACE3: Z 7, visible\n"
                             "    4 FACE4: Z -32768, hidden\n"
                             "  3: 5 steps, 2 of 2 faces visible\n"
                             "    3 FACE3: Z 32767, visible\n"
                             "    4 FACE4: Z 0, visible\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << run.out;
    }
}

// Even with --json the output stays empty on a refusal, so a program reading it never gets half a
// document; the reason goes to the error stream in the same words check uses.
TEST_F(AnitoolTest, InfoOnARefusedFileSaysWhyAndPrintsNothing) {
    const std::string missing = Host("NONE.ANI");
    const ToolRun run = RunTool({"info", missing, "--json"});
    EXPECT_EQ(run.code, kExitRefused);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, missing + ": DOS-ERROR File not found!\n");
}

}  // namespace
