// Where tests keep files: pictures and other output left for a look after
// the run (under the build's test-output directory), and scratch
// directories on the host, reached by the emulated DOS through drive C:,
// whose root is the host's root.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// A host file's bytes (none when it cannot be read), and writing them over
// a host file.
inline std::vector<uint8_t> ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
inline void WriteHost(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The save's temporary files ("NAME.$$$") anywhere below a host directory:
// none is ever left behind.
inline std::vector<std::string> TemporaryFilesUnder(const std::filesystem::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.path().extension() == ".$$$") found.push_back(entry.path().string());
    return found;
}

// The DOS path of a host path: "/tmp/x/A.ANI" is "C:\tmp\x\A.ANI".
inline std::string HostToDos(const std::string& host) {
    std::string dos = "C:";
    for (char c : host) dos += (c == '/') ? '\\' : c;
    return dos;
}

#ifdef TEST_OUTPUT_DIR
// TEST_OUTPUT_DIR/name; the directory is created when missing.
inline std::string OutputPath(const std::string& name) {
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    return std::string(TEST_OUTPUT_DIR) + "/" + name;
}
#endif

// A new, empty directory /tmp/<prefix><5 digits>, removed with everything
// in it at the end of its scope. The name is short so that its DOS path
// (16 characters with a 3-letter prefix) fits the file chooser's
// 24-character directory field with room for a subdirectory.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "tst") {
        std::random_device rd;
        for (;;) {
            host_ = "/tmp/" + prefix + std::to_string(10000 + rd() % 90000);
            if (std::filesystem::create_directory(host_)) break;
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(host_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Host() const { return host_; }
    std::string Host(const std::string& relative) const { return (host_ / relative).string(); }
    // "C:\tmp\tst12345" (no trailing backslash), and a name inside it.
    std::string Dos() const { return HostToDos(host_.string()); }
    std::string Dos(const std::string& relative) const { return HostToDos(Host(relative)); }

    // An empty file (its directories created), or a directory.
    void File(const std::string& relative) const {
        std::filesystem::create_directories((host_ / relative).parent_path());
        std::FILE* f = std::fopen((host_ / relative).c_str(), "wb");
        if (f) std::fclose(f);
    }
    void Dir(const std::string& relative) const { std::filesystem::create_directories(host_ / relative); }

private:
    std::filesystem::path host_;
};
