// A progress line on the error stream for long exports, for a person at a
// terminal: it appears only when the stream is one and the export has run
// for a moment, is rewritten in place at most a few times a second, and is
// wiped when the export ends, so short runs and scripts never see it.
#pragma once
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

class Progress {
public:
    Progress(std::ostream& err, bool terminal, std::string label, int64_t total);
    ~Progress();  // wipes the line
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(int64_t done);
    // Wipes the line now, so that a message can follow on a line of its
    // own; later updates show it again.
    void Wipe();

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    bool enabled_;
    std::string label_;
    int64_t total_;
    Clock::time_point start_;
    Clock::time_point last_;
    bool shown_ = false;
};
