// Reading and writing animation files, without a screen: the loader's
// checks in the order of its messages, the writer's temporary file, and
// the face-table checks both the loader and the programs use.
#include "document/anim_format.h"

#include <cstring>
#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"
#include "document/memory_estimate.h"
#include "platform/dos.h"
#include "platform/heap.h"

namespace {

constexpr char kMagic[8] = {'K', 'I', 'N', 'O', '-', 'S', 'E', 'Q'};

void CloseIgnoringErrors(int16_t& handle) {
    if (handle >= 0) {
        pc::IoResult();
        pc::DosClose(handle);
        handle = -1;
    }
    pc::IoResult();
}

// The body of one file being read. A data block that comes up short
// breaks the file: nothing further is read, so the next tag check fails
// and reports its chunk.
class BodyReader {
public:
    explicit BodyReader(int16_t handle) : handle_(handle) {}

    // Reads a tag; false when it is not there (or the file is broken).
    bool Tag(const char* tag) {
        if (broken_) return false;
        const uint32_t len = static_cast<uint32_t>(std::strlen(tag));
        char buf[8] = {};
        uint32_t got = 0;
        pc::DosRead(handle_, buf, len, got);
        return got == len && std::memcmp(buf, tag, len) == 0;
    }

    // Reads a data block in one transfer.
    void Block(void* buffer, uint32_t size) {
        if (broken_ || size == 0) return;
        uint32_t got = 0;
        pc::DosRead(handle_, buffer, size, got);
        if (got != size) broken_ = true;
    }

