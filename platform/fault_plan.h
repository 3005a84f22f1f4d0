// A plan of injected faults over a set of operation kinds, for tests: the
// n-th operation of a kind can be made to fail (with a code of the
// caller's choosing), and the device can be made full once a number of
// bytes has been written. It counts what it is asked about and touches no
// file; the emulated DOS and anitool's host outputs each keep one beside
// their own log of records.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

template <class Op, size_t Kinds>
class FaultPlan {
public:
    // The n-th operation of the kind (n >= 1, counted from the last reset)
    // fails with `code`; several faults may be set.
    void FailNth(Op op, uint64_t n, int code = 0) { faults_.push_back({op, n, code}); }
    // Writes past `bytes` bytes in all find the device full.
    void DeviceFullAfter(uint64_t bytes) {
        deviceLimited_ = true;
        deviceLimit_ = bytes;
    }
    // No faults, counts and bytes from zero.
    void Reset() { *this = FaultPlan(); }

    uint64_t Count(Op op) const { return counts_[Slot(op)]; }
    uint64_t BytesWritten() const { return bytesWritten_; }

    // Counts an operation of the kind; true when a fault is set for it,
    // its code in `code`.
    bool Fails(Op op, int& code) {
        const uint64_t n = ++counts_[Slot(op)];
        for (const Fault& f : faults_) {
            if (f.op == op && f.n == n) {
                code = f.code;
                return true;
            }
        }
        return false;
    }
    // Of a write of `count` bytes, how many the device still takes; those
    // count as written.
    uint64_t WriteRoom(uint64_t count) {
        uint64_t room = count;
        if (deviceLimited_) {
            const uint64_t left = deviceLimit_ > bytesWritten_ ? deviceLimit_ - bytesWritten_ : 0;
            room = std::min(left, count);
        }
        bytesWritten_ += room;
        return room;
    }

private:
    struct Fault {
        Op op;
        uint64_t n;
        int code;
    };
    static size_t Slot(Op op) { return static_cast<size_t>(op); }

    std::array<uint64_t, Kinds> counts_{};
    std::vector<Fault> faults_;
    // Device full: no limit while unset.
    bool deviceLimited_ = false;
    uint64_t deviceLimit_ = 0;
    uint64_t bytesWritten_ = 0;
};

}  // namespace pc
