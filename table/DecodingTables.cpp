/*
 * Turns a SubstitutionTable into the lookup tables the kernels run on, in two passes. The first
 * visits each code once and records its entry's lengths, classes and bytes in several layouts; the
 * second compares the finished map with the identity, row by row, so it has to come after the
 * first.
 */
#include "table/DecodingTables.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace decoding {

Tables PrepareTables(const SubstitutionTable& table)
{
    Tables t;
    // Both start true and are cleared by the first code whose map byte differs from it.
    t.identity = true;
    t.asciiIdentity = true;
    for (int c = 0; c < SubstitutionTable::Size; ++c) {
        const std::string& e = table.entry(static_cast<std::uint8_t>(c));
        t.lengths[c] = e.size();
        // A 300-byte entry is stored as 255 here, while lengths keeps 300.
        t.lengths8[c] = static_cast<std::uint8_t>(std::min<std::size_t>(e.size(), 255));
        t.maxLength = std::max(t.maxLength, e.size());
        if (e.size() > HugeEntry) {
            t.huge[c] = true;
            t.anyHuge = true;
        } else {
            t.maxOrdinaryLength = std::max(t.maxOrdinaryLength, e.size());
        }
        // The vector lookup maps one-byte entries and the first bytes of two-byte ones.
        t.map[c] = static_cast<std::uint8_t>(e.size() == 1 || e.size() == 2 ? e[0] : c);
        if (t.map[c] != c) {
            t.identity = false;
            if (c < 0x80)
                t.asciiIdentity = false;
        }
        // An empty entry counts as special too, and lands in oddSet because its length is not 2.
        if (e.size() != 1) {
            t.special[c] = true;
            t.anySpecial = true;
            t.specialSet.Add(c);
            if (e.size() == 2) {
                t.second[c] = static_cast<std::uint8_t>(e[1]);
                t.anyDouble = true;
            } else {
                t.oddSet.Add(c);
            }
        }
        for (std::size_t j = 0; j < std::min(e.size(), Tables::PlaneCount); ++j)
            t.planes[j][c] = static_cast<std::uint8_t>(e[j]);
        Slot& slot = t.slots[c];
        // Seven bytes still fit in the slot; from eight on, the slot holds only the LongEntry mark
        // and the text is copied to entries.
        if (e.size() <= sizeof slot.bytes) {
            std::memcpy(slot.bytes, e.data(), e.size());
            slot.length = static_cast<std::uint8_t>(e.size());
        } else {
            slot.length = LongEntry;
            t.entries[c] = e;
            t.anyLong = true;
        }
    }
    for (int h = 0; h < 16; ++h) {
        bool changed = false;
        for (int l = 0; l < 16; ++l) {
            const int c = 16 * h + l;
            // Written at the next free row, which moves on only if something changed, so an
            // unchanged row is overwritten by the following one. If only rows 4 and 6 change, they
            // end up in rowChanges[0] and [1], with changedRows 4, 6.
            t.rowChanges[t.changedRowCount][l] = static_cast<std::uint8_t>(t.map[c] ^ c);
            changed |= t.map[c] != c;
        }
        if (changed)
            t.changedRows[t.changedRowCount++] = static_cast<std::uint8_t>(h);
    }
    // Rows past the count change nothing, whatever row they name.
    for (int k = t.changedRowCount; k < 16; ++k)
        std::fill(std::begin(t.rowChanges[k]), std::end(t.rowChanges[k]), 0);
    return t;
}

} // namespace decoding
