#include "assets/float_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr double PI_D = 3.141592653589793;
constexpr double PI_LOW = 1.2246467991473532e-16;
constexpr double HALF_PI_D = 1.5707963267948966;
constexpr double HALF_PI_LOW = 6.123233995736766e-17;
constexpr double QUARTER_PI_D = 0.7853981633974483;
// ln 2 split so that k * LN2_HIGH is exact for every |k| below 2^21 (its low
// 21 bits are zero).
constexpr double LN2_HIGH = 0.6931471803691238;
constexpr double LN2_LOW = 1.9082149292705877e-10;
constexpr double INVERSE_LN2 = 1.4426950408889634;

// The bits of 2/pi after the binary point, 64 to a word, after one word of
// zeros for the bits before it: enough for the largest float exponent.
constexpr uint64_t TWO_OVER_PI_BITS[6] = {0, 0xa2f9836e4e441529ull, 0xfc2757d1f534ddc0ull, 0xdb6295993c439041ull,
                                          0xfe5163abdebbc561ull, 0xb7246e3a424dd2e0ull};

// 64 bits of the table starting at bit index `position` (0 is the first bit
// of the zero word).
uint64_t bitsFrom(int position)
{
    const int word = position / 64;
    const int offset = position % 64;
    if (offset == 0)
        return TWO_OVER_PI_BITS[word];
    return (TWO_OVER_PI_BITS[word] << offset) | (TWO_OVER_PI_BITS[word + 1] >> (64 - offset));
}

struct Reduced {
    double r;          // in [-pi/4, pi/4]
    unsigned quarter;  // how many quarter turns were taken off, mod 4
};

// |x| = r + quarter * pi/2, for finite x. The float's 24-bit significand m
// times 2^e is multiplied by 128 bits of 2/pi in integers (Payne and Hanek's
// reduction): bits of 2/pi that would only add whole multiples of 4 quarter
// turns are skipped, so the product modulo 2^128 holds the quarter turns in
// its top two bits and the fraction of a quarter turn below them, exact to
// 2^-102 for every float, while the worst cancellation for floats leaves the
// fraction above 2^-32. The fraction is then rounded to double once and
// multiplied by pi/2.
Reduced reduceQuarterTurns(float x)
{
    const float magnitude = std::fabs(x);
    if (static_cast<double>(magnitude) <= QUARTER_PI_D)
        return {static_cast<double>(magnitude), 0};
    uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>(bits >> 23);
    const uint64_t significand = (bits & 0x7fffffu) | 0x800000u;
    // |x| = significand * 2^(biased - 150); bit i of 2/pi (i = 1 right after
    // the point) adds significand * 2^(biased - 150 - i), a multiple of 4
    // quarter turns for i <= biased - 152, so the window starts at bit
    // biased - 151, which is table position biased - 151 + 63.
    const int start = biased - 151 + 63;
    const unsigned __int128 high = bitsFrom(start);
    const unsigned __int128 low = bitsFrom(start + 64);
    const unsigned __int128 product = ((significand * high) << 64) + significand * low;
    unsigned quarter = static_cast<unsigned>(product >> 126);
    unsigned __int128 fraction = product & ((static_cast<unsigned __int128>(1) << 126) - 1);
    bool negative = false;
    if (fraction >> 125) {
        // Past half a quarter turn: take the next one and go back from it.
        quarter += 1;
        fraction = (static_cast<unsigned __int128>(1) << 126) - fraction;
        negative = true;
    }
    const double top = static_cast<double>(static_cast<uint64_t>(fraction >> 64));
    const double bottom = static_cast<double>(static_cast<uint64_t>(fraction));
    const double part = std::ldexp(top, -62) + std::ldexp(bottom, -126);
    const double r = part * HALF_PI_D;
    return {negative ? -r : r, quarter & 3u};
}

// Taylor series on [-pi/4, pi/4]: the first term left out is below 2^-63
// of the result.
double sinSeries(double r)
{
    const double r2 = r * r;
    const double p = -0.16666666666666666 +
        r2 * (0.008333333333333333 +
        r2 * (-0.0001984126984126984 +
        r2 * (2.7557319223985893e-06 +
        r2 * (-2.505210838544172e-08 +
        r2 * (1.6059043836821613e-10 +
        r2 * (-7.647163731819816e-13 +
        r2 * 2.8114572543455206e-15))))));
    return r + r * r2 * p;
}

