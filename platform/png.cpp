// PNG files: the writer compresses with fixed-Huffman deflate and a small
// LZ77 matcher (screens are large flat areas, so this is plenty); the
// reader inflates stored, fixed and dynamic Huffman blocks and undoes all
// five row filters, for 8-bit grey, RGB, palette, grey-alpha and RGBA
// images without interlace.
#include "platform/png.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pc {
namespace {

// ---- checksums ----

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    const auto& table = CrcTable();
    crc ^= 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    size_t i = 0;
    while (i < data.size()) {
        // 5552 bytes keep the sums within 32 bits before the modulo.
        const size_t end = std::min(data.size(), i + 5552);
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

// ---- deflate (writer) ----

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Bits of value, least significant first.
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) PutBit((value >> i) & 1);
    }
    // A Huffman code, most significant bit first.
    void PutCode(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) PutBit((code >> i) & 1);
    }
    void Flush() {
        if (bitCount_ > 0) out_.push_back(current_);
        current_ = 0;
        bitCount_ = 0;
    }

private:
    void PutBit(uint32_t bit) {
        current_ |= static_cast<uint8_t>(bit << bitCount_);
        if (++bitCount_ == 8) Flush();
    }
    std::vector<uint8_t>& out_;
    uint8_t current_ = 0;
    int bitCount_ = 0;
};

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed literal/length code of deflate.
void PutFixedSymbol(BitWriter& bits, int symbol) {
    if (symbol < 144) bits.PutCode(0x30 + static_cast<uint32_t>(symbol), 8);
    else if (symbol < 256) bits.PutCode(0x190 + static_cast<uint32_t>(symbol - 144), 9);
    else if (symbol < 280) bits.PutCode(static_cast<uint32_t>(symbol - 256), 7);
    else bits.PutCode(0xC0 + static_cast<uint32_t>(symbol - 280), 8);
}

void PutMatch(BitWriter& bits, int length, int distance) {
    int li = 28;
    while (kLengthBase[li] > length) --li;
    PutFixedSymbol(bits, 257 + li);
    bits.Put(static_cast<uint32_t>(length - kLengthBase[li]), kLengthExtra[li]);
    int di = 29;
    while (kDistBase[di] > distance) --di;
    bits.PutCode(static_cast<uint32_t>(di), 5);
    bits.Put(static_cast<uint32_t>(distance - kDistBase[di]), kDistExtra[di]);
}

// zlib stream of data: one fixed-Huffman block, matches found through a
// hash of the next three bytes with a short chain of earlier positions.
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = {0x78, 0x01};
    BitWriter bits(out);
    bits.Put(1, 1);  // final block
    bits.Put(1, 2);  // fixed Huffman codes

    constexpr int kHashBits = 15;
    constexpr size_t kWindow = 32768;
    constexpr int kMaxChain = 16;
    std::vector<int32_t> head(1u << kHashBits, -1);
    std::vector<int32_t> previous(data.size(), -1);
    auto hash = [&](size_t i) {
        return ((static_cast<uint32_t>(data[i]) << 10) ^ (static_cast<uint32_t>(data[i + 1]) << 5) ^ data[i + 2]) &
               ((1u << kHashBits) - 1);
    };
    auto insert = [&](size_t i) {
        if (i + 2 >= data.size()) return;
        const uint32_t h = hash(i);
        previous[i] = head[h];
        head[h] = static_cast<int32_t>(i);
    };

    size_t i = 0;
    while (i < data.size()) {
        int bestLength = 0, bestDistance = 0;
        if (i + 2 < data.size()) {
            int32_t candidate = head[hash(i)];
            const size_t maxLength = std::min<size_t>(258, data.size() - i);
            for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
                const size_t c = static_cast<size_t>(candidate);
                if (i - c > kWindow - 1) break;
                size_t length = 0;
                while (length < maxLength && data[c + length] == data[i + length]) ++length;
                if (static_cast<int>(length) > bestLength) {
                    bestLength = static_cast<int>(length);
                    bestDistance = static_cast<int>(i - c);
                    if (length == maxLength) break;
                }
                candidate = previous[c];
            }
        }
        if (bestLength >= 3) {
            PutMatch(bits, bestLength, bestDistance);
            for (int k = 0; k < bestLength; ++k) insert(i + static_cast<size_t>(k));
            i += static_cast<size_t>(bestLength);
        } else {
            PutFixedSymbol(bits, data[i]);
            insert(i);
            ++i;
        }
    }
    PutFixedSymbol(bits, 256);
    bits.Flush();
    const uint32_t adler = Adler32(data);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}

