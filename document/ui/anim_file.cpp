/*
 * Loads an animation file into the global document and writes the document back to disk. A load
 * gathers the face table and frame chain in Partial and moves them into the document globals once
 * the END tag is read and the file closed. Loads and saves share the handle AnimFile, and a short
 * data block sets FileBroken, so the next tag check fails. A failed load reports through
 * ReportAnimError, which closes the file and frees the partial data. Saving must emit the chunks
 * in exactly the order loading expects: magic, header, FACE, then all FRAME, all INSTANCE, all
 * COORDS and END.
 */
#include "document/anim_file.h"

#include <cstring>
#include <vector>

#include "dialogs/file_chooser.h"
#include "dialogs/message_box.h"
#include "document/anim_model.h"
#include "document/arrays.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/machine.h"

namespace {

// Eight bytes without a terminating zero, so it is compared with memcmp and written with an
// explicit length; WriteTag relies on strlen and cannot take it.
constexpr char kMagic[8] = {'K', 'I', 'N', 'O', '-', 'S', 'E', 'Q'};

// The one file of the document; open only inside a load or a save.
int16_t AnimFile = -1;

// Set when a data block came up short: the file is then in an error state
// in which nothing further is read, so the next tag check fails.
bool FileBroken = false;

// What a load has read so far. It becomes the document only when the whole
// file has been read, so a failure can release exactly this.
struct PartialLoad {
    FaceEntry* faces = nullptr;
    FrameNode* first = nullptr;
    // The counts stay beside the pointers because each release must be given the same element
    // count as its allocation.
    int faceCount = 0;
    int coordCount = 0;
};
PartialLoad Partial;

// The successor is read before its node is deleted. The final reset empties Partial, so a second
// call finds no stale pointers to free.
void FreePartial() {
    FreeFaces(Partial.faces, Partial.faceCount);
    FrameNode* node = Partial.first;
    while (node != nullptr) {
        FrameNode* next = node->Next;
        FreeInstances(node->Instances, Partial.faceCount);
        FreeCoords(node->Coords, Partial.coordCount);
        FreeFrameNode(node);
        node = next;
    }
    Partial = PartialLoad();
}

// Reads a tag; false when it is not there (or the file is in error).
bool ReadTag(const char* tag) {
    if (FileBroken) return false;
    const uint32_t len = static_cast<uint32_t>(std::strlen(tag));
    // Eight bytes fit INSTANCE, the longest tag in use; a longer one would overrun the buffer.
    char buf[8] = {};
    uint32_t got = 0;
    pc::DosRead(AnimFile, buf, len, got);
    return got == len && std::memcmp(buf, tag, len) == 0;
}

void WriteTag(const char* tag) {
    pc::DosWrite(AnimFile, tag, static_cast<uint32_t>(std::strlen(tag)));
}

// Reads a data block in one transfer; a short block breaks the file.
void ReadBlock(void* buffer, uint32_t size) {
    // A size of zero is legal, since an animation may have no points, and must not mark the file
    // as broken.
    if (FileBroken || size == 0) return;
    uint32_t got = 0;
    pc::DosRead(AnimFile, buffer, size, got);
    if (got != size) FileBroken = true;
}

void CloseIgnoringErrors() {
    // AnimFile is -1 whenever no file is open, so this can follow a failed open or an earlier
    // close without closing a handle twice.
    if (AnimFile >= 0) {
        pc::IoResult();
        pc::DosClose(AnimFile);
        AnimFile = -1;
    }
    pc::IoResult();
}

// Expects start within 1..faceCount and mark with faceCount + 1 entries, all zero before the first
// call. Marks persist between calls, so an entry is pushed at most once over the whole table.
// Example: if entry 1 has FirstChild 2 and entry 2 has NextSibling 1, the walk from 1 reaches 1
// again while it is still marked 1, and the result is false.
bool NoCycleFrom(const FaceEntry* table, int faceCount, int start, std::vector<uint8_t>& mark) {
    // Iterative depth-first search over the child and sibling links:
    // 1 = on the current path, 2 = done.
    struct Item {
        int node;
        // The next link to follow: 0 is FirstChild, 1 is NextSibling, and 2 means both are done.
        int edge;
    };
    std::vector<Item> stack;
    stack.push_back({start, 0});
    mark[start] = 1;
    while (!stack.empty()) {
        Item& top = stack.back();
        if (top.edge == 2) {
            mark[top.node] = 2;
            stack.pop_back();
            continue;
        }
        const FaceEntry& e = table[top.node - 1];
        const int next = top.edge == 0 ? e.FirstChild : e.NextSibling;
        // Advanced before the push below, which may reallocate the stack and leave top dangling.
        ++top.edge;
        if (next == 0) continue;
        if (next < 1 || next > faceCount) return false;
        if (mark[next] == 1) return false;
        // An entry marked 2 was fully explored without finding a cycle, so reaching it again by
        // another link is accepted and not repeated.
        if (mark[next] == 0) {
            mark[next] = 1;
            stack.push_back({next, 0});
        }
    }
    return true;
}

}  // namespace

