// A scratch directory on the host for the DOS service tests, removed
// afterwards, with helpers to fill it and to name its entries DOS-style.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos.h"
#include "platform/headless.h"

class DosTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::StartHeadless();
        // A valid 8.3 name, so that the DOS names of its paths are the
        // host's names.
        char name[] = "/tmp/dtXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        host_ = name;
        dos_ = "C:" + Backslashed(host_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(host_, ec);
    }

    static std::string Backslashed(std::string path) {
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }
    // Host path / DOS path of an entry of the scratch directory ("" = the
    // directory itself); `rel` uses "/" between components.
    std::string Host(const std::string& rel = "") const { return rel.empty() ? host_ : host_ + "/" + rel; }
    std::string Dos(const std::string& rel = "") const {
        return rel.empty() ? dos_ : dos_ + "\\" + Backslashed(rel);
    }

    void MakeFile(const std::string& rel, const std::string& content = "") const {
        std::ofstream(Host(rel), std::ios::binary) << content;
    }
    void MakeDir(const std::string& rel) const { std::filesystem::create_directories(Host(rel)); }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }
    std::string Content(const std::string& rel) const {
        std::ifstream in(Host(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string host_;  // e.g. /tmp/dtab12cd
    std::string dos_;   // e.g. C:\tmp\dtab12cd
};
