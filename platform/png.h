// Minimal PNG writing and reading (8-bit RGB, no interlace), for
// screenshots and the tests that check them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// pixels: width * height values 0xRRGGBB, row by row.
bool WritePng(const std::string& hostPath, int width, int height, const std::vector<uint32_t>& pixels);
// Reads a PNG written by WritePng (or any 8-bit RGB/RGBA, non-interlaced
// PNG); false when it cannot.
bool ReadPng(const std::string& hostPath, int& width, int& height, std::vector<uint32_t>& pixels);

}  // namespace pc