bool FaceTableUsable(const FaceEntry* table, int faceCount, int coordCount) {
    // The count is tested first, because an empty table has no entry to read.
    if (faceCount < 1 || table[0].IsObject == 0) return false;
    for (int i = 0; i < faceCount; ++i) {
        const FaceEntry& e = table[i];
        for (int link : {int(e.Parent), int(e.NextSibling), int(e.FirstChild)}) {
            if (link < 0 || link > faceCount) return false;
        }
        if (e.IsObject == 0) {
            if (e.NumCoords < 0 || e.NumCoords > MaxFacePoints) return false;
            // Points are numbered from 1 and the run's end is inclusive: FirstCoord 5 with
            // NumCoords 4 uses points 5 to 8 and needs coordCount of at least 8. A face without
            // points may hold any FirstCoord.
            if (e.NumCoords > 0 &&
                (e.FirstCoord < 1 || e.FirstCoord + e.NumCoords - 1 > coordCount)) {
                return false;
            }
        }
    }
    // Index 0 stays unused so that entry numbers index the marks directly. Starting from every
    // unmarked entry also covers those that cannot be reached from entry 1.
    std::vector<uint8_t> mark(faceCount + 1, 0);
    for (int i = 1; i <= faceCount; ++i) {
        if (mark[i] == 0 && !NoCycleFrom(table, faceCount, i, mark)) return false;
    }
    return true;
}

// The message is shown before anything is closed or freed. Callers pass release as false as long
// as the open animation has to survive, and return right after the call.
void ReportAnimError(Window* owner, const std::string& text, bool release) {
    if (ScreenOpen) {
        MessageBox(owner, text, "_Continue", "");
    } else {
        std::string out = "Anim replayer error: ";
        // The text screen gets one line per part: "DOS-ERROR\nFile not found!" prints "Anim
        // replayer error: DOS-ERROR" and then "File not found!".
        for (char c : text) {
            if (c == '\n') {
                pc::TextWriteLine(out);
                out.clear();
            } else {
                out += c;
            }
        }
        pc::TextWriteLine(out);
    }
    CloseIgnoringErrors();
    FreePartial();
    if (release) FreeAnimation();
}

// Only warns; the links are left as they are and the load goes on. A first child must name its
// owner as Parent, and each sibling must share the Parent of the entry before it, so a whole chain
// is verified link by link.
void CheckFaceLinks() {
    const int n = Header.FaceCount;
    bool mixed = false;
    auto entry = [&](int i) -> const FaceEntry* {
        return (i >= 1 && i <= n && FaceTable != nullptr) ? &FaceTable[i - 1] : nullptr;
    };
    for (int i = 1; i <= n && !mixed; ++i) {
        const FaceEntry* e = entry(i);
        if (e->FirstChild != 0) {
            const FaceEntry* child = entry(e->FirstChild);
            if (child == nullptr || child->Parent != i) mixed = true;
        }
        if (e->NextSibling != 0) {
            const FaceEntry* sibling = entry(e->NextSibling);
            if (sibling == nullptr || sibling->Parent != e->Parent) mixed = true;
        }
    }
    if (mixed && ScreenOpen) {
        MessageBox(Gui != nullptr ? Gui->topWindow : nullptr,
                   "WARNING:\nParent/Child relations are mixed up!", "_Continue", "");
    }
}

