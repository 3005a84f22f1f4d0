// An output file written under a temporary name in the same directory and
// put in place only once complete, so a failed or interrupted export never
// leaves a half-written picture under the name asked for (nor destroys a
// good one there).
#pragma once
#include <string>

class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where to write.
    const std::string& TempPath() const { return temp_; }
    // Renames the temporary file to the final name; false with `error`.
    bool Commit(std::string& error);

private:
    std::string path_;
    std::string temp_;
    bool committed_ = false;
};
