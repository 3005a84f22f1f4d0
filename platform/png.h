// PNG writing and reading, for screenshots, headless picture dumps and the
// tests that check them. Pictures are 0xRRGGBB values, exactly as the
// emulated screen shows them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// pixels: width * height values 0xRRGGBB, row by row.
bool WritePng(const std::string& hostPath, int width, int height, const std::vector<uint32_t>& pixels);
// Reads a PNG written by WritePng or made elsewhere (any colour type, bit
// depth and interlace; alpha is dropped, not composed); false when the file
// is missing, damaged or larger than 16384 pixels a side.
bool ReadPng(const std::string& hostPath, int& width, int& height, std::vector<uint32_t>& pixels);

}  // namespace pc
