/*
 * Reduces the palette to compact GIF colour tables: ColourKeys gives equal colours one key, and
 * ColourTable packs the keys in use into consecutive entries.
 */
#include "anitool/gif_colours.h"

#include <cstring>

ColourKeys::ColourKeys(const ShownPalette& palette, const ColourSet& expected) {
    for (int i = 0; i < 256; ++i) {
        key[i] = uint8_t(i);
        if (!expected[size_t(i)]) continue;
        // The lowest expected index with the same colour becomes the key: if 3, 7 and 9 look
        // alike, all three map to 3.
        for (int j = 0; j < i; ++j)
            if (expected[size_t(j)] && std::memcmp(palette.rgb[i], palette.rgb[j], 3) == 0) {
                key[i] = uint8_t(j);
                identity = false;
                break;
            }
    }
}

ColourSet ColourKeys::Of(const ColourSet& indices) const {
    ColourSet keys;
    for (int i = 0; i < 256; ++i)
        if (indices[size_t(i)]) keys.set(key[i]);
    return keys;
}

ColourTable ColourTable::For(const ColourSet& keys, int spare) {
    ColourTable table;
    for (int k = 0; k < 256; ++k) {
        if (!keys[size_t(k)]) continue;
        table.entryOf[k] = uint8_t(table.count);
        table.keyAt[table.count++] = uint8_t(k);
    }
    table.members = keys;
    while (table.size < table.count + spare && table.size < 256) table.size *= 2;
    return table;
}

// Finds an entry whose colour isn't in keys, else the first unused entry past the colours, else -1
// for a full table.
int ColourTable::EntryOutside(const ColourSet& keys) const {
    for (int e = 0; e < count; ++e)
        if (!keys[keyAt[e]]) return e;
    return count < size ? count : -1;
}

int ColourTable::CodeSize() const {
    int bits = 1;
    while ((1 << bits) < size) ++bits;
    // GIF's LZW data needs a code size of at least 2, so a table of 2 gives 2, while one of 16
    // gives 4.
    return bits < 2 ? 2 : bits;
}

void TableColours(const ColourTable& table, const ShownPalette& palette, uint8_t rgb[256][3]) {
    for (int e = 0; e < table.size; ++e) {
        if (e < table.count) {
            std::memcpy(rgb[e], palette.rgb[table.keyAt[e]], 3);
        } else {
            rgb[e][0] = rgb[e][1] = rgb[e][2] = 0;
        }
    }
}
