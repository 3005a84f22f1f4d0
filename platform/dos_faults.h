// Faults of the emulated DOS, for tests: the DOS services can be told to
// fail the n-th operation of a kind, or to report a full device once a
// number of bytes has been written, so that every way a disk can let a
// program down is reachable on demand. The services also count (and, when
// asked, log) what they carry out, so that a test can run a clean pass
// first and then fail each of its operations in turn, following the code
// rather than a number written into the test.
//
// Nothing fails until a test asks; pc::StartHeadless clears every fault,
// count and log.
//
// An operation counts when DOS carries it out: calls skipped because an
// I/O error is pending (the run time's rule, platform/dos.h) do not count.
// What a failed operation does:
//   Open, Create  no handle (-1), nothing created or truncated; the error
//                 is pending (default 5, access denied).
//   Read          nothing transferred, the position stays; error 100.
//   Write         nothing written; error 101.
//   Close         the handle is released, but what was still buffered for
//                 it is lost; error 101.
//   Delete        nothing deleted; error 5.
//   Rename        nothing renamed; error 5.
//   Search        DosFindFirst returns 3 (path not found), DosFindNext 18
//                 (no more files: the listing ends early).
//   Attr          DosGetFileAttr returns 5 and no attributes.
// A full device: of a write that goes past the limit only the bytes up to
// it are written, then error 101; every later write fails the same way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

enum class DosOp : uint8_t { Open, Create, Read, Write, Close, Delete, Rename, Search, Attr };
constexpr int kDosOpKinds = 9;
// "Open", "Create" ... for messages.
const char* DosOpName(DosOp op);

// Operations of the kind carried out since the last reset.
uint64_t DosOpCount(DosOp op);
// Bytes written (accepted by DosWrite) since the last reset.
uint64_t DosBytesWritten();

// The n-th operation of the kind (n >= 1, counted from the last reset)
// fails with `code` (0: the kind's own code, listed above). Several faults
// may be set, of one kind or of several.
void DosFailNth(DosOp op, uint64_t n, int code = 0);
// Writes past `bytes` bytes in all (counted from the last reset) find the
// device full.
void DosDeviceFullAfter(uint64_t bytes);
// No faults, counts from zero, and the log emptied (logging stays as set).
void DosResetFaults();

// One operation carried out: its kind, the DOS path it named (the source
// of a rename; empty for reads, writes and closes), the handle's position
// before a read or write and the byte count asked for. A failed operation
// is logged too, with `failed` set.
struct DosOpRecord {
    DosOp op;
    std::string path;
    uint32_t position = 0;
    uint32_t count = 0;
    bool failed = false;
};
// Logging is off until switched on (a long run would otherwise grow the
// log without end); switching it on empties the log.
void DosLogOps(bool on);
const std::vector<DosOpRecord>& DosOpLog();

}  // namespace pc
