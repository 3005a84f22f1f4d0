/*
 * Bytes collect in a block buffer, go from there to a dot-named file beside the target, and take
 * the final name by a rename. Create has to succeed first: Write, Seek and Commit return false
 * without an open file. They also return false once failed_ is set, so a caller can chain calls
 * and read the first reason afterwards.
 */
#include "anitool/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "anitool/output_faults.h"

namespace fs = std::filesystem;

namespace {
// Writes reach the host in blocks of this size, as the C library's would.
constexpr size_t kBlock = 65536;
}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path) {}

OutputFile::~OutputFile() {
    if (file_ != nullptr) std::fclose(file_);
    // temp_ is set only after an open has succeeded, so a name that turned out to belong to
    // another file is not removed here.
    if (!temp_.empty() && !committed_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

bool OutputFile::Fail(int code) {
    // Later failures keep the first text, and an errno left at 0 is reported as EIO.
    if (!failed_) error_ = std::strerror(code != 0 ? code : EIO);
    failed_ = true;
    return false;
}

bool OutputFile::Create() {
    const fs::path target(path_);
    std::random_device rd;
    // "x": never take over a file that is there, another export's
    // temporary file included.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string name =
            (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(rd() % 1000000) + ".tmp"))
                .string();
        if (!OutputOpGoesAhead(OutputOp::Create, name)) return Fail(EACCES);
        errno = 0;
        file_ = std::fopen(name.c_str(), "wbx");
        if (file_ != nullptr) {
            temp_ = name;
            // The blocks are this class's own: each one is one write.
            std::setvbuf(file_, nullptr, _IONBF, 0);
            buffer_.reserve(kBlock);
            return true;
        }
        if (errno != EEXIST) return Fail(errno);
    }
    return Fail(EEXIST);
}

bool OutputFile::Flush() {
    if (buffer_.empty()) return true;
    const uint64_t count = buffer_.size();
    if (!OutputOpGoesAhead(OutputOp::Write, temp_, count)) return Fail(EIO);
    // With 65536 bytes waiting and room for 1000, 1000 are written and the call then fails with
    // ENOSPC.
    const uint64_t room = OutputWriteRoom(count);
    errno = 0;
    const size_t written = std::fwrite(buffer_.data(), 1, size_t(room), file_);
    buffer_.clear();
    if (written != room) return Fail(errno);
    if (room < count) return Fail(ENOSPC);
    return true;
}

bool OutputFile::Write(const void* data, size_t size) {
    if (failed_ || file_ == nullptr) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // With 65000 bytes buffered and 1000 to add, this takes 536, flushes, then takes the other
        // 464.
        const size_t take = std::min(size, kBlock - buffer_.size());
        buffer_.insert(buffer_.end(), bytes, bytes + take);
        bytes += take;
        size -= take;
        if (buffer_.size() == kBlock && !Flush()) return false;
    }
    return true;
}

bool OutputFile::Seek(uint64_t offset) {
    if (failed_ || file_ == nullptr) return false;
    // Buffered bytes belong at the old position, so they go out before the move.
    if (!Flush()) return false;
    errno = 0;
    if (fseeko(file_, off_t(offset), SEEK_SET) != 0) return Fail(errno);
    return true;
}

bool OutputFile::Commit() {
    if (failed_ || file_ == nullptr) return false;
    if (!Flush()) return false;
    const bool closes = OutputOpGoesAhead(OutputOp::Close, temp_);
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    // fclose gives up the stream even when it fails; clearing the pointer keeps the destructor
    // from closing it again.
    file_ = nullptr;
    if (!closed) return Fail(errno);
    if (!closes) return Fail(EIO);
    if (!OutputOpGoesAhead(OutputOp::Rename, path_)) return Fail(EACCES);
    std::error_code ec;
    fs::rename(temp_, path_, ec);
    if (ec) {
        error_ = ec.message();
        failed_ = true;
        return false;
    }
    committed_ = true;
    return true;
}
