// The counts, faults and log of anitool's output operations; nothing here
// touches a file.
#include "anitool/output_faults.h"

#include <algorithm>
#include <array>

namespace {

struct Fault {
    OutputOp op;
    uint64_t n;
};

std::array<uint64_t, kOutputOpKinds> g_counts{};
std::vector<Fault> g_faults;
bool g_deviceLimited = false;
uint64_t g_deviceLimit = 0;
uint64_t g_bytesWritten = 0;
bool g_logging = false;
std::vector<OutputOpRecord> g_log;

}  // namespace

const char* OutputOpName(OutputOp op) {
    switch (op) {
    case OutputOp::Create: return "Create";
    case OutputOp::Write: return "Write";
    case OutputOp::Close: return "Close";
    case OutputOp::Rename: return "Rename";
    }
    return "?";
}

void OutputFailNth(OutputOp op, uint64_t n) { g_faults.push_back({op, n}); }

void OutputDeviceFullAfter(uint64_t bytes) {
    g_deviceLimited = true;
    g_deviceLimit = bytes;
}

void OutputResetFaults() {
    g_counts.fill(0);
    g_faults.clear();
    g_deviceLimited = false;
    g_deviceLimit = 0;
    g_bytesWritten = 0;
    g_log.clear();
}

void OutputLogOps(bool on) {
    g_logging = on;
    g_log.clear();
}

const std::vector<OutputOpRecord>& OutputOpLog() { return g_log; }

bool OutputOpGoesAhead(OutputOp op, const std::string& path, uint64_t count) {
    const uint64_t n = ++g_counts[static_cast<size_t>(op)];
    const bool fails =
        std::any_of(g_faults.begin(), g_faults.end(), [&](const Fault& f) { return f.op == op && f.n == n; });
    if (g_logging) g_log.push_back({op, path, count, fails});
    return !fails;
}

uint64_t OutputWriteRoom(uint64_t count) {
    uint64_t room = count;
    if (g_deviceLimited) {
        const uint64_t left = g_deviceLimit > g_bytesWritten ? g_deviceLimit - g_bytesWritten : 0;
        room = std::min(left, count);
    }
    g_bytesWritten += room;
    if (room < count && g_logging && !g_log.empty()) g_log.back().failed = true;
    return room;
}
