// PNG files through libpng: screenshots and picture dumps are written as
// 8-bit RGB; the reader takes any PNG a test or a user may hand it (grey,
// palette, alpha, 16-bit, interlaced) and gives its colours without alpha.
//
// libpng reports errors by longjmp out of its calls. Each function below
// keeps every object with a destructor alive across its setjmp, and only
// volatile or untouched locals are read after a jump.
#include "platform/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace pc {
namespace {

// Larger pictures are no screen of ours; a damaged header must not make
// the reader ask for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// What is left as a warning (an ancillary chunk with a bad checksum,
// discarded) does not touch the picture; it is not worth a line of output.
void OnWarning(png_structp, png_const_charp) {}

struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

bool WriteRows(std::FILE* file, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Reads the whole picture as rows of 8-bit RGB into `rgb`; false on any
// damage. `rgb` is sized here, before libpng can jump.
bool ReadRows(std::FILE* file, png_uint_32& width, png_uint_32& height, std::vector<png_byte>& rgb,
              std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // libpng lets a few faults pass with a warning, among them a wrong
    // checksum of the compressed data once every row is out: the picture
    // would then be read wrong without a word.
    png_set_benign_errors(png, 0);
    png_read_info(png, info);
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    // Everything to 8-bit RGB; alpha is dropped, not composed.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);  // widens 1, 2 and 4-bit grey too
    }
    png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    rgb.resize(static_cast<size_t>(width) * height * 3);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = &rgb[static_cast<size_t>(y) * width * 3];
    png_read_image(png, rows.data());
    // To the end: the checksums of the last compressed data and chunks.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& hostPath, int width, int height, const std::vector<uint32_t>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    std::vector<png_byte> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        rgb[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
    }
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = &rgb[y * static_cast<size_t>(width) * 3];

    FileCloser out{std::fopen(hostPath.c_str(), "wb")};
    if (out.file == nullptr) return false;
    if (!WriteRows(out.file, width, height, rows.data())) return false;
    bool written = std::fflush(out.file) == 0 && std::ferror(out.file) == 0;
    written = std::fclose(out.file) == 0 && written;
    out.file = nullptr;
    return written;
}

bool ReadPng(const std::string& hostPath, int& width, int& height, std::vector<uint32_t>& pixels) {
    FileCloser in{std::fopen(hostPath.c_str(), "rb")};
    if (in.file == nullptr) return false;
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, in.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        return false;
    }
    std::rewind(in.file);
    png_uint_32 w = 0, h = 0;
    std::vector<png_byte> rgb;
    std::vector<png_bytep> rows;
    if (!ReadRows(in.file, w, h, rgb, rows)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    }
    return true;
}

}  // namespace pc