    bool Broken() const { return broken_; }

private:
    int16_t handle_;
    bool broken_ = false;
};

// Releases the arrays of a loaded animation; the counts are the header's,
// which sized them.
void FreeArrays(LoadedAnimation& anim) {
    const int faces = anim.header.FaceCount;
    const int coords = anim.header.CoordCount;
    FreeFaces(anim.faces, faces);
    FrameNode* node = anim.firstFrame;
    while (node != nullptr) {
        FrameNode* next = node->Next;
        FreeInstances(node->Instances, faces);
        FreeCoords(node->Coords, coords);
        FreeFrameNode(node);
        node = next;
    }
    anim.firstFrame = nullptr;
}

AnimFileError ReadHeader(int16_t handle, LoadedAnimation& anim) {
    AnimHeader header;
    std::memset(&header, 0, sizeof header);
    uint32_t got = 0;
    pc::DosRead(handle, &header, sizeof header, got);
    if (pc::IoResult() != 0 || got != sizeof header) return AnimFileError::HeaderUnreadable;
    anim.header = header;
    anim.headerRead = true;
    if (header.Version != 1) return AnimFileError::BadVersion;
    const int frames = header.FrameCount;
    const int faces = header.FaceCount;
    const int coords = header.CoordCount;
    // Counts below their least usable value (no frame, no root entry, a
    // negative number of points) are refused like those above the limits:
    // nothing later can work with them.
    if (frames > MaxFrames || faces > MaxFaces || coords > MaxCoords || frames < 1 || faces < 1 ||
        coords < 0) {
        return AnimFileError::AmountOverflow;
    }
    return AnimFileError::None;
}

// Everything after a header that passed its checks.
AnimFileError ReadData(int16_t handle, LoadedAnimation& anim) {
    BodyReader in(handle);
    const int frames = anim.header.FrameCount;
    const int faces = anim.header.FaceCount;
    const int coords = anim.header.CoordCount;
    if (!LoadFitsInMemory(anim.header)) return AnimFileError::OutOfMemory;

    if (!in.Tag("FACE")) return AnimFileError::NoFaceChunk;
    anim.faces = NewFaces(faces);
    in.Block(anim.faces, sizeof(FaceEntry) * uint32_t(faces));
    // A table that later code cannot walk (links outside the table or in a
    // cycle, point runs outside the frame's points) is refused here.
    if (!in.Broken() && !FaceTableUsable(anim.faces, faces, coords)) return AnimFileError::NoFaceChunk;

    FrameNode* last = nullptr;
    for (int i = 1; i <= frames; ++i) {
        if (!in.Tag("FRAME")) return AnimFileError::NoFrameChunk;
        FrameNode* node = NewFrameNode();
        node->Prev = last;
        if (last != nullptr) {
            last->Next = node;
        } else {
            anim.firstFrame = node;
        }
        last = node;
        in.Block(&node->Steps, sizeof node->Steps);
    }
    for (FrameNode* node = anim.firstFrame; node != nullptr; node = node->Next) {
        if (!in.Tag("INSTANCE")) return AnimFileError::NoInstanceChunk;
        node->Instances = NewInstances(faces);
        in.Block(node->Instances, sizeof(InstanceEntry) * uint32_t(faces));
    }
    for (FrameNode* node = anim.firstFrame; node != nullptr; node = node->Next) {
        if (!in.Tag("COORDS")) return AnimFileError::NoCoordChunk;
        node->Coords = NewCoords(coords);
        in.Block(node->Coords, sizeof(Coord) * uint32_t(coords));
    }
    if (!in.Tag("END")) return AnimFileError::NoEnd;
    return AnimFileError::None;
}

// The writer's steps after the create: magic, header, face table, then the
// frames chunk by chunk, the I/O state checked after each group.
bool WriteBody(int16_t handle) {
    auto tag = [handle](const char* text) {
        pc::DosWrite(handle, text, static_cast<uint32_t>(std::strlen(text)));
    };
    const int faces = Header.FaceCount;
    const int coords = Header.CoordCount;
    pc::DosWrite(handle, kMagic, sizeof kMagic);
    AnimHeader out = Header;
    out.FaceTableRef = 0;
    out.FirstFrameRef = 0;
    pc::DosWrite(handle, &out, sizeof out);
    tag("FACE");
    if (faces > 0) pc::DosWrite(handle, FaceTable, sizeof(FaceEntry) * uint32_t(faces));
    bool ok = pc::IoResult() == 0;
    for (FrameNode* node = FirstFrame; ok && node != nullptr; node = node->Next) {
        tag("FRAME");
        pc::DosWrite(handle, &node->Steps, sizeof node->Steps);
        ok = pc::IoResult() == 0;
    }
    for (FrameNode* node = FirstFrame; ok && node != nullptr; node = node->Next) {
        tag("INSTANCE");
        if (faces > 0) pc::DosWrite(handle, node->Instances, sizeof(InstanceEntry) * uint32_t(faces));
        ok = pc::IoResult() == 0;
    }
    for (FrameNode* node = FirstFrame; ok && node != nullptr; node = node->Next) {
        tag("COORDS");
        if (coords > 0) pc::DosWrite(handle, node->Coords, sizeof(Coord) * uint32_t(coords));
        ok = pc::IoResult() == 0;
    }
    if (ok) {
        tag("END");
        ok = pc::IoResult() == 0;
    }
    return ok;
}

bool NoCycleFrom(const FaceEntry* table, int faceCount, int start, std::vector<uint8_t>& mark) {
    // Iterative depth-first search over the child and sibling links:
    // 1 = on the current path, 2 = done.
    struct Item {
        int node;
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
        ++top.edge;
        if (next == 0) continue;
        if (next < 1 || next > faceCount) return false;
        if (mark[next] == 1) return false;
        if (mark[next] == 0) {
            mark[next] = 1;
            stack.push_back({next, 0});
        }
    }
    return true;
}

}  // namespace

