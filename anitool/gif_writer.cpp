#include "anitool/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "anitool/output_file.h"

namespace {

// Viewers stretch shorter delays; and a delay is a 16-bit field.
constexpr int kMinDelay = 2;
constexpr int kMaxDelay = 65535;

// giflib writes through this to the output file (which gets the
// permissions any new file gets; giflib's own open would make it private
// to its owner).
int WriteToFile(GifFileType* gif, const GifByteType* data, int length) {
    return static_cast<OutputFile*>(gif->UserData)->Write(data, size_t(length)) ? length : 0;
}

}  // namespace

GifWriter::~GifWriter() {
    if (gif_ != nullptr) {
        int code = 0;
        EGifCloseFile(gif_, &code);
    }
}

bool GifWriter::Fail(int code) {
    // For the file's own failures the file's reason says more.
    if (code == E_GIF_ERR_WRITE_FAILED && !file_->Error().empty()) {
        error_ = file_->Error();
    } else {
        const char* text = GifErrorString(code);
        error_ = text != nullptr ? text : "GIF error";
    }
    return false;
}

bool GifWriter::Open(OutputFile& file, const Enlargement& size, const ShownPalette& palette, int loops) {
    size_ = size;
    file_ = &file;
    int code = 0;
    gif_ = EGifOpen(file_, WriteToFile, &code);
    if (gif_ == nullptr) return Fail(code);
    EGifSetGifVersion(gif_, true);

    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i].Red = palette.rgb[i][0];
        colours[i].Green = palette.rgb[i][1];
        colours[i].Blue = palette.rgb[i][2];
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (map == nullptr) return Fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    const int put = EGifPutScreenDesc(gif_, size.Width(), size.Height(), 8, 0, map);
    GifFreeMapObject(map);
    if (put == GIF_ERROR) return Fail(gif_->Error);

    // The application extension that makes viewers loop: its count is the
    // number of repeats after the first play, 0 for ever. A single play
    // needs no extension.
    if (loops != 1) {
        const int repeats = loops == 0 ? 0 : std::min(loops - 1, 65535);
        const GifByteType count[3] = {1, GifByteType(repeats & 0xFF), GifByteType(repeats >> 8)};
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 3, count) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
            return Fail(gif_->Error);
        }
    }
    return true;
}

bool GifWriter::Add(const PagePicture& page, int64_t endHundredths) {
    if (hasPending_ && page == pending_) {
        pendingEnd_ = endHundredths;
        return true;
    }
    if (hasPending_ && !Flush()) return false;
    pending_ = page;
    hasPending_ = true;
    pendingEnd_ = endHundredths;
    return true;
}

bool GifWriter::Flush() {
    hasPending_ = false;
    int64_t delay = std::max<int64_t>(kMinDelay, pendingEnd_ - written_);
    written_ += delay;

    // The rectangle (source pixels) in which the pending picture differs
    // from the one shown; the whole picture for the first.
    const int width = size_.sourceWidth, height = size_.sourceHeight;
    int left = 0, top = 0, right = width - 1, bottom = height - 1;
    if (anyShown_) {
        left = width, top = height, right = -1, bottom = -1;
        for (int y = 0; y < height; ++y) {
            const uint8_t* a = &pending_[size_t(y) * size_t(width)];
            const uint8_t* b = &shown_[size_t(y) * size_t(width)];
            if (std::memcmp(a, b, size_t(width)) == 0) continue;
            top = std::min(top, y);
            bottom = y;
            for (int x = 0; x < width; ++x)
                if (a[x] != b[x]) {
                    left = std::min(left, x);
                    break;
                }
            for (int x = width - 1; x >= 0; --x)
                if (a[x] != b[x]) {
                    right = std::max(right, x);
                    break;
                }
        }
    }
    // A delay too long for one frame (many equal pictures at a slow rate)
    // goes on in frames that repeat one unchanged pixel; halves of the
    // field keep every part above the least delay.
    std::vector<int> parts;
    for (; delay > kMaxDelay; delay -= kMaxDelay / 2 + 1) parts.push_back(kMaxDelay / 2 + 1);
    parts.push_back(int(delay));
    if (!PutFrame(pending_, left, top, right, bottom, parts[0])) return false;
    shown_.swap(pending_);
    anyShown_ = true;
    for (size_t i = 1; i < parts.size(); ++i)
        if (!PutFrame(shown_, 0, 0, 0, 0, parts[i])) return false;
    return true;
}

bool GifWriter::PutFrame(const PagePicture& page, int left, int top, int right, int bottom, int delay) {
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) return Fail(gif_->Error);

    // The source rectangle in output pixels.
    const int x0 = left * size_.scale, x1 = (right + 1) * size_.scale;
    int y0 = 0, y1 = 0;
    OutputRows(size_, top, bottom, y0, y1);
    if (EGifPutImageDesc(gif_, x0, y0, x1 - x0, y1 - y0, false, nullptr) == GIF_ERROR) return Fail(gif_->Error);
    std::vector<uint8_t> pixels = EnlargeRect(page, size_, x0, y0, x1, y1);
    const int width = x1 - x0;
    for (int y = 0; y < y1 - y0; ++y)
        if (EGifPutLine(gif_, &pixels[size_t(y) * size_t(width)], width) == GIF_ERROR) return Fail(gif_->Error);
    ++framesWritten_;
    return true;
}

bool GifWriter::Close() {
    if (gif_ == nullptr) return false;
    bool ok = true;
    if (hasPending_) ok = Flush();
    int code = 0;
    const int closed = EGifCloseFile(gif_, &code);
    gif_ = nullptr;
    if (ok && closed == GIF_ERROR) ok = Fail(code);
    return ok;
}
