// An output file written under a temporary name in the same directory and
// put in place only once complete, so a failed or interrupted export never
// leaves a half-written picture under the name asked for (nor destroys a
// good one there), and a failed one leaves no temporary file either.
// Everything written goes through here, buffered, so that the host's
// failures (and the ones tests make, output_faults.h) are met in one place.
//
//     OutputFile out("walk.gif");
//     if (!out.Create() || !out.Write(data, size) || !out.Commit()) puts(out.Error().c_str());
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // closes and removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary file (a name no file has).
    bool Create();
    // Adds bytes; false once anything has failed.
    bool Write(const void* data, size_t size);
    // Goes on writing at `offset` bytes from the start, for formats that
    // fill in sizes once they are known (what is buffered is written
    // first); false once anything has failed.
    bool Seek(uint64_t offset);
    // Writes what is buffered, closes the temporary file and renames it to
    // the final name.
    bool Commit();

    // Why the first failure happened.
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    bool Flush();
    bool Fail(int code);

    std::string path_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    bool failed_ = false;
    bool committed_ = false;
    std::string error_;
};