const char* AnimFileMessage(AnimFileError error) {
    switch (error) {
        case AnimFileError::None: return "";
        case AnimFileError::NotFound: return "DOS-ERROR\nFile not found!";
        case AnimFileError::NotAnimation: return "DOS-ERROR\nThis is NOT an animation file!";
        case AnimFileError::HeaderUnreadable: return "DOS-ERROR\nError reading header!";
        case AnimFileError::BadVersion: return "VERSION-ERROR\nVersion not supported!";
        case AnimFileError::AmountOverflow: return "ANIM-ERROR\nAmount overflow! Too many frames or coords";
        case AnimFileError::OutOfMemory: return "MEMORY ERROR\nNot enough memory!";
        case AnimFileError::NoFaceChunk: return "DOS-ERROR\nFile has wrong format!\nFace chunk expected.";
        case AnimFileError::NoFrameChunk: return "DOS-ERROR\nFile has wrong format!\nFrame chunk expected.";
        case AnimFileError::NoInstanceChunk: return "DOS-ERROR\nFile has wrong format!\nInstance chunk expected.";
        case AnimFileError::NoCoordChunk: return "DOS-ERROR\nFile has wrong format!\nCoord chunk expected.";
        case AnimFileError::NoEnd: return "DOS-ERROR\nFile format error!\nEnd not reached!";
        case AnimFileError::IoError: return "DOS-ERROR\nUnexpected dos error!";
        case AnimFileError::SaveFailed: return "DOS-ERROR\nCould not save file\ndue to unexpected dos-error!";
    }
    return "";
}

AnimFileError OpenAnimFile(const std::string& path, AnimFileReader& reader) {
    pc::IoResult();
    reader.handle = pc::DosOpen(path);
    if (pc::IoResult() != 0 || reader.handle < 0) {
        reader.handle = -1;
        return AnimFileError::NotFound;
    }
    char magic[8] = {};
    uint32_t got = 0;
    pc::DosRead(reader.handle, magic, sizeof magic, got);
    if (pc::IoResult() != 0 || got != sizeof magic || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        CloseAnimFile(reader);
        return AnimFileError::NotAnimation;
    }
    return AnimFileError::None;
}

bool LoadFitsInMemory(const AnimHeader& header) {
    return pc::MemAvail() >= LoadEstimate(header.FrameCount, header.FaceCount, header.CoordCount);
}

AnimFileError ReadAnimHeader(AnimFileReader& reader, LoadedAnimation& anim) {
    anim = LoadedAnimation();
    const AnimFileError error = ReadHeader(reader.handle, anim);
    if (error != AnimFileError::None) CloseAnimFile(reader);
    return error;
}

AnimFileError ReadAnimData(AnimFileReader& reader, LoadedAnimation& anim) {
    AnimFileError error = ReadData(reader.handle, anim);
    if (error == AnimFileError::None) {
        pc::DosClose(reader.handle);
        reader.handle = -1;
        // What is still pending comes from the close or an earlier block.
        if (pc::IoResult() != 0) error = AnimFileError::IoError;
    }
    if (error != AnimFileError::None) {
        CloseAnimFile(reader);
        FreeArrays(anim);
    }
    return error;
}

AnimFileError ReadAnimBody(AnimFileReader& reader, LoadedAnimation& anim) {
    const AnimFileError error = ReadAnimHeader(reader, anim);
    return error != AnimFileError::None ? error : ReadAnimData(reader, anim);
}

void CloseAnimFile(AnimFileReader& reader) { CloseIgnoringErrors(reader.handle); }

AnimFileRead ReadAnimFile(const std::string& path) {
    AnimFileRead result;
    AnimFileReader reader;
    result.error = OpenAnimFile(path, reader);
    if (result.error == AnimFileError::None) result.error = ReadAnimBody(reader, result.anim);
    return result;
}

void AdoptAnimation(LoadedAnimation& anim) {
    Header = anim.header;
    FaceTable = anim.faces;
    FirstFrame = anim.firstFrame;
    anim = LoadedAnimation();
    ActivateAnimation(true);
    AnimLoaded = true;
}

void FreeLoadedAnimation(LoadedAnimation& anim) {
    FreeArrays(anim);
    anim = LoadedAnimation();
}