// ---- inflate (reader) ----

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Bits(int count, uint32_t& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ >= size_ * 8) return false;
            value |= static_cast<uint32_t>((data_[position_ >> 3] >> (position_ & 7)) & 1) << i;
            ++position_;
        }
        return true;
    }
    void AlignToByte() { position_ = (position_ + 7) & ~static_cast<size_t>(7); }
    size_t BytePosition() const { return position_ >> 3; }
    void SkipBytes(size_t count) { position_ += count * 8; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// A canonical Huffman code, decoded bit by bit through the counts of each
// code length.
struct Huffman {
    uint16_t counts[16] = {};
    uint16_t symbols[320] = {};

    bool Build(const uint8_t* lengths, int n) {
        std::memset(counts, 0, sizeof counts);
        for (int i = 0; i < n; ++i) ++counts[lengths[i]];
        counts[0] = 0;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left <<= 1;
            left -= counts[len];
            if (left < 0) return false;  // over-subscribed
        }
        uint16_t offsets[16] = {};
        for (int len = 1; len < 15; ++len) offsets[len + 1] = static_cast<uint16_t>(offsets[len] + counts[len]);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbols[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
        return true;
    }

    bool Decode(BitReader& in, int& symbol) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            uint32_t bit;
            if (!in.Bits(1, bit)) return false;
            code |= static_cast<int>(bit);
            const int count = counts[len];
            if (code - count < first) {
                symbol = symbols[index + (code - first)];
                return true;
            }
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return false;
    }
};

bool InflateBlock(BitReader& in, const Huffman& lengths, const Huffman& distances, std::vector<uint8_t>& out) {
    for (;;) {
        int symbol;
        if (!lengths.Decode(in, symbol)) return false;
        if (symbol < 256) {
            out.push_back(static_cast<uint8_t>(symbol));
            continue;
        }
        if (symbol == 256) return true;
        symbol -= 257;
        if (symbol >= 29) return false;
        uint32_t extra;
        if (!in.Bits(kLengthExtra[symbol], extra)) return false;
        const size_t length = kLengthBase[symbol] + extra;
        int dsym;
        if (!distances.Decode(in, dsym) || dsym >= 30) return false;
        if (!in.Bits(kDistExtra[dsym], extra)) return false;
        const size_t distance = kDistBase[dsym] + extra;
        if (distance > out.size()) return false;
        const size_t from = out.size() - distance;
        for (size_t k = 0; k < length; ++k) out.push_back(out[from + k]);
    }
}

bool Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    BitReader in(data, size);
    uint32_t final = 0;
    do {
        uint32_t type;
        if (!in.Bits(1, final) || !in.Bits(2, type)) return false;
        if (type == 0) {
            in.AlignToByte();
            const size_t at = in.BytePosition();
            if (at + 4 > size) return false;
            const uint16_t len = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
            const uint16_t nlen = static_cast<uint16_t>(data[at + 2] | (data[at + 3] << 8));
            if (static_cast<uint16_t>(~nlen) != len || at + 4 + len > size) return false;
            out.insert(out.end(), data + at + 4, data + at + 4 + len);
            in.SkipBytes(4u + len);
        } else if (type == 1) {
            uint8_t lengths[288];
            for (int i = 0; i < 144; ++i) lengths[i] = 8;
            for (int i = 144; i < 256; ++i) lengths[i] = 9;
            for (int i = 256; i < 280; ++i) lengths[i] = 7;
            for (int i = 280; i < 288; ++i) lengths[i] = 8;
            uint8_t dlengths[30];
            std::memset(dlengths, 5, sizeof dlengths);
            Huffman lit, dist;
            lit.Build(lengths, 288);
            dist.Build(dlengths, 30);
            if (!InflateBlock(in, lit, dist, out)) return false;
        } else if (type == 2) {
            uint32_t hlit, hdist, hclen;
            if (!in.Bits(5, hlit) || !in.Bits(5, hdist) || !in.Bits(4, hclen)) return false;
            hlit += 257;
            hdist += 1;
            hclen += 4;
            if (hlit > 286 || hdist > 30) return false;
            static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            uint8_t clen[19] = {};
            for (uint32_t i = 0; i < hclen; ++i) {
                uint32_t v;
                if (!in.Bits(3, v)) return false;
                clen[kOrder[i]] = static_cast<uint8_t>(v);
            }
            Huffman codeLengths;
            if (!codeLengths.Build(clen, 19)) return false;
            uint8_t lengths[320] = {};
            uint32_t n = 0;
            while (n < hlit + hdist) {
                int symbol;
                if (!codeLengths.Decode(in, symbol)) return false;
                if (symbol < 16) {
                    lengths[n++] = static_cast<uint8_t>(symbol);
                    continue;
                }
                uint32_t repeat;
                uint8_t value = 0;
                if (symbol == 16) {
                    if (n == 0 || !in.Bits(2, repeat)) return false;
                    value = lengths[n - 1];
                    repeat += 3;
                } else if (symbol == 17) {
                    if (!in.Bits(3, repeat)) return false;
                    repeat += 3;
                } else {
                    if (!in.Bits(7, repeat)) return false;
                    repeat += 11;
                }
                if (n + repeat > hlit + hdist) return false;
                while (repeat--) lengths[n++] = value;
            }
            Huffman lit, dist;
            if (!lit.Build(lengths, static_cast<int>(hlit)) || !dist.Build(lengths + hlit, static_cast<int>(hdist)))
                return false;
            if (!InflateBlock(in, lit, dist, out)) return false;
        } else {
            return false;
        }
    } while (!final);
    return true;
}

