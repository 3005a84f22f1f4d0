#include "anitool/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "anitool/output_file.h"

namespace {

// Viewers stretch shorter delays; and a delay is a 16-bit field.
constexpr int kMinDelay = 2;
constexpr int kMaxDelay = 65535;

ColorMapObject* MakeMap(const ColourTable& table, const ShownPalette& palette) {
    uint8_t rgb[256][3];
    TableColours(table, palette, rgb);
    GifColorType colours[256];
    for (int e = 0; e < table.size; ++e) colours[e] = GifColorType{rgb[e][0], rgb[e][1], rgb[e][2]};
    return GifMakeMapObject(table.size, colours);
}

// A row of codes whose unchanged pixels (changed[x] 0) may show either
// their own code or the transparent one: each takes whichever gives the
// row the fewest changes of code from pixel to pixel (the earlier of
// equals the transparent one), since LZW codes long runs of one code
// shortest. A walk over the row keeps, for either choice at each pixel,
// the fewest changes up to it and the choice before that gives them.
void FewestChanges(uint8_t* codes, const uint8_t* changed, int width, uint8_t transparent) {
    constexpr int kNever = 1 << 29;
    static thread_local std::vector<uint8_t> from;  // bit 0: before a transparent pixel, bit 1: before an own one
    from.resize(size_t(width));
    int costTransparent = changed[0] ? kNever : 0, costOwn = 0;
    for (int x = 1; x < width; ++x) {
        const uint8_t before = codes[x - 1], own = codes[x];
        const int viaTransparentT = costTransparent, viaOwnT = costOwn + (before != transparent);
        const int viaTransparentO = costTransparent + (transparent != own), viaOwnO = costOwn + (before != own);
        uint8_t f = 0;
        int nextTransparent = kNever;
        if (!changed[x]) {
            nextTransparent = std::min(viaTransparentT, viaOwnT);
            if (viaOwnT < viaTransparentT) f |= 1;
        }
        const int nextOwn = std::min(viaTransparentO, viaOwnO);
        if (viaOwnO < viaTransparentO) f |= 2;
        from[size_t(x)] = f;
        costTransparent = nextTransparent;
        costOwn = nextOwn;
    }
    bool own = costOwn < costTransparent;
    for (int x = width - 1; x >= 0; --x) {
        const bool ownBefore = x > 0 && (from[size_t(x)] & (own ? 2 : 1)) != 0;
        if (!own) codes[x] = transparent;
        own = ownBefore;
    }
}

}  // namespace

// One way of coding a picture: the table its colours come from (the
// file's, or one of the picture's own), the code size, and what stands
// for an unchanged pixel of the rectangle: its colour, or the transparent
// code, or of the two whichever gives the row the fewest changes of code.
struct GifWriter::Way {
    const ColourTable* table;
    bool own;
    int transparent;  // -1 for none
    int codeSize;
    Unchanged unchanged;

    int Kind() const { return (own ? 3 : 0) + int(unchanged); }
};

// giflib writes everything into memory first; PutPicture passes on what
// it keeps.
int GifWriter::WriteToMemory(GifFileType* gif, const uint8_t* data, int length) {
    std::vector<uint8_t>& coded = static_cast<GifWriter*>(gif->UserData)->coded_;
    coded.insert(coded.end(), data, data + length);
    return length;
}

GifWriter::~GifWriter() {
    if (gif_ != nullptr) {
        int code = 0;
        EGifCloseFile(gif_, &code);
    }
}

bool GifWriter::Fail(int code) {
    const char* text = GifErrorString(code);
    error_ = text != nullptr ? text : "GIF error";
    return false;
}

bool GifWriter::FailFile() {
    error_ = file_->Error();
    return false;
}

bool GifWriter::PassOn(size_t from, size_t to) {
    if (to > from && !file_->Write(coded_.data() + from, to - from)) return FailFile();
    coded_.clear();
    return true;
}

bool GifWriter::Open(OutputFile& file, const Enlargement& size, const ShownPalette& palette, const ColourSet& colours,
                     int loops) {
    size_ = size;
    file_ = &file;
    palette_ = palette;
    keys_ = std::make_unique<ColourKeys>(palette, colours);
    // The file's table; with a free entry for transparency when that
    // costs the codes nothing (two colours: four entries code as short).
    const ColourSet keys = keys_->Of(colours);
    global_ = ColourTable::For(keys, 0);
    const ColourTable roomy = ColourTable::For(keys, 1);
    if (roomy.CodeSize() == global_.CodeSize()) global_ = roomy;

    int code = 0;
    gif_ = EGifOpen(this, WriteToMemory, &code);
    if (gif_ == nullptr) return Fail(code);
    EGifSetGifVersion(gif_, true);
    ColorMapObject* map = MakeMap(global_, palette_);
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
    return PassOn(0, coded_.size());
}