AnimFileError WriteAnimFile(const std::string& path) {
    if (!AnimLoaded) return AnimFileError::SaveFailed;
    uint16_t year = 0;
    uint8_t month = 0, day = 0, dayOfWeek = 0;
    pc::DosGetDate(year, month, day, dayOfWeek);
    Header.SaveYear = static_cast<int16_t>(year);
    Header.SaveMonth = month;
    Header.SaveDay = day;

    // Under DOS the create step refuses a read-only file or a directory;
    // the rename below would not, so they are refused here, before
    // anything is written. Devices and the like are no target either:
    // the rename would replace them. A query that fails for another
    // reason than a missing entry leaves the target unknown: nothing is
    // written over what may be such an entry.
    uint8_t attr = 0;
    const int query = pc::DosGetFileAttr(path, attr);
    if (query != 0 && query != pc::kDosFileNotFound && query != pc::kDosPathNotFound) return AnimFileError::SaveFailed;
    if (query == 0 &&
        (attr & (pc::kAttrReadOnly | pc::kAttrDirectory | pc::kAttrSystem | pc::kAttrVolume)) != 0) {
        return AnimFileError::SaveFailed;
    }

    // A DOS name of its own (WALK.$$$ for WALK.ANI), so it lists plainly.
    std::string dir, name, ext;
    pc::DosSplitPath(path, dir, name, ext);
    const std::string temp = dir + name + (ext == ".$$$" ? ".$$1" : ".$$$");
    pc::IoResult();
    int16_t handle = pc::DosCreate(temp);
    if (pc::IoResult() != 0 || handle < 0) return AnimFileError::SaveFailed;

    bool ok = WriteBody(handle);
    if (ok) {
        pc::DosClose(handle);
        handle = -1;
        ok = pc::IoResult() == 0;
    }
    if (ok) {
        pc::DosRename(temp, path);
        ok = pc::IoResult() == 0;
    }
    if (!ok) {
        CloseIgnoringErrors(handle);
        pc::DosDelete(temp);
        pc::IoResult();
        return AnimFileError::SaveFailed;
    }
    return AnimFileError::None;
}

bool FaceTableUsable(const FaceEntry* table, int faceCount, int coordCount) {
    if (faceCount < 1 || table[0].IsObject == 0) return false;
    for (int i = 0; i < faceCount; ++i) {
        const FaceEntry& e = table[i];
        for (int link : {int(e.Parent), int(e.NextSibling), int(e.FirstChild)}) {
            if (link < 0 || link > faceCount) return false;
        }
        if (e.IsObject == 0) {
            if (e.NumCoords < 0 || e.NumCoords > MaxFacePoints) return false;
            if (e.NumCoords > 0 &&
                (e.FirstCoord < 1 || e.FirstCoord + e.NumCoords - 1 > coordCount)) {
                return false;
            }
        }
    }
    std::vector<uint8_t> mark(faceCount + 1, 0);
    for (int i = 1; i <= faceCount; ++i) {
        if (mark[i] == 0 && !NoCycleFrom(table, faceCount, i, mark)) return false;
    }
    return true;
}

bool FaceLinksMixedUp(const FaceEntry* table, int faceCount) {
    auto entry = [&](int i) -> const FaceEntry* {
        return (i >= 1 && i <= faceCount && table != nullptr) ? &table[i - 1] : nullptr;
    };
    for (int i = 1; i <= faceCount; ++i) {
        const FaceEntry* e = entry(i);
        if (e == nullptr) return false;
        if (e->FirstChild != 0) {
            const FaceEntry* child = entry(e->FirstChild);
            if (child == nullptr || child->Parent != i) return true;
        }
        if (e->NextSibling != 0) {
            const FaceEntry* sibling = entry(e->NextSibling);
            if (sibling == nullptr || sibling->Parent != e->Parent) return true;
        }
    }
    return false;
}
