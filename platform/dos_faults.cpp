// The faults, counts and log of the emulated DOS's operations. dos.cpp
// asks here before each operation it carries out; nothing here touches a
// file.
#include "platform/dos_faults.h"

#include <algorithm>
#include <array>

#include "platform/internal.h"

namespace pc {
namespace {

struct Fault {
    DosOp op;
    uint64_t n;
    int code;
};

std::array<uint64_t, kDosOpKinds> g_counts{};
std::vector<Fault> g_faults;
// Device full: no limit while unset.
bool g_deviceLimited = false;
uint64_t g_deviceLimit = 0;
uint64_t g_bytesWritten = 0;
bool g_logging = false;
std::vector<DosOpRecord> g_log;

size_t Slot(DosOp op) { return static_cast<size_t>(op); }

}  // namespace

const char* DosOpName(DosOp op) {
    switch (op) {
    case DosOp::Open: return "Open";
    case DosOp::Create: return "Create";
    case DosOp::Read: return "Read";
    case DosOp::Write: return "Write";
    case DosOp::Close: return "Close";
    case DosOp::Delete: return "Delete";
    case DosOp::Rename: return "Rename";
    case DosOp::Search: return "Search";
    case DosOp::Attr: return "Attr";
    }
    return "?";
}

uint64_t DosOpCount(DosOp op) { return g_counts[Slot(op)]; }

uint64_t DosBytesWritten() { return g_bytesWritten; }

void DosFailNth(DosOp op, uint64_t n, int code) { g_faults.push_back({op, n, code}); }

void DosDeviceFullAfter(uint64_t bytes) {
    g_deviceLimited = true;
    g_deviceLimit = bytes;
}

void DosResetFaults() {
    g_counts.fill(0);
    g_faults.clear();
    g_deviceLimited = false;
    g_deviceLimit = 0;
    g_bytesWritten = 0;
    g_log.clear();
}

void DosLogOps(bool on) {
    g_logging = on;
    g_log.clear();
}

const std::vector<DosOpRecord>& DosOpLog() { return g_log; }

namespace detail {

int DosOpBegins(DosOp op, int ownCode, const std::string& path, uint32_t position, uint32_t count) {
    const uint64_t n = ++g_counts[Slot(op)];
    int code = 0;
    for (const Fault& f : g_faults) {
        if (f.op == op && f.n == n) {
            code = f.code != 0 ? f.code : ownCode;
            break;
        }
    }
    if (g_logging) g_log.push_back({op, path, position, count, code != 0});
    return code;
}

uint32_t DosWriteRoom(uint32_t count) {
    uint32_t room = count;
    if (g_deviceLimited) {
        const uint64_t left = g_deviceLimit > g_bytesWritten ? g_deviceLimit - g_bytesWritten : 0;
        room = static_cast<uint32_t>(std::min<uint64_t>(left, count));
    }
    g_bytesWritten += room;
    if (room < count && g_logging && !g_log.empty()) g_log.back().failed = true;
    return room;
}

void DosFaultsReset() {
    DosResetFaults();
    g_logging = false;
}

}  // namespace detail
}  // namespace pc
