/*
 * Gathers the facts about the loaded animation into one JSON value and prints such a value as
 * indented text. DescribeAnimation reads the global document, so an animation must be loaded
 * before the call; it lists the face tree first and then, from the marks that walk has left, the
 * entries it did not reach. PrintDescription works from the JSON alone and looks its values up by
 * key and type. A key that is renamed or given another type on one side must therefore be changed
 * on the other too.
 */
#include "anitool/anim_info.h"

#include <cstdio>
#include <vector>

#include "anitool/anim_source.h"
#include "anitool/play_timing.h"
#include "dialogs/property_dialogs.h"
#include "document/anim_model.h"
#include "platform/vga.h"

using nlohmann::json;

namespace {

std::string Rgb(uint8_t colour) {
    // Room for "#", six hex digits and the closing zero.
    char text[8];
    const uint8_t* level = Header.Palette[colour];
    // The VGA palette holds 6-bit levels, 0 .. 63, so the upper two bits are masked off before
    // each level is scaled to 8 bits.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", pc::DacLevelTo8(level[0] & 63), pc::DacLevelTo8(level[1] & 63),
                  pc::DacLevelTo8(level[2] & 63));
    return text;
}

// The face table as a tree, from the child and sibling links (the loader
// has made sure they stay within the table and form no cycle). An entry
// reached a second time is listed again without its children.
class TreeWalk {
public:
    // Entries are numbered from 1, so there is one element more than there are entries and element
    // 0 stays unused.
    TreeWalk() : reached_(size_t(Header.FaceCount) + 1, 0) {}

    json Chain(int first) {
        json nodes = json::array();
        // A link of 0 ends the chain, so Chain(0) gives an empty list. Links count from 1 and the
        // table from 0, hence the i - 1.
        for (int i = first; i != 0; i = FaceTable[i - 1].NextSibling) {
            nodes.push_back(Node(i));
            if (reached_[i] > 1) break;  // its siblings are listed where it was first
        }
        return nodes;
    }

    // Call it after Chain(1), as it lists what still has a count of 0. Node marks the descendants
    // too: if entry 5 is detached with child 7, then 7 appears under 5 and is skipped later. A
    // child with a lower number, say 3, is listed by itself first and then again under 5.
    json Detached() {
        json nodes = json::array();
        for (int i = 1; i <= Header.FaceCount; ++i)
            if (reached_[i] == 0) nodes.push_back(Node(i));
        return nodes;
    }

private:
    json Node(int i) {
        const FaceEntry& e = FaceTable[i - 1];
        json node = {{"entry", i}, {"name", NameUtf8(e.Name)}, {"kind", e.IsObject != 0 ? "object" : "face"}};
        if (e.IsObject == 0) {
            node["points"] = e.NumCoords;
            node["color"] = e.Color;
            node["rgb"] = Rgb(e.Color);
            node["editorColor"] = e.EditorColor;
            // The names cover the colours 0 .. 15; a larger value from the file must not index
            // past them.
            node["editorColorName"] = e.EditorColor < 16 ? EditorColorNames[e.EditorColor] : "?";
        }
        // Counted before the children are walked. Chain looks at the same count right after this
        // call to see whether the entry was a repeat.
        if (++reached_[i] > 1) {
            node["again"] = true;
            return node;
        }
        // An object has a children list even when it is empty; a face has one only if it links to
        // a child.
        if (e.IsObject != 0 || e.FirstChild != 0) node["children"] = Chain(e.FirstChild);
        return node;
    }

    // How often each entry has been listed: 0 is not reached yet, above 1 is a repeat.
    std::vector<int> reached_;
};

// Every frame's steps and, for each face in table order, its depth and
// whether the frame shows it.
json Frames() {
    json frames = json::array();
    int n = 1;
    for (FrameNode* node = FirstFrame; node != nullptr; node = node->Next, ++n) {
        int visible = 0;
        json faces = json::array();
        for (int i = 0; i < Header.FaceCount; ++i) {
            if (FaceTable[i].IsObject != 0) continue;
            // Instances run parallel to the face table, objects included, so the same index serves
            // both even though objects are skipped.
            const InstanceEntry& instance = node->Instances[i];
            visible += instance.Visible != 0;
            faces.push_back({{"entry", i + 1},
                             {"name", NameUtf8(FaceTable[i].Name)},
                             {"z", int(instance.Z)},  // a copy: the record is packed
                             {"visible", instance.Visible != 0}});
        }
        frames.push_back({{"frame", n}, {"steps", node->Steps}, {"visibleFaces", visible}, {"faces", faces}});
    }
    return frames;
}

}  // namespace

