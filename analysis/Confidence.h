#pragma once

#include <cstdint>

// How sure a guess may be of an entry, 0 to 1, from what the search weighed: `margin`, the log
// of the odds the model gives the entry against every other move of its byte (a swap with any
// other byte or one of the commoner free characters), how often the byte occurs in the text
// searched, and how well the whole reading reads (bits per character). The model alone is too
// sure: its n-grams overlap, a rare byte has little evidence, and a reading that is wrong as a
// whole is as sure of its entries as a right one, but reads worse. The calibration makes an
// entry shown as p sure right about p of the time over the tuning texts of `make models`.
double CalibratedConfidence(double margin, std::uint64_t count, double bitsPerCharacter);

// The margin as the calibration takes it: a margin beyond a few dozen nats tells no more.
double ClippedMargin(double margin);
