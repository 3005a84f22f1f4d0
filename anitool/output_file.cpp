#include "anitool/output_file.h"

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

OutputFile::OutputFile(const std::string& path) : path_(path) {
    const fs::path target(path);
    std::random_device rd;
    temp_ = (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(rd() % 1000000) + ".tmp"))
                .string();
}

OutputFile::~OutputFile() {
    if (!committed_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

bool OutputFile::Commit(std::string& error) {
    std::error_code ec;
    fs::rename(temp_, path_, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    committed_ = true;
    return true;
}
