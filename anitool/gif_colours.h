// The colour tables of an exported GIF. A page holds palette indices, but
// a viewer sees colours: indices the palette gives the same colour are one
// colour here (two pages that differ only in such indices are the same
// picture), and a table holds only the colours a picture can show, so that
// the picture's codes are as short as they can be (a table of 2^b entries
// starts its codes at b + 1 bits, never fewer than 3).
#pragma once
#include <bitset>
#include <cstdint>

#include "anitool/step_pictures.h"

// Palette indices, or the keys that stand for colours.
using ColourSet = std::bitset<256>;

// Each palette index's key: for the indices pictures are expected to
// show, the first of them the palette gives the same colour; any other
// index is its own key (a picture with it still shows the right colour).
struct ColourKeys {
    uint8_t key[256];
    bool identity = true;  // every index is its own key

    ColourKeys(const ShownPalette& palette, const ColourSet& expected);
    ColourSet Of(const ColourSet& indices) const;
};

// A GIF colour table: the keys it holds in entry order, the entries a
// power of two (at least 2), those after the colours free.
struct ColourTable {
    int count = 0;
    int size = 2;
    ColourSet members;
    uint8_t entryOf[256] = {};  // the entry of each member key
    uint8_t keyAt[256] = {};    // the key of each entry below count

    // A table for the keys with `spare` free entries at least.
    static ColourTable For(const ColourSet& keys, int spare);

    bool Holds(const ColourSet& keys) const { return (keys & ~members).none(); }
    // The first entry that shows none of the keys (a free one, or a colour
    // not among them): -1 when there is none.
    int EntryOutside(const ColourSet& keys) const;
    // The LZW minimum code size of pictures coded in this table.
    int CodeSize() const;
};

// The table's entries as 8-bit red, green, blue (free entries black).
void TableColours(const ColourTable& table, const ShownPalette& palette, uint8_t rgb[256][3]);
