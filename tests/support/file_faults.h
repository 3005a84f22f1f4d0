// Every way the disk can fail a command, found by running the command once
// without faults and listing what DOS carried out: each operation becomes
// a failure point (that operation fails), and so does a full device part
// way through each write. Tests then run the command once per point and
// check what the user is told and what is left of the document and the
// files. The points follow the code: a change in how a command uses its
// files changes the list, not the test.
//
// For reads, what the loader must report depends only on where in the file
// the failing read starts, whatever way the loader splits its reads: the
// magic and the header have their own messages, a tag its chunk's, and a
// data block that breaks leaves the next tag (or "END") unread.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/anim_format.h"
#include "platform/dos_faults.h"

struct FailurePoint {
    pc::DosOpRecord record;  // the operation of the clean run that fails
    uint64_t n = 0;          // it was the n-th of its kind
    bool deviceFull = false; // instead: the device is full after `bytes`
    uint64_t bytes = 0;

    // Sets this fault alone, counts from zero.
    void Arm() const {
        pc::DosResetFaults();
        if (deviceFull) {
            pc::DosDeviceFullAfter(bytes);
        } else {
            pc::DosFailNth(record.op, n);
        }
    }
    std::string Name() const {
        std::string name = deviceFull ? "device full after " + std::to_string(bytes) + " bytes, in "
                                      : std::string();
        name += std::string(pc::DosOpName(record.op)) + " #" + std::to_string(n);
        if (!record.path.empty()) name += " " + record.path;
        if (record.op == pc::DosOp::Read || record.op == pc::DosOp::Write)
            name += " at " + std::to_string(record.position) + " (" + std::to_string(record.count) + " bytes)";
        return name;
    }
};

// What DOS carried out in one run of `run` without faults.
inline std::vector<pc::DosOpRecord> CleanRunLog(const std::function<void()>& run) {
    pc::DosResetFaults();
    pc::DosLogOps(true);
    run();
    std::vector<pc::DosOpRecord> log = pc::DosOpLog();
    pc::DosLogOps(false);
    pc::DosResetFaults();
    return log;
}

// Every operation of the log failing on its own; and for every write, the
// device full before its first byte and before its last.
inline std::vector<FailurePoint> FailurePoints(const std::vector<pc::DosOpRecord>& log) {
    std::vector<FailurePoint> points;
    uint64_t counts[pc::kDosOpKinds] = {};
    uint64_t written = 0;
    for (const pc::DosOpRecord& r : log) {
        FailurePoint p;
        p.record = r;
        p.n = ++counts[static_cast<int>(r.op)];
        points.push_back(p);
        if (r.op != pc::DosOp::Write || r.count == 0) continue;
        p.deviceFull = true;
        p.bytes = written;
        points.push_back(p);
        if (r.count > 1) {
            p.bytes = written + r.count - 1;
            points.push_back(p);
        }
        written += r.count;
    }
    return points;
}

// The loader's verdict when the read that starts at `position` of a file
// with these counts fails.
inline AnimFileError ReadFailureError(uint32_t position, int faces, int frames, int coords) {
    struct Region {
        uint32_t size;
        AnimFileError error;
    };
    std::vector<Region> regions = {{8, AnimFileError::NotAnimation},
                                   {804, AnimFileError::HeaderUnreadable},
                                   {4, AnimFileError::NoFaceChunk},
                                   {26u * uint32_t(faces), AnimFileError::NoFrameChunk}};
    for (int i = 1; i <= frames; ++i) {
        regions.push_back({5, AnimFileError::NoFrameChunk});
        regions.push_back({2, i < frames ? AnimFileError::NoFrameChunk : AnimFileError::NoInstanceChunk});
    }
    for (int i = 1; i <= frames; ++i) {
        regions.push_back({8, AnimFileError::NoInstanceChunk});
        regions.push_back({3u * uint32_t(faces), i < frames ? AnimFileError::NoInstanceChunk
                                                            : AnimFileError::NoCoordChunk});
    }
    for (int i = 1; i <= frames; ++i) {
        regions.push_back({6, AnimFileError::NoCoordChunk});
        regions.push_back({4u * uint32_t(coords), i < frames ? AnimFileError::NoCoordChunk : AnimFileError::NoEnd});
    }
    uint32_t start = 0;
    for (const Region& r : regions) {
        if (position < start + r.size) return r.error;
        start += r.size;
    }
    return AnimFileError::NoEnd;
}
