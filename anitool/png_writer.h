// Single pictures as PNG files through libpng: 8-bit palette images with
// the 256 colours as the window shows them, so every pixel keeps its
// palette index and its exact colour.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "anitool/step_pictures.h"

// pixels: width x height palette indices, row by row. On failure `error`
// says why and the file may be incomplete.
bool WritePalettePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const ShownPalette& palette, std::string& error);
