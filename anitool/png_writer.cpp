#include "anitool/png_writer.h"

#include <png.h>

#include "anitool/output_file.h"

namespace {

// libpng reports through a callback and then jumps out; the text is kept
// for the caller.
void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng writes through the output file; a failed write ends the picture
// with the file's reason.
void WriteData(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<OutputFile*>(png_get_io_ptr(png));
    if (!file->Write(data, length)) png_error(png, file->Error().c_str());
}

void FlushData(png_structp) {}

// The libpng calls, in a function of their own that holds no object with
// a destructor, so that the jump out of an error skips nothing.
bool WriteRows(OutputFile* file, int width, int height, png_bytep* rows, const png_color* colours, std::string* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, WriteData, FlushData);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePalettePng(OutputFile& file, int width, int height, const std::vector<uint8_t>& pixels,
                     const ShownPalette& palette, std::string& error) {
    png_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette.rgb[i][0], palette.rgb[i][1], palette.rgb[i][2]};
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = const_cast<png_bytep>(&pixels[size_t(y) * size_t(width)]);
    error = "PNG error";
    const bool ok = WriteRows(&file, width, height, rows.data(), colours, &error);
    if (ok) error.clear();
    return ok;
}