// ---- files ----

void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t Big32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void PutChunk(std::vector<uint8_t>& file, const char type[4], const std::vector<uint8_t>& body) {
    PutBig32(file, static_cast<uint32_t>(body.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), body.begin(), body.end());
    PutBig32(file, Crc32(file.data() + start, file.size() - start));
}

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    return !std::ferror(file.get());
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

bool WritePng(const std::string& hostPath, int width, int height, const std::vector<uint32_t>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * 3));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }
    std::vector<uint8_t> file(kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no interlace
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", ZlibCompress(raw));
    PutChunk(file, "IEND", {});

    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(hostPath.c_str(), "wb"));
    if (!out) return false;
    if (std::fwrite(file.data(), 1, file.size(), out.get()) != file.size()) return false;
    return std::fflush(out.get()) == 0;
}

bool ReadPng(const std::string& hostPath, int& width, int& height, std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(hostPath, bytes)) return false;
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;

    uint32_t w = 0, h = 0;
    int depth = 0, colourType = -1, interlace = 0;
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> palette;
    bool ended = false;
    for (size_t at = 8; at + 12 <= bytes.size() && !ended;) {
        const uint32_t length = Big32(&bytes[at]);
        if (length > bytes.size() - at - 12) return false;
        const uint8_t* type = &bytes[at + 4];
        const uint8_t* body = &bytes[at + 8];
        if (Crc32(type, length + 4u) != Big32(body + length)) return false;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            w = Big32(body);
            h = Big32(body + 4);
            depth = body[8];
            colourType = body[9];
            interlace = body[12];
            if (body[10] != 0 || body[11] != 0) return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            palette.assign(body, body + length);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        at += 12u + length;
    }
    if (w == 0 || h == 0 || w > 16384 || h > 16384 || depth != 8 || interlace != 0) return false;
    int channels;
    switch (colourType) {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = 1; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return false;
    }
    if (colourType == 3 && palette.empty()) return false;
    if (compressed.size() < 6 || (compressed[0] & 0x0F) != 8 || ((compressed[0] << 8) | compressed[1]) % 31 != 0)
        return false;

    std::vector<uint8_t> raw;
    if (!Inflate(compressed.data() + 2, compressed.size() - 2, raw)) return false;
    if (Adler32(raw) != Big32(&compressed[compressed.size() - 4])) return false;
    const size_t stride = static_cast<size_t>(w) * static_cast<size_t>(channels);
    if (raw.size() < static_cast<size_t>(h) * (stride + 1)) return false;

    std::vector<uint8_t> image(static_cast<size_t>(h) * stride);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* src = &raw[y * (stride + 1) + 1];
        uint8_t* row = &image[y * stride];
        const uint8_t* up = y > 0 ? &image[(y - 1) * stride] : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= static_cast<size_t>(channels) ? row[i - static_cast<size_t>(channels)] : 0;
            const int b = up ? up[i] : 0;
            const int c = (up && i >= static_cast<size_t>(channels)) ? up[i - static_cast<size_t>(channels)] : 0;
            int predictor;
            switch (filter) {
                case 0: predictor = 0; break;
                case 1: predictor = a; break;
                case 2: predictor = b; break;
                case 3: predictor = (a + b) / 2; break;
                case 4: predictor = Paeth(a, b, c); break;
                default: return false;
            }
            row[i] = static_cast<uint8_t>(src[i] + predictor);
        }
    }

    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &image[i * static_cast<size_t>(channels)];
        uint32_t r, g, b;
        switch (colourType) {
            case 0:
            case 4: r = g = b = p[0]; break;
            case 3: {
                const size_t entry = static_cast<size_t>(p[0]) * 3;
                if (entry + 2 >= palette.size()) return false;
                r = palette[entry];
                g = palette[entry + 1];
                b = palette[entry + 2];
                break;
            }
            default: r = p[0]; g = p[1]; b = p[2]; break;
        }
        pixels[i] = (r << 16) | (g << 8) | b;
    }
    return true;
}

}  // namespace pc
