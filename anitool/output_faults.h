// Faults of the host's file system as anitool's outputs meet it, for
// tests: the n-th create, write, close or rename of an output file can be
// made to fail, or the device to be full once a number of bytes has been
// written, so that every way an export can be let down is reachable on
// demand. The operations are counted and, when asked, logged, so that a
// test can run an export once without faults and then fail each of its
// operations in turn. Only OutputFile (output_file.h) asks here; nothing
// fails until a test asks.
//
// What a failed operation does:
//   Create  no file is made; the reason is "Permission denied".
//   Write   nothing is written; "Input/output error".
//   Close   the file is closed all the same, but reported as failed.
//   Rename  nothing is renamed; "Permission denied".
// A full device: of a write that goes past the limit only the bytes up to
// it are written, then "No space left on device"; every later write fails
// the same way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class OutputOp : uint8_t { Create, Write, Close, Rename };
constexpr int kOutputOpKinds = 4;
const char* OutputOpName(OutputOp op);

// The n-th operation of the kind (n >= 1, counted from the last reset)
// fails; several faults may be set.
void OutputFailNth(OutputOp op, uint64_t n);
// Writes past `bytes` bytes in all (from the last reset) find the device
// full.
void OutputDeviceFullAfter(uint64_t bytes);
// No faults, counts from zero, the log emptied (logging stays as set).
void OutputResetFaults();

// One operation carried out: its kind, the host path it named (the target
// of a rename), and for a write the bytes asked for.
struct OutputOpRecord {
    OutputOp op;
    std::string path;
    uint64_t count = 0;
    bool failed = false;
};
// Logging is off until switched on; switching it on empties the log.
void OutputLogOps(bool on);
const std::vector<OutputOpRecord>& OutputOpLog();

// For OutputFile: counts the operation and tells whether it fails (true:
// it goes ahead).
bool OutputOpGoesAhead(OutputOp op, const std::string& path, uint64_t count = 0);
// For OutputFile, before a write that went ahead: how many of `count`
// bytes the device still takes.
uint64_t OutputWriteRoom(uint64_t count);
