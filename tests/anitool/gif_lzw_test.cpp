// The LZW coder against giflib's decoder: whatever the codes, their size
// and the way the table fills (and is kept or cleared once full), the
// data decodes to exactly the codes given, in sub-blocks of at most 255
// bytes.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "anitool/gif_lzw.h"

namespace {

struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int length) {
    Memory& m = *static_cast<Memory*>(gif->UserData);
    const size_t n = std::min(size_t(length), m.bytes->size() - m.at);
    std::memcpy(out, m.bytes->data() + m.at, n);
    m.at += n;
    return int(n);
}

void Word(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// The data in a GIF of one picture, width x height, decoded by giflib;
// empty when giflib refuses it.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& data, int codeSize, int width, int height) {
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
    Word(file, width);
    Word(file, height);
    file.push_back(uint8_t(0x80 | (codeSize - 1)));  // a table of 2^codeSize colours
    file.push_back(0);
    file.push_back(0);
    file.insert(file.end(), size_t(3) << codeSize, 0);
    file.push_back(0x2C);
    Word(file, 0);
    Word(file, 0);
    Word(file, width);
    Word(file, height);
    file.push_back(0);
    file.push_back(uint8_t(codeSize));
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(0);
    file.push_back(0x3B);

    Memory memory{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
    if (gif == nullptr) return {};
    std::vector<uint8_t> pixels;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1)
        pixels.assign(gif->SavedImages[0].RasterBits, gif->SavedImages[0].RasterBits + size_t(width) * size_t(height));
    DGifCloseFile(gif, &error);
    return pixels;
}

struct LzwCase {
    std::string name;
    int codeSize;
    int width;  // codes are added a row of this many at a time
    std::function<std::vector<uint8_t>()> codes;
};

void PrintTo(const LzwCase& c, std::ostream* os) { *os << c.name; }

std::vector<uint8_t> Noise(size_t n, int colours, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> codes(n);
    for (uint8_t& c : codes) c = uint8_t(random() % unsigned(colours));
    return codes;
}

// Runs of 4 to 19 pixels of one colour: the table fills with runs, and
// each code then stands for several pixels.
std::vector<uint8_t> Runs(size_t n, int colours, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> codes;
    while (codes.size() < n) codes.insert(codes.end(), 4 + random() % 16, uint8_t(random() % unsigned(colours)));
    codes.resize(n);
    return codes;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LzwTest : public ::testing::TestWithParam<LzwCase> {};

TEST_P(LzwTest, GiflibDecodesTheCodesGiven) {
    const LzwCase& c = GetParam();
    const std::vector<uint8_t> codes = c.codes();
    ASSERT_EQ(codes.size() % size_t(c.width), 0u);
    LzwCoder coder;
    // The coder's second picture: what the first left must not matter.
    coder.Begin(8);
    const std::vector<uint8_t> before = Noise(50000, 256, 9);
    coder.Add(before.data(), before.size() / 2);
    coder.Begin(c.codeSize);
    for (size_t at = 0; at < codes.size(); at += size_t(c.width)) coder.Add(&codes[at], size_t(c.width));
    const std::vector<uint8_t> data = coder.End();

    // Sub-blocks: a length of 1 to 255, then as many bytes, to the end.
    size_t at = 0;
    while (at < data.size()) {
        ASSERT_GE(data[at], 1);
        at += size_t(data[at]) + 1;
    }
    ASSERT_EQ(at, data.size());
    EXPECT_TRUE(Decode(data, c.codeSize, c.width, int(codes.size()) / c.width) == codes);
}

const LzwCase kLzwCases[] = {
    {"one pixel", 2, 1, [] { return std::vector<uint8_t>{3}; }},
    {"two pixels", 3, 2, [] { return std::vector<uint8_t>{7, 7}; }},
    // The codes widen at each power of two, at every code size.
    {"every code, code size 2", 2, 100, [] { return Noise(20000, 4, 1); }},
    {"every code, code size 5", 5, 100, [] { return Noise(20000, 32, 2); }},
    {"every code, code size 8", 8, 100, [] { return Noise(20000, 256, 3); }},
    {"a long run", 4, 1000, [] { return std::vector<uint8_t>(100000, 9); }},
    // The table fills and is kept for the rest.
    {"noise past a full table", 4, 320, [] { return Noise(64000, 16, 4); }},
    // Runs of four colours fill the table and code well; noise of sixteen
    // after them codes more than twice as long with it, so the table is
    // cleared and fills again.
    {"runs, then noise", 4, 320, [] { return Join(Runs(96000, 4, 5), Noise(32000, 16, 6)); }},
    {"noise, then runs, then noise", 3, 320,
     [] { return Join(Join(Noise(16000, 8, 7), Runs(64000, 8, 8)), Noise(16000, 8, 9)); }},
};

INSTANTIATE_TEST_SUITE_P(Codes, LzwTest, ::testing::ValuesIn(kLzwCases),
                         [](const ::testing::TestParamInfo<LzwCase>& param) {
                             std::string name;
                             for (char ch : param.param.name) name += std::isalnum(uint8_t(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
