/*
 * Rewrites one terminal line by returning to its start, and erases it on Wipe or destruction.
 */
#include "anitool/progress.h"

#include <utility>

namespace {

// A run shorter than this shows nothing; then the line changes at most
// this often.
constexpr std::chrono::milliseconds kFirstShown{300};
constexpr std::chrono::milliseconds kInterval{100};

}  // namespace

Progress::Progress(std::ostream& err, bool terminal, std::string label, int64_t total)
    : err_(err),
      enabled_(terminal && total > 0),
      label_(std::move(label)),
      total_(total),
      start_(Clock::now()),
      last_(start_) {}

Progress::~Progress() { Wipe(); }

void Progress::Wipe() {
    if (shown_) err_ << "\r\x1b[K" << std::flush;
    shown_ = false;
}

void Progress::Update(int64_t done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    // Wipe clears shown_, so the next update after the first 300 ms appears without waiting out
    // the interval.
    if (now - start_ < kFirstShown || (shown_ && now - last_ < kInterval)) return;
    last_ = now;
    shown_ = true;
    // total_ is above 0 here, since enabled_ requires it, so the division is defined.
    err_ << "\r" << label_ << ": step " << done << " of " << total_ << " (" << done * 100 / total_ << " %)\x1b[K"
         << std::flush;
}
