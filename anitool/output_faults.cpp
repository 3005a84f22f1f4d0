// The counts, faults and log of anitool's output operations; nothing here
// touches a file.
#include "anitool/output_faults.h"

#include "platform/fault_plan.h"

namespace {

pc::FaultPlan<OutputOp, kOutputOpKinds> g_plan;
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

void OutputFailNth(OutputOp op, uint64_t n) { g_plan.FailNth(op, n); }

void OutputDeviceFullAfter(uint64_t bytes) { g_plan.DeviceFullAfter(bytes); }

void OutputResetFaults() {
    g_plan.Reset();
    g_log.clear();
}

void OutputLogOps(bool on) {
    g_logging = on;
    // Switching off empties the log too, so it has to be read first.
    g_log.clear();
}

// This is the live log, not a snapshot: copy it before a reset or a further run.
const std::vector<OutputOpRecord>& OutputOpLog() { return g_log; }

bool OutputOpGoesAhead(OutputOp op, const std::string& path, uint64_t count) {
    int code = 0;
    // Asked even with logging off, so the n-th operation is the same one in logged and unlogged
    // runs.
    const bool fails = g_plan.Fails(op, code);
    if (g_logging) g_log.push_back({op, path, count, fails});
    return !fails;
}

uint64_t OutputWriteRoom(uint64_t count) {
    const uint64_t room = g_plan.WriteRoom(count);
    // The last record is this write's own only if no other operation was logged since its
    // OutputOpGoesAhead; with count 100 and room 30 it turns to failed, though 30 bytes still fit.
    if (room < count && g_logging && !g_log.empty()) g_log.back().failed = true;
    return room;
}
