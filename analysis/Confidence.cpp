#include "analysis/Confidence.h"

#include <algorithm>
#include <cmath>

namespace {

// Logistic calibration fit by `guess-accuracy --texts BUILD/tuning --fit-confidence` over the
// tuning texts (prose of the training packages kept out of the models), all 256 bytes
// scrambled, 128 B to 8 KiB.
constexpr double Intercept = 1.4816;
constexpr double MarginWeight = 0.1928;
constexpr double CountWeight = -0.2407;
constexpr double BitsWeight = -1.2300;
constexpr double MarginLimit = 30.0;

} // namespace

double ClippedMargin(double margin)
{
    return std::clamp(margin, -MarginLimit, MarginLimit);
}

double CalibratedConfidence(double margin, std::uint64_t count, double bitsPerCharacter)
{
    const double logit = Intercept + MarginWeight * ClippedMargin(margin) +
                         CountWeight * std::log(static_cast<double>(count) + 1.0) +
                         BitsWeight * bitsPerCharacter;
    return 1.0 / (1.0 + std::exp(-logit));
}