bool GifWriter::Add(const PagePicture& page, int64_t endHundredths) {
    // The picture in keys, so that pictures that look the same are equal.
    if (keys_->identity) {
        if (hasPending_ && page == pending_) {
            pendingEnd_ = endHundredths;
            return true;
        }
        incoming_ = page;
    } else {
        incoming_.resize(page.size());
        for (size_t i = 0; i < page.size(); ++i) incoming_[i] = keys_->key[page[i]];
    }
    if (hasPending_ && incoming_ == pending_) {
        pendingEnd_ = endHundredths;
        return true;
    }
    if (hasPending_ && !Flush()) return false;
    pending_.swap(incoming_);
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
    Rect rect{0, 0, width - 1, height - 1};
    if (anyShown_) {
        rect = Rect{width, height, -1, -1};
        for (int y = 0; y < height; ++y) {
            const uint8_t* a = &pending_[size_t(y) * size_t(width)];
            const uint8_t* b = &shown_[size_t(y) * size_t(width)];
            if (std::memcmp(a, b, size_t(width)) == 0) continue;
            rect.top = std::min(rect.top, y);
            rect.bottom = y;
            for (int x = 0; x < width; ++x)
                if (a[x] != b[x]) {
                    rect.left = std::min(rect.left, x);
                    break;
                }
            for (int x = width - 1; x >= 0; --x)
                if (a[x] != b[x]) {
                    rect.right = std::max(rect.right, x);
                    break;
                }
        }
    }
    // A delay too long for one frame (many equal pictures at a slow rate)
    // goes on in frames of one unchanged pixel; halves of the field keep
    // every part above the least delay.
    std::vector<int> parts;
    for (; delay > kMaxDelay; delay -= kMaxDelay / 2 + 1) parts.push_back(kMaxDelay / 2 + 1);
    parts.push_back(int(delay));
    if (!PutPicture(pending_, rect, parts[0], !anyShown_)) return false;
    shown_.swap(pending_);
    anyShown_ = true;
    for (size_t i = 1; i < parts.size(); ++i)
        if (!PutPicture(shown_, Rect{0, 0, 0, 0}, parts[i], false)) return false;
    return true;
}

bool GifWriter::PutPicture(const PagePicture& page, const Rect& rect, int delay, bool whole) {
    // The rectangle's keys, which of them changed, and the colours of both.
    const int width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
    rectKeys_.resize(size_t(width) * size_t(height));
    rectChanged_.resize(rectKeys_.size());
    bool seen[256] = {}, seenChanged[256] = {};
    bool anyUnchanged = false;
    size_t i = 0;
    for (int y = rect.top; y <= rect.bottom; ++y) {
        const size_t row = size_t(y) * size_t(size_.sourceWidth) + size_t(rect.left);
        for (int x = 0; x < width; ++x, ++i) {
            const uint8_t key = page[row + size_t(x)];
            const bool changed = whole || key != shown_[row + size_t(x)];
            rectKeys_[i] = key;
            rectChanged_[i] = changed;
            seen[key] = true;
            seenChanged[key] |= changed;
            anyUnchanged |= !changed;
        }
    }
    ColourSet all, changed;
    for (int k = 0; k < 256; ++k) {
        all[size_t(k)] = seen[k];
        changed[size_t(k)] = seenChanged[k];
    }

    // The ways worth a try. Transparency in the file's table takes an entry
    // of a colour no changed pixel has, or a free one, or else the code
    // after the table's last, a bit wider. A table of the picture's own
    // only where its codes are shorter than the file's table's, or where
    // that lacks a colour.
    Way ways[kWayKinds];
    int count = 0;
    const bool globalHoldsAll = global_.Holds(all);
    int globalTransparent = global_.EntryOutside(changed);
    int globalTransparentCodeSize = global_.CodeSize();
    if (globalTransparent < 0 && global_.size < 256) {
        globalTransparent = global_.size;
        if (global_.size >= (1 << globalTransparentCodeSize)) ++globalTransparentCodeSize;
    }
    const bool transparentInGlobal = anyUnchanged && globalTransparent >= 0 && global_.Holds(changed);
    const ColourTable ownChanged = ColourTable::For(changed, 1);
    const bool transparentInOwn =
        anyUnchanged && (!transparentInGlobal || ownChanged.CodeSize() < globalTransparentCodeSize);
    const ColourTable ownAll = ColourTable::For(all, 0);
    if (transparentInGlobal) {
        for (Unchanged how : {Unchanged::FewestChanges, Unchanged::Transparent})
            ways[count++] = Way{&global_, false, globalTransparent, globalTransparentCodeSize, how};
    }
    if (transparentInOwn) {
        for (Unchanged how : {Unchanged::FewestChanges, Unchanged::Transparent})
            ways[count++] = Way{&ownChanged, true, ownChanged.EntryOutside(changed), ownChanged.CodeSize(), how};
    }
    if (globalHoldsAll) ways[count++] = Way{&global_, false, -1, global_.CodeSize(), Unchanged::Kept};
    if (!globalHoldsAll || ownAll.CodeSize() < global_.CodeSize())
        ways[count++] = Way{&ownAll, true, -1, ownAll.CodeSize(), Unchanged::Kept};
    // The way that won the last picture first: pictures that follow each
    // other are alike, and every later way is given up as soon as it is
    // longer.
    for (int w = 1; w < count; ++w)
        if (ways[w].Kind() == lastKind_) std::rotate(ways, ways + w, ways + w + 1);

    size_t bestFrom = 0, bestTo = 0;
    int best = -1;
    for (int w = 0; w < count; ++w) {
        const size_t from = coded_.size();
        bool complete = true;
        if (!Code(ways[w], rect, delay, best >= 0 ? &bestProgress_ : nullptr, complete)) return false;
        if (complete && (best < 0 || coded_.size() - from < bestTo - bestFrom)) {
            bestFrom = from;
            bestTo = coded_.size();
            best = w;
            bestProgress_.swap(progress_);
        } else {
            coded_.resize(from);
        }
    }
    lastKind_ = ways[best].Kind();
    ++framesWritten_;
    return PassOn(bestFrom, bestTo);
}

