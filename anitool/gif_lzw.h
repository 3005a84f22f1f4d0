// A picture's codes compressed the way GIF images are: LZW with codes
// from minCodeSize + 1 bits wide up to 12, packed from the low bit, in
// sub-blocks of at most 255 bytes, each after its length.
//
// When the table of 4096 codes is full it is kept, not cleared at once (a
// clear is a choice the format leaves to the coder): a picture mostly goes
// on the way it began, and the strings learnt so far keep coding it short,
// where a fresh table would spend its first thousands of codes learning
// them again. The table is cleared once a stretch of the picture codes
// twice as long as the best stretch since it filled.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class LzwCoder {
public:
    // Starts a picture whose codes are all below 2^minCodeSize (2 to 8).
    void Begin(int minCodeSize);
    void Add(const uint8_t* codes, size_t count);
    // Ends the picture: its data sub-blocks (without the terminating
    // empty one).
    const std::vector<uint8_t>& End();
    // Bytes of data so far.
    size_t Size() const { return data_.size(); }

private:
    void Put(uint32_t code);
    void PutByte(uint8_t byte);
    void Clear();

    int minCodeSize_ = 2;
    uint32_t clearCode_ = 4;
    uint32_t next_ = 6;  // the next code the table gives out
    int width_ = 3;      // bits of the codes written now
    int32_t current_ = -1;  // the string matched so far; -1 before the first pixel
    uint64_t pixels_ = 0;   // pixels added before the present call
    // The code of string s + pixel p at (s << minCodeSize) | p, so that
    // the strings of small pictures' codes lie close together; 0 for none
    // (no string of the table has code 0 as its extension).
    std::vector<uint16_t> child_;
    // Where each code given out was entered in child_, to clear it again.
    std::vector<uint32_t> entered_;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
    std::vector<uint8_t> data_;
    size_t blockStart_ = 0;
    // While the table is full: where the present stretch began (in
    // pixels of the picture), the bits written since, and the fewest bits
    // a pixel any stretch since it filled took.
    uint64_t stretchStart_ = 0;
    uint64_t stretchBits_ = 0;
    double bestRate_ = 0;
};
