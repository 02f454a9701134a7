#pragma once

#include <cstdint>

// How sure a guess may be of an entry, 0 to 1, from what the search weighed: `margin`, the log
// of the odds the model gives the entry against every other move of its byte (a swap with any
// other byte or one of the commoner free characters), and how often the byte occurs in the text
// searched. The model alone is too sure (its n-grams overlap, and a rare byte has little
// evidence); the calibration makes an entry shown as p sure right about p of the time over the
// tuning texts of `make models`.
double CalibratedConfidence(double margin, std::uint64_t count);