void LoadAnimation(Window* owner, const std::string& fileName, bool& done, bool& changed) {
    pc::IoResult();
    FileBroken = false;
    AnimFile = pc::DosOpen(fileName);
    if (pc::IoResult() != 0 || AnimFile < 0) {
        AnimFile = -1;
        // Nothing has been read yet: the open animation stays.
        ReportAnimError(owner, "DOS-ERROR\nFile not found!", false);
        return;
    }
    // Reading the magic leaves the file positioned at the header, which is read only after the
    // user has agreed.
    char magic[8] = {};
    uint32_t got = 0;
    pc::DosRead(AnimFile, magic, 8, got);
    if (pc::IoResult() != 0 || got != 8 || std::memcmp(magic, kMagic, 8) != 0) {
        ReportAnimError(owner, "DOS-ERROR\nThis is NOT an animation file!", false);
        return;
    }
    if (AnimLoaded && !MessageBox(owner, "Sure?\nAll changes will be lost!", "_Yes", "_No")) {
        CloseIgnoringErrors();
        return;
    }
    // From here on a failure leaves the document empty, so the later error reports use the default
    // release.
    FreeAnimation();

    AnimHeader header;
    std::memset(&header, 0, sizeof header);
    pc::DosRead(AnimFile, &header, sizeof header, got);
    if (pc::IoResult() != 0 || got != sizeof header) {
        ReportAnimError(owner, "DOS-ERROR\nError reading header!");
        return;
    }
    Header = header;
    if (Header.Version != 1) {
        ReportAnimError(owner, "VERSION-ERROR\nVersion not supported!");
        return;
    }
    const int frames = Header.FrameCount;
    const int faces = Header.FaceCount;
    const int coords = Header.CoordCount;
    // Counts below their least usable value (no frame, no root entry, a
    // negative number of points) are refused like those above the limits:
    // nothing later can work with them.
    if (frames > MaxFrames || faces > MaxFaces || coords > MaxCoords || frames < 1 || faces < 1 ||
        coords < 0) {
        ReportAnimError(owner, "ANIM-ERROR\nAmount overflow! Too many frames or coords");
        return;
    }
    // Computed after the limits, which keep it far inside 32 bits: 500 frames, 200 faces and 600
    // points give 1524200. For 3 frames, 2 faces and 5 points it is 52 + 18 + 60 + 54 + 10000 =
    // 10184.
    const int32_t need = 26 * faces + 3 * frames * faces + 4 * frames * coords + 18 * frames + 10000;
    if (static_cast<int64_t>(pc::MemAvail()) < need) {
        ReportAnimError(owner, "MEMORY ERROR\nNot enough memory!");
        return;
    }

    const char* faceChunk = "DOS-ERROR\nFile has wrong format!\nFace chunk expected.";
    if (!ReadTag("FACE")) {
        ReportAnimError(owner, faceChunk);
        return;
    }
    // Set before the first allocation, so a failure at any later step releases with the right
    // sizes.
    Partial.faceCount = faces;
    Partial.coordCount = coords;
    Partial.faces = NewFaces(faces);
    // A short face table skips the usability check and is reported at the first FRAME tag instead.
    ReadBlock(Partial.faces, 26u * faces);
    // A table that later code cannot walk (links outside the table or in a
    // cycle, point runs outside the frame's points) is refused here.
    if (!FileBroken && !FaceTableUsable(Partial.faces, faces, coords)) {
        ReportAnimError(owner, faceChunk);
        return;
    }

    FrameNode* last = nullptr;
    for (int i = 1; i <= frames; ++i) {
        if (!ReadTag("FRAME")) {
            ReportAnimError(owner, "DOS-ERROR\nFile has wrong format!\nFrame chunk expected.");
            return;
        }
        FrameNode* node = NewFrameNode();
        // The node joins the chain before its data is read, so FreePartial can reach it if the
        // next tag is missing.
        node->Prev = last;
        if (last != nullptr) {
            last->Next = node;
        } else {
            Partial.first = node;
        }
        last = node;
        ReadBlock(&node->Steps, 2);
    }
    for (FrameNode* node = Partial.first; node != nullptr; node = node->Next) {
        if (!ReadTag("INSTANCE")) {
            ReportAnimError(owner, "DOS-ERROR\nFile has wrong format!\nInstance chunk expected.");
            return;
        }
        node->Instances = NewInstances(faces);
        ReadBlock(node->Instances, 3u * faces);
    }
    for (FrameNode* node = Partial.first; node != nullptr; node = node->Next) {
        if (!ReadTag("COORDS")) {
            ReportAnimError(owner, "DOS-ERROR\nFile has wrong format!\nCoord chunk expected.");
            return;
        }
        node->Coords = NewCoords(coords);
        ReadBlock(node->Coords, 4u * coords);
    }
    if (!ReadTag("END")) {
        ReportAnimError(owner, "DOS-ERROR\nFile format error!\nEnd not reached!");
        return;
    }
    // Closed before the handover, so a failing close still finds everything in Partial and can
    // release it.
    pc::DosClose(AnimFile);
    AnimFile = -1;
    if (pc::IoResult() != 0) {
        ReportAnimError(owner, "DOS-ERROR\nUnexpected dos error!");
        return;
    }

    FaceTable = Partial.faces;
    FirstFrame = Partial.first;
    // Ownership has passed to the document; without this reset a later FreePartial would free the
    // live arrays.
    Partial = PartialLoad();
    ActivateAnimation(true);
    CheckFaceLinks();
    AnimLoaded = true;
    done = true;
    changed = true;
}