json DescribeAnimation(const std::string& file) {
    int objects = 0;
    for (int i = 0; i < Header.FaceCount; ++i) objects += FaceTable[i].IsObject != 0;
    const int rate = PlayedRate(Header.Rate);
    // Covers all frames, whatever play range is set.
    const int64_t steps = StepsInRange(1, Header.FrameCount);
    char saved[32];
    std::snprintf(saved, sizeof saved, "%04d-%02d-%02d", Header.SaveYear, Header.SaveMonth, Header.SaveDay);
    std::string plexaReason;
    const bool plexa = PlexaAccepts(plexaReason);

    TreeWalk walk;
    json info = {
        {"file", file},
        {"title", NameUtf8(Header.Title)},
        {"version", Header.Version},
        {"saved", saved},
        {"rate", Header.Rate},
        {"playedRate", rate},
        {"counts",
         {{"frames", Header.FrameCount},
          {"entries", Header.FaceCount},
          {"objects", objects},
          {"faces", Header.FaceCount - objects},
          {"points", Header.CoordCount}}},
        {"loop", {{"steps", steps}, {"seconds", StepStartSeconds(rate, steps)}}},
        {"linksMixedUp", !LinkWarning().empty()},
        {"plexa", plexa ? json{{"accepts", true}} : json{{"accepts", false}, {"reason", plexaReason}}},
        {"tree", walk.Chain(1)},
    };
    // Must follow the building of the tree above, which fills in the counts that Detached relies
    // on.
    info["detached"] = walk.Detached();
    info["frames"] = Frames();
    return info;
}

namespace {

// Indents by two spaces for each level and calls itself for the children. A repeated entry has no
// children key, so it ends there.
void PrintNodes(const json& nodes, int depth, std::ostream& out) {
    for (const json& node : nodes) {
        out << std::string(size_t(2 * depth), ' ') << node["entry"].get<int>() << " " << node["name"].get<std::string>()
            << ": " << node["kind"].get<std::string>();
        if (node["kind"] == "face") {
            out << ", " << node["points"].get<int>() << " points, colour " << node["color"].get<int>() << " "
                << node["rgb"].get<std::string>() << ", editor " << node["editorColor"].get<int>() << " "
                << node["editorColorName"].get<std::string>();
        }
        if (node.contains("again")) out << " (again; listed above)";
        out << "\n";
        if (node.contains("children")) PrintNodes(node["children"], depth + 1, out);
    }
}

}  // namespace

void PrintDescription(const json& info, std::ostream& out) {
    // On a const value the library's [] does not add a missing key as it otherwise would; the key
    // has to exist.
    const json& counts = info["counts"];
    const int rate = info["rate"], played = info["playedRate"];
    char line[160];
    out << "File:     " << info["file"].get<std::string>() << "\n";
    out << "Title:    " << info["title"].get<std::string>() << "\n";
    out << "Version:  " << info["version"].get<int>() << "\n";
    out << "Saved:    " << info["saved"].get<std::string>() << "\n";
    // The start time of step 1 is the length of one step, so its inverse is the speed: 0.05 s
    // would print as 20.00.
    std::snprintf(line, sizeof line, "%.2f steps a second", 1.0 / StepStartSeconds(played, 1));
    out << "Rate:     " << rate << " (";
    // The played rate is mentioned only where it differs from the stored one.
    if (rate != played) out << "played as " << played << ", ";
    out << line << ")\n";
    out << "Frames:   " << counts["frames"].get<int>() << "\n";
    const int objects = counts["objects"], faces = counts["faces"];
    out << "Entries:  " << counts["entries"].get<int>() << " (" << objects
        << (objects == 1 ? " object, " : " objects, ") << faces << (faces == 1 ? " face)\n" : " faces)\n");
    out << "Points:   " << counts["points"].get<int>() << "\n";
    std::snprintf(line, sizeof line, "%lld steps, %.2f s", info["loop"]["steps"].get<long long>(),
                  info["loop"]["seconds"].get<double>());
    out << "One loop: " << line << "\n";
    if (info["linksMixedUp"].get<bool>()) out << "Links:    WARNING: Parent/Child relations are mixed up!\n";
    out << "plexa:    "
        << (info["plexa"]["accepts"].get<bool>() ? std::string("accepts it")
                                                 : "refuses it (" + info["plexa"]["reason"].get<std::string>() + ")")
        << "\n";
    out << "Objects and faces:\n";
    PrintNodes(info["tree"], 1, out);
    if (!info["detached"].empty()) {
        out << "Not reached from the root:\n";
        PrintNodes(info["detached"], 1, out);
    }
    out << "Frames (steps, visible faces):\n";
    for (const json& frame : info["frames"]) {
        out << "  " << frame["frame"].get<int>() << ": " << frame["steps"].get<int>() << " steps, "
            << frame["visibleFaces"].get<int>() << " of " << counts["faces"].get<int>() << " faces visible\n";
        for (const json& face : frame["faces"])
            out << "    " << face["entry"].get<int>() << " " << face["name"].get<std::string>() << ": Z "
                << face["z"].get<int>() << (face["visible"].get<bool>() ? ", visible\n" : ", hidden\n");
    }
}
