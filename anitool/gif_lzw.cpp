#include "anitool/gif_lzw.h"

namespace {

constexpr uint32_t kCodes = 4096;
constexpr int kMaxWidth = 12;
// Room for the children of every string at the largest code size.
constexpr int kPixelBits = 8;
// Pixels of a stretch compared while the table is full.
constexpr uint64_t kStretch = 8192;

}  // namespace

void LzwCoder::Clear() {
    for (uint32_t code = clearCode_ + 2; code < next_; ++code) child_[entered_[code]] = 0;
    next_ = clearCode_ + 2;
    width_ = minCodeSize_ + 1;
    stretchBits_ = 0;
    bestRate_ = 0;
}

void LzwCoder::Begin(int minCodeSize) {
    if (child_.empty()) {
        child_.assign(size_t(kCodes) << kPixelBits, 0);
        entered_.assign(kCodes, 0);
    }
    Clear();  // what the last picture left
    minCodeSize_ = minCodeSize;
    clearCode_ = 1u << minCodeSize;
    next_ = clearCode_ + 2;
    width_ = minCodeSize + 1;
    current_ = -1;
    pixels_ = 0;
    bits_ = 0;
    bitCount_ = 0;
    data_.assign(1, 0);  // the first sub-block's length
    blockStart_ = 0;
    Put(clearCode_);
}

void LzwCoder::PutByte(uint8_t byte) {
    data_.push_back(byte);
    if (data_.size() - blockStart_ == 256) {
        data_[blockStart_] = 255;
        blockStart_ = data_.size();
        data_.push_back(0);
    }
}

void LzwCoder::Put(uint32_t code) {
    bits_ |= code << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        PutByte(uint8_t(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
}

void LzwCoder::Add(const uint8_t* codes, size_t count) {
    if (count == 0) return;
    size_t i = 0;
    if (current_ < 0) current_ = codes[i++];
    // The string in a register: each pixel is one look-up that waits for
    // the one before.
    uint32_t current = uint32_t(current_);
    uint16_t* const child = child_.data();
    const int shift = minCodeSize_;
    for (; i < count; ++i) {
        const uint32_t pixel = codes[i];
        const uint32_t at = (current << shift) | pixel;
        if (child[at] != 0) {
            current = child[at];
            continue;
        }
        Put(current);
        current = pixel;
        if (next_ < kCodes) {
            // Wider codes as soon as the next code needs them, as decoders
            // expect.
            if (next_ >= (1u << width_) && width_ < kMaxWidth) ++width_;
            child[at] = uint16_t(next_);
            entered_[next_] = at;
            if (++next_ == kCodes) stretchStart_ = pixels_ + i;
            continue;
        }
        stretchBits_ += uint64_t(width_);
        const uint64_t stretch = pixels_ + i - stretchStart_;
        if (stretch < kStretch) continue;
        const double rate = double(stretchBits_) / double(stretch);
        if (bestRate_ > 0 && rate > 2 * bestRate_) {
            Put(clearCode_);
            Clear();
        } else {
            if (bestRate_ == 0 || rate < bestRate_) bestRate_ = rate;
            stretchBits_ = 0;
        }
        stretchStart_ = pixels_ + i;
    }
    current_ = int32_t(current);
    pixels_ += count;
}

const std::vector<uint8_t>& LzwCoder::End() {
    if (current_ >= 0) {
        Put(uint32_t(current_));
        if (next_ < kCodes && next_ >= (1u << width_) && width_ < kMaxWidth) ++width_;
    }
    Put(clearCode_ + 1);
    if (bitCount_ > 0) PutByte(uint8_t(bits_));  // the last bits, padded to a byte
    // The last sub-block holds what is left; an empty one would end the data.
    if (data_.size() - blockStart_ == 1) {
        data_.pop_back();
    } else {
        data_[blockStart_] = uint8_t(data_.size() - blockStart_ - 1);
    }
    return data_;
}