double cosSeries(double r)
{
    const double r2 = r * r;
    const double p = 0.041666666666666664 +
        r2 * (-0.001388888888888889 +
        r2 * (2.48015873015873e-05 +
        r2 * (-2.755731922398589e-07 +
        r2 * (2.08767569878681e-09 +
        r2 * (-1.1470745597729725e-11 +
        r2 * (4.779477332387385e-14 +
        r2 * -1.5619206968586225e-16))))));
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// atan(v) for |v| <= 0.2: the first term left out is below 2^-60 of it.
double atanSeries(double v)
{
    const double v2 = v * v;
    const double p = -0.3333333333333333 +
        v2 * (0.2 +
        v2 * (-0.14285714285714285 +
        v2 * (0.1111111111111111 +
        v2 * (-0.09090909090909091 +
        v2 * (0.07692307692307693 +
        v2 * (-0.06666666666666667 +
        v2 * (0.058823529411764705 +
        v2 * (-0.05263157894736842 +
        v2 * (0.047619047619047616 +
        v2 * -0.043478260869565216)))))))));
    return v + v * v2 * p;
}

// atan(t) for t >= 0 (infinity included): beyond 1 through pi/2 - atan(1/t),
// then two halvings of the angle, tan(a/2) = tan a / (1 + sqrt(1 + tan^2 a)),
// bring it under tan(pi/16) < 0.2.
double atanOfPositive(double t)
{
    const bool inverted = t > 1.0;
    double v = inverted ? 1.0 / t : t;
    v = v / (1.0 + std::sqrt(1.0 + v * v));
    v = v / (1.0 + std::sqrt(1.0 + v * v));
    const double angle = 4.0 * atanSeries(v);
    return inverted ? (HALF_PI_D - angle) + HALF_PI_LOW : angle;
}

// e^a for finite a with |a| < 2^20: a = k ln 2 + r, |r| <= ln 2 / 2, and a
// Taylor series for e^r whose first term left out is below 2^-60.
double expOf(double a)
{
    const double k = std::floor(a * INVERSE_LN2 + 0.5);
    const double r = (a - k * LN2_HIGH) - k * LN2_LOW;
    const double p = 1.0 +
        r * (1.0 +
        r * (0.5 +
        r * (0.16666666666666666 +
        r * (0.041666666666666664 +
        r * (0.008333333333333333 +
        r * (0.001388888888888889 +
        r * (0.0001984126984126984 +
        r * (2.48015873015873e-05 +
        r * (2.7557319223985893e-06 +
        r * (2.755731922398589e-07 +
        r * (2.505210838544172e-08 +
        r * (2.08767569878681e-09 +
        r * (1.6059043836821613e-10 +
        r * 1.1470745597729725e-11)))))))))))));
    return std::ldexp(p, static_cast<int>(k));
}

// ln a for finite a > 0: a = 2^k m with m in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172, by its series.
double logOf(double a)
{
    int k = 0;
    double m = std::frexp(a, &k);
    if (m < 0.7071067811865476) {
        m *= 2.0;
        k -= 1;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    const double p = 0.3333333333333333 +
        s2 * (0.2 +
        s2 * (0.14285714285714285 +
        s2 * (0.1111111111111111 +
        s2 * (0.09090909090909091 +
        s2 * (0.07692307692307693 +
        s2 * (0.06666666666666667 +
        s2 * (0.058823529411764705 +
        s2 * (0.05263157894736842 +
        s2 * (0.047619047619047616 +
        s2 * 0.043478260869565216)))))))));
    const double kd = static_cast<double>(k);
    return kd * LN2_HIGH + (2.0 * s + (2.0 * s * s2 * p + kd * LN2_LOW));
}

bool isOddInteger(float y)
{
    // Floats of 2^24 and beyond are all even.
    return std::fabs(y) < 16777216.0f && std::floor(y) == y && std::fmod(y, 2.0f) != 0.0f;
}

} // namespace

float fsin(float x)
{
    if (!std::isfinite(x))
        return x - x;
    if (x == 0.0f)
        return x;
    const Reduced reduced = reduceQuarterTurns(x);
    double value = (reduced.quarter & 1u) ? cosSeries(reduced.r) : sinSeries(reduced.r);
    if (reduced.quarter & 2u)
        value = -value;
    return static_cast<float>(x < 0.0f ? -value : value);
}

float fcos(float x)
{
    if (!std::isfinite(x))
        return x - x;
    const Reduced reduced = reduceQuarterTurns(x);
    double value = (reduced.quarter & 1u) ? -sinSeries(reduced.r) : cosSeries(reduced.r);
    if (reduced.quarter & 2u)
        value = -value;
    return static_cast<float>(value);
}

float ftan(float x)
{
    if (!std::isfinite(x))
        return x - x;
    if (x == 0.0f)
        return x;
    const Reduced reduced = reduceQuarterTurns(x);
    const double s = sinSeries(reduced.r);
    const double c = cosSeries(reduced.r);
    const double value = (reduced.quarter & 1u) ? -c / s : s / c;
    return static_cast<float>(x < 0.0f ? -value : value);
}

float fasin(float x)
{
    const double a = std::fabs(static_cast<double>(x));
    if (std::isnan(x) || a > 1.0)
        return std::numeric_limits<float>::quiet_NaN();
    if (x == 0.0f)
        return x;
    // a / sqrt(1 - a^2) = tan(asin a); a * a is exact, and 1 - a * a too
    // where it cancels (Sterbenz), so the tangent is good to a few ulps.
    const double value = a == 1.0 ? HALF_PI_D : atanOfPositive(a / std::sqrt(1.0 - a * a));
    return static_cast<float>(x < 0.0f ? -value : value);
}

float fatan(float x)
{
    if (std::isnan(x))
        return x;
    if (x == 0.0f)
        return x;
    const double value = atanOfPositive(std::fabs(static_cast<double>(x)));
    return static_cast<float>(x < 0.0f ? -value : value);
}

float fatan2(float y, float x)
{
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    const bool negativeY = std::signbit(y);
    const bool leftHalf = std::signbit(x);
    double value;
    if (y == 0.0f) {
        value = leftHalf ? PI_D : 0.0;
    } else if (std::isinf(x) && std::isinf(y)) {
        value = leftHalf ? 3.0 * QUARTER_PI_D : QUARTER_PI_D;
    } else if (x == 0.0f || std::isinf(y)) {
        value = HALF_PI_D;
    } else if (std::isinf(x)) {
        value = leftHalf ? PI_D : 0.0;
    } else {
        // The quotient of two floats is in double's range, rounded once.
        const double angle =
            atanOfPositive(std::fabs(static_cast<double>(y)) / std::fabs(static_cast<double>(x)));
        value = leftHalf ? (PI_D - angle) + PI_LOW : angle;
    }
    return static_cast<float>(negativeY ? -value : value);
}

float fexp(float x)
{
    if (std::isnan(x))
        return x;
    if (x > 100.0f)
        return std::numeric_limits<float>::infinity();
    if (x < -110.0f)
        return 0.0f;
    return static_cast<float>(expOf(static_cast<double>(x)));
}

float fpow(float x, float y)
{
    if (y == 0.0f || x == 1.0f)
        return 1.0f;
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    const float magnitude = std::fabs(x);
    if (std::isinf(y)) {
        if (magnitude == 1.0f)
            return 1.0f;
        return (magnitude > 1.0f) == (y > 0.0f) ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    const bool odd = isOddInteger(y);
    if (magnitude == 0.0f || std::isinf(x)) {
        // 0^y and inf^y: one of zero and infinity, signed for an odd y.
        const bool zero = (magnitude == 0.0f) == (y > 0.0f);
        const float value = zero ? 0.0f : std::numeric_limits<float>::infinity();
        return odd && std::signbit(x) ? -value : value;
    }
    if (x < 0.0f && std::floor(y) != y)
        return std::numeric_limits<float>::quiet_NaN();
    const float sign = x < 0.0f && odd ? -1.0f : 1.0f;
    const double exponent = static_cast<double>(y) * logOf(static_cast<double>(magnitude));
    if (exponent > 100.0)
        return sign * std::numeric_limits<float>::infinity();
    if (exponent < -110.0)
        return sign * 0.0f;
    return sign * static_cast<float>(expOf(exponent));
}
