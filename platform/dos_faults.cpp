// The faults, counts and log of the emulated DOS's operations. dos.cpp
// asks here before each operation it carries out; nothing here touches a
// file.
#include "platform/dos_faults.h"

#include "platform/fault_plan.h"
#include "platform/internal.h"

namespace pc {
namespace {

FaultPlan<DosOp, kDosOpKinds> g_plan;
bool g_logging = false;
std::vector<DosOpRecord> g_log;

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
    // Reached only for a value outside the enumerators.
    return "?";
}

uint64_t DosOpCount(DosOp op) { return g_plan.Count(op); }

uint64_t DosBytesWritten() { return g_plan.BytesWritten(); }

void DosFailNth(DosOp op, uint64_t n, int code) { g_plan.FailNth(op, n, code); }

void DosDeviceFullAfter(uint64_t bytes) { g_plan.DeviceFullAfter(bytes); }

void DosResetFaults() {
    g_plan.Reset();
    g_log.clear();
}

// Empties the log when switching off too, so read DosOpLog first.
void DosLogOps(bool on) {
    g_logging = on;
    g_log.clear();
}

// Refers to the live log: later operations and resets change what the caller sees.
const std::vector<DosOpRecord>& DosOpLog() { return g_log; }

namespace detail {

int DosOpBegins(DosOp op, int ownCode, const std::string& path, uint32_t position, uint32_t count) {
    int code = 0;
    // Fails also counts the operation, so it runs once for each; a fault set with code 0 takes
    // ownCode, and 0 afterwards means success.
    if (g_plan.Fails(op, code) && code == 0) code = ownCode;
    if (g_logging) g_log.push_back({op, path, position, count, code != 0});
    return code;
}

uint32_t DosWriteRoom(uint32_t count) {
    // The cast loses nothing, as the room never exceeds count.
    const uint32_t room = static_cast<uint32_t>(g_plan.WriteRoom(count));
    // DosOpBegins logged this write before its room was known, so the newest record is amended; no
    // other operation may come between. With limit 100 and 90 written, count 20 gets 10 and is
    // marked failed.
    if (room < count && g_logging && !g_log.empty()) g_log.back().failed = true;
    return room;
}

void DosFaultsReset() {
    DosResetFaults();
    g_logging = false;
}

}  // namespace detail
}  // namespace pc
