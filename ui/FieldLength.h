#pragma once

#include <functional>

class QLineEdit;

// The most characters a cell or the substitution field holds. A one-line field lays its whole
// text out again at every change and keeps that layout, about 37 bytes a character: a paste of
// 1 MiB into one field took 0.3 s to take and paint, 256 fields of 16,384 characters each 0.9 s
// and 177 MiB, and under a 4 GB address-space limit the layout failed from 40 Mi characters on,
// which ended the program (bench/field-layout, docs/PERFORMANCE.md). At this limit a keystroke
// lays out in under 2 ms, and a table whose every entry is this long shows in under half a
// second.
inline constexpr int MaxFieldCharacters = 8192;

// Keeps the field to MaxFieldCharacters as it shows Windows-1251 (StoredTextValidator): a
// keystroke, a paste or a drop that would make it longer is refused whole, the field keeps what
// it held, and `refused` is called. Qt cuts what goes in to the field's maximum before the
// validator sees it and keeps an undo step for every character it inserts, so the maximum is
// set one above the limit: a paste of 50 MiB costs no more than one of the limit's length, and
// the validator still sees that it was too long.
void LimitFieldLength(QLineEdit& field, std::function<void()> refused);