void SaveAnimation(Window* owner, const std::string& fileName) {
    pc::IoResult();
    int16_t existing = pc::DosOpen(fileName);
    if (pc::IoResult() == 0 && existing >= 0) {
        pc::DosClose(existing);
        pc::IoResult();
        if (!MessageBox(owner, "File allready exists!\nShould I overwrite it?", "_Yes", "Oh _no")) {
            return;
        }
    }

    // The animation goes to a new file beside the target, which replaces
    // the target only when every byte is written: a failed save leaves the
    // old file and the document as they were.
    // A DOS name of its own (WALK.$$$ for WALK.ANI), so it lists plainly.
    std::string dir, name, ext;
    pc::DosSplitPath(fileName, dir, name, ext);
    // WALK.ANI is written as WALK.$$$, while a target that is itself WALK.$$$ uses WALK.$$1, so
    // the two names differ.
    const std::string temp = dir + name + (ext == ".$$$" ? ".$$1" : ".$$$");
    AnimFile = pc::DosCreate(temp);
    bool ok = pc::IoResult() == 0 && AnimFile >= 0;
    if (!ok) AnimFile = -1;

    const int faces = Header.FaceCount;
    const int coords = Header.CoordCount;
    if (ok) {
        pc::DosWrite(AnimFile, kMagic, 8);
        uint16_t year = 0;
        uint8_t month = 0, day = 0, dow = 0;
        pc::DosGetDate(year, month, day, dow);
        Header.SaveYear = static_cast<int16_t>(year);
        Header.SaveMonth = month;
        Header.SaveDay = day;
        // The references are cleared in a copy because they mean nothing in a file.
        AnimHeader out = Header;
        out.FaceTableRef = 0;
        out.FirstFrameRef = 0;
        pc::DosWrite(AnimFile, &out, sizeof out);
        WriteTag("FACE");
        if (faces > 0) pc::DosWrite(AnimFile, FaceTable, 26u * faces);
        ok = pc::IoResult() == 0;
    }
    for (FrameNode* node = FirstFrame; ok && node != nullptr; node = node->Next) {
        WriteTag("FRAME");
        pc::DosWrite(AnimFile, &node->Steps, 2);
        ok = pc::IoResult() == 0;
    }
    for (FrameNode* node = FirstFrame; ok && node != nullptr; node = node->Next) {
        WriteTag("INSTANCE");
        if (faces > 0) pc::DosWrite(AnimFile, node->Instances, 3u * faces);
        ok = pc::IoResult() == 0;
    }
    for (FrameNode* node = FirstFrame; ok && node != nullptr; node = node->Next) {
        WriteTag("COORDS");
        if (coords > 0) pc::DosWrite(AnimFile, node->Coords, 4u * coords);
        ok = pc::IoResult() == 0;
    }
    if (ok) {
        WriteTag("END");
        ok = pc::IoResult() == 0;
    }
    // The file must be closed before the rename, and an error in closing also counts as a failed
    // save.
    if (ok) {
        pc::DosClose(AnimFile);
        AnimFile = -1;
        ok = pc::IoResult() == 0;
    }
    if (ok) {
        pc::DosRename(temp, fileName);
        ok = pc::IoResult() == 0;
    }
    if (!ok) {
        // The temporary file is closed before it is deleted; after a failed create or a finished
        // close the handle is already -1.
        CloseIgnoringErrors();
        pc::DosDelete(temp);
        pc::IoResult();
        MessageBox(owner, "DOS-ERROR\nCould not save file\ndue to unexpected dos-error!", "_Continue", "");
    }
}

void OpenAnimation(Window* owner, bool& done, bool& changed) {
    FileMask = "*.ANI";
    const std::string name = ChooseFile("Pick an anim-file");
    if (!name.empty()) LoadAnimation(owner, name, done, changed);
}

void SaveAnimationAs(Window* owner) {
    if (!AnimLoaded) return;
    FileMask = "*.ANI";
    const std::string answer = ChooseFile("Save file as");
    if (answer.empty()) return;
    std::string dir, name, ext;
    pc::DosSplitPath(answer, dir, name, ext);
    // Cuts the name to the 8 characters of a DOS name and replaces any extension given:
    // ANIMATION1.TXT becomes ANIMATIO.ANI.
    if (name.size() > 8) name.resize(8);
    if (name.empty()) name = "UNTITLED";
    SaveAnimation(owner, dir + name + ".ANI");
}
