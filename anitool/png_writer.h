// Single pictures as PNG files through libpng: 8-bit palette images with
// the 256 colours as the window shows them, so every pixel keeps its
// palette index and its exact colour.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "anitool/step_pictures.h"

class OutputFile;

// Writes the PNG into the created output file (which stays to be
// committed). pixels: width x height palette indices, row by row. On
// failure `error` says why.
bool WritePalettePng(OutputFile& file, int width, int height, const std::vector<uint8_t>& pixels,
                     const ShownPalette& palette, std::string& error);
