// What the fuzz targets share: a scratch file for each input (in memory
// where the host has a memory file system), the start of a headless
// machine, a failure that stops the run with a reason, and the document
// as bytes to compare.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "support/paths.h"

namespace fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// A file of the host for the target's own use, removed at exit; its DOS
// path. Rewriting a file on a disk file system costs a write-back per
// input and slows a run twentyfold, so /dev/shm is taken where it exists.
inline std::string ScratchFile(const std::string& name) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static std::vector<std::string> files;
    const std::string host = std::string(dir) + "/fuzz-" + name + "-" + std::to_string(getpid()) + ".ani";
    if (files.empty())
        std::atexit([] {
            for (const std::string& f : files) std::remove(f.c_str());
        });
    files.push_back(host);
    return host;
}

inline void WriteHostFile(const std::string& host, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(host.c_str(), "wb");
    if (f == nullptr) Fail("cannot write " + host);
    if (size > 0 && std::fwrite(data, 1, size, f) != size) Fail("cannot write " + host);
    std::fclose(f);
}

inline std::string ReadHostFile(const std::string& host) {
    std::string bytes;
    FILE* f = std::fopen(host.c_str(), "rb");
    if (f == nullptr) return bytes;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// A fresh headless machine with an empty document.
inline void StartMachine() {
    pc::StartHeadless();
    InitDocument();
}

template <typename T>
void Append(std::string& out, const T* data, size_t count) {
    if (count > 0) out.append(reinterpret_cast<const char*>(data), sizeof(T) * count);
}

// Everything of the loaded document that a file keeps, in file order, but
// the save date and the two reference fields (which carry no meaning in a
// file): the header, the face table, each frame's steps, instances and
// points. Empty while nothing is loaded.
inline std::string DocumentBytes() {
    std::string out;
    if (!AnimLoaded) return out;
    AnimHeader h = Header;
    h.SaveYear = h.SaveMonth = h.SaveDay = 0;
    h.FaceTableRef = h.FirstFrameRef = 0;
    Append(out, &h, 1);
    Append(out, FaceTable, size_t(Header.FaceCount));
    for (const FrameNode* node = FirstFrame; node != nullptr; node = node->Next) {
        Append(out, &node->Steps, 1);
        Append(out, node->Instances, size_t(Header.FaceCount));
        Append(out, node->Coords, size_t(Header.CoordCount));
    }
    return out;
}

// Where two byte strings first differ, for the report.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(i);
}

// Nothing open, nothing allocated, nothing pending.
inline void ExpectNothingLeft(const char* when) {
    if (pc::DosOpenFileCount() != 0) Fail(std::string("a file left open ") + when);
    if (pc::HeapUsed() != 0 || pc::HeapBlocks() != 0)
        Fail(std::string("heap not empty ") + when + ": " + std::to_string(pc::HeapUsed()) + " bytes");
    if (pc::IoResult() != 0) Fail(std::string("an I/O error left pending ") + when);
}

}  // namespace fuzz