bool GifWriter::Code(const Way& way, const Rect& rect, int delay, const std::vector<size_t>* leader,
                     bool& complete) {
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay;
    gcb.TransparentColor = way.transparent >= 0 ? way.transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) return Fail(gif_->Error);

    // The source rectangle in output pixels.
    const int x0 = rect.left * size_.scale, x1 = (rect.right + 1) * size_.scale;
    int y0 = 0, y1 = 0;
    OutputRows(size_, rect.top, rect.bottom, y0, y1);
    ColorMapObject* map = nullptr;
    if (way.own) {
        map = MakeMap(*way.table, palette_);
        if (map == nullptr) return Fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    }
    // giflib writes the code size after the descriptor from the table's
    // size; a transparent code after the file's table needs it a bit
    // wider than the table.
    const int tableBits = gif_->SColorMap->BitsPerPixel;
    if (!way.own) gif_->SColorMap->BitsPerPixel = way.codeSize;
    const int put = EGifPutImageDesc(gif_, x0, y0, x1 - x0, y1 - y0, false, map);
    gif_->SColorMap->BitsPerPixel = tableBits;
    if (map != nullptr) GifFreeMapObject(map);
    if (put == GIF_ERROR) return Fail(gif_->Error);

    // The codes of the source rectangle, then each output row from its
    // source row (rows repeated by the enlargement are made once).
    const int width = rect.right - rect.left + 1;
    rectCodes_.resize(rectKeys_.size());
    const uint8_t* entryOf = way.table->entryOf;
    for (size_t i = 0; i < rectKeys_.size(); ++i) rectCodes_[i] = entryOf[rectKeys_[i]];
    if (way.unchanged == Unchanged::Transparent) {
        for (size_t i = 0; i < rectKeys_.size(); ++i)
            if (!rectChanged_[i]) rectCodes_[i] = uint8_t(way.transparent);
    } else if (way.unchanged == Unchanged::FewestChanges) {
        for (size_t row = 0; row < rectKeys_.size(); row += size_t(width))
            FewestChanges(&rectCodes_[row], &rectChanged_[row], width, uint8_t(way.transparent));
    }
    lzw_.Begin(way.codeSize);
    line_.resize(size_t(x1 - x0));
    progress_.resize(size_t(y1 - y0));
    int lineRow = -1;
    for (int y = y0; y < y1; ++y) {
        const int row = size_.SourceRow(y) - rect.top;
        const uint8_t* codes = &rectCodes_[size_t(row) * size_t(width)];
        if (size_.scale == 1) {
            lzw_.Add(codes, size_t(width));
        } else {
            if (row != lineRow) {
                // Each source pixel `scale` times.
                uint8_t* out = line_.data();
                for (int x = 0; x < width; ++x, out += size_.scale) std::memset(out, codes[x], size_t(size_.scale));
                lineRow = row;
            }
            lzw_.Add(line_.data(), line_.size());
        }
        // A way well behind the best one after as many rows (a sixteenth
        // and 256 bytes) is given up: it would hardly catch up. (The next
        // image descriptor starts giflib afresh.)
        const size_t done = lzw_.Size();
        progress_[size_t(y - y0)] = done;
        if (leader != nullptr) {
            const size_t ahead = (*leader)[size_t(y - y0)];
            if (done > ahead + ahead / 16 + 256) {
                complete = false;
                return true;
            }
        }
    }
    // The data through giflib, sub-block after sub-block, then the empty
    // one that ends it.
    const std::vector<uint8_t>& data = lzw_.End();
    bool ok = true;
    for (size_t at = 0; at < data.size() && ok; at += size_t(data[at]) + 1)
        ok = (at == 0 ? EGifPutCode(gif_, way.codeSize, &data[at]) : EGifPutCodeNext(gif_, &data[at])) != GIF_ERROR;
    if (!ok || EGifPutCodeNext(gif_, nullptr) == GIF_ERROR) return Fail(gif_->Error);
    return true;
}

bool GifWriter::Close() {
    if (gif_ == nullptr) return false;
    bool ok = true;
    if (hasPending_) ok = Flush();
    coded_.clear();
    int code = 0;
    const int closed = EGifCloseFile(gif_, &code);
    gif_ = nullptr;
    if (ok && closed == GIF_ERROR) ok = Fail(code);
    if (ok) ok = PassOn(0, coded_.size());
    return ok;
}
