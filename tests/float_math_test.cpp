// The float functions of assets/float_math: exact values worked out to 400
// bits elsewhere, the C functions' special values, and sweeps over millions
// of floats against the long double functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "assets/float_math.h"

namespace {

uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The inverse of bitsOf: 0x3f800000 becomes 1.0f. The sweeps and the random pairs build their
// arguments from integer patterns through it.
float floatOf(uint32_t bits)
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Same bits, or both NaN (whatever their payload).
bool isSameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || bitsOf(a) == bitsOf(b); }

// How many floats apart two finite floats are.
int64_t ulpsApart(float a, float b)
{
    // Float patterns hold a sign and a magnitude, so those of negative floats grow as the value
    // falls. Subtracting them from 0x80000000 puts all finite floats on one rising integer line:
    // 0x80000001, the negative float nearest zero, becomes -1, and both zeros become 0. The 64-bit
    // type keeps the subtraction from wrapping.
    const auto ordered = [](float x) {
        const int64_t bits = bitsOf(x);
        return bits & 0x80000000 ? 0x80000000 - bits : bits;
    };
    // Neighbours differ by 1, also across a power of two. The two zeros come out 0 apart even
    // though isSameFloat tells them apart, so a wrong zero sign shows in a count of mismatches but
    // not in this distance.
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// One row of the table below: the argument, and the exact float the function must return for it.
// The name serves only the failure message.
struct OneArgumentCase {
    const char* name;
    float (*function)(float);
    float x;
    float expected;
};

// The arguments are passed in the order a, b: for fatan2 a is y and b is x, for fpow a is the base
// and b the exponent.
struct TwoArgumentCase {
    const char* name;
    float (*function)(float, float);
    float a;
    float b;
    float expected;
};

// The correctly rounded results, from a 400-bit evaluation; the inputs
// include the floats nearest a few multiples of pi/2, where the reduction
// cancels most, and the largest float.
TEST(FloatMath, GivesTheCorrectlyRoundedValueOfHardAndPlainInputs)
{
    // Hexadecimal literals name each float exactly, with no decimal rounding in between.
    // 0x1.921fb6p+1f is the float nearest pi and lies slightly above it, so its sine is the small
    // negative -0x1.777a5cp-24f, not zero. An argument reduction that loses digits shows up in
    // such rows first.
    const OneArgumentCase ones[] = {
        {"fsin", fsin, 0x1.79ca1p-67f, 0x1.79ca1p-67f},
        {"fsin", fsin, 0x1.ad7f2ap-24f, 0x1.ad7f2ap-24f},
        {"fsin", fsin, 0x1p-1f, 0x1.eaee88p-2f},
        {"fsin", fsin, 0x1.921fb6p-1f, 0x1.6a09e6p-1f},
        {"fsin", fsin, 0x1p+0f, 0x1.aed548p-1f},
        {"fsin", fsin, 0x1.921fb6p+0f, 0x1p+0f},
        {"fsin", fsin, 0x1p+1f, 0x1.d18f6ep-1f},
        {"fsin", fsin, 0x1.921fb6p+1f, -0x1.777a5cp-24f},
        {"fsin", fsin, -0x1.921fb6p+1f, 0x1.777a5cp-24f},
        {"fsin", fsin, 0x1.2d97c8p+2f, -0x1p+0f},
        {"fsin", fsin, 0x1.921fb6p+2f, 0x1.777a5cp-23f},
        {"fsin", fsin, 0x1.4p+3f, -0x1.1689fp-1f},
        {"fsin", fsin, 0x1.9p+6f, -0x1.03425cp-1f},
        {"fsin", fsin, -0x1.f4p+9f, -0x1.a75cc2p-1f},
        {"fsin", fsin, 0x1.81cd6cp+13f, -0x1.68961p-1f},
        {"fsin", fsin, 0x1.e848p+19f, -0x1.6664b2p-2f},
        {"fsin", fsin, 0x1p+24f, -0x1.8f22f8p-1f},
        {"fsin", fsin, 0x1.2a05f2p+33f, -0x1.f334c8p-2f},
        {"fsin", fsin, 0x1.b8cf74p+73f, -0x1.cc1c22p-3f},
        {"fsin", fsin, 0x1.fffffep+127f, -0x1.0b3366p-1f},
        {"fsin", fsin, 0x1.921fb6p+0f, 0x1p+0f},
        {"fsin", fsin, 0x1.921fb6p+1f, -0x1.777a5cp-24f},
        {"fsin", fsin, 0x1.2d97c8p+2f, -0x1p+0f},
        {"fsin", fsin, 0x1.88b2f8p+10f, 0x1.f6ad7ep-15f},
        {"fsin", fsin, 0x1.16d0fcp+10f, 0x1.76a2a2p-17f},
        {"fsin", fsin, 0x1.16d0fcp+10f, 0x1.76a2a2p-17f},
        {"fsin", fsin, 0x1.3bd33ep+17f, -0x1.ffffc4p-1f},
        {"fsin", fsin, 0x1.3bd276p+16f, -0x1.ffff54p-1f},
        {"fcos", fcos, 0x1.79ca1p-67f, 0x1p+0f},
        {"fcos", fcos, 0x1.ad7f2ap-24f, 0x1p+0f},
        {"fcos", fcos, 0x1p-1f, 0x1.c1528p-1f},
        {"fcos", fcos, 0x1.921fb6p-1f, 0x1.6a09e6p-1f},
        {"fcos", fcos, 0x1p+0f, 0x1.14a28p-1f},
        {"fcos", fcos, 0x1.921fb6p+0f, -0x1.777a5cp-25f},
        {"fcos", fcos, 0x1p+1f, -0x1.aa2266p-2f},
        {"fcos", fcos, 0x1.921fb6p+1f, -0x1p+0f},
        {"fcos", fcos, -0x1.921fb6p+1f, -0x1p+0f},
        {"fcos", fcos, 0x1.2d97c8p+2f, 0x1.99bc5cp-27f},
        {"fcos", fcos, 0x1.921fb6p+2f, 0x1p+0f},
        {"fcos", fcos, 0x1.4p+3f, -0x1.ad9ac8p-1f},
        {"fcos", fcos, 0x1.9p+6f, 0x1.b981dcp-1f},
        {"fcos", fcos, -0x1.f4p+9f, 0x1.1ff026p-1f},
        {"fcos", fcos, 0x1.81cd6cp+13f, 0x1.6b7c4p-1f},
        {"fcos", fcos, 0x1.e848p+19f, 0x1.df9dfap-1f},
        {"fcos", fcos, 0x1p+24f, 0x1.40ad68p-1f},
        {"fcos", fcos, 0x1.2a05f2p+33f, 0x1.bf098ap-1f},
        {"fcos", fcos, 0x1.b8cf74p+73f, 0x1.f2e958p-1f},
        {"fcos", fcos, 0x1.fffffep+127f, 0x1.b4bf2cp-1f},
        {"fcos", fcos, 0x1.921fb6p+0f, -0x1.777a5cp-25f},
        {"fcos", fcos, 0x1.921fb6p+1f, -0x1p+0f},
        {"fcos", fcos, 0x1.2d97c8p+2f, 0x1.99bc5cp-27f},
        {"fcos", fcos, 0x1.88b2f8p+10f, 0x1p+0f},
        {"fcos", fcos, 0x1.16d0fcp+10f, -0x1p+0f},
        {"fcos", fcos, 0x1.16d0fcp+10f, -0x1p+0f},
        {"fcos", fcos, 0x1.3bd33ep+17f, -0x1.f090bp-10f},
        {"fcos", fcos, 0x1.3bd276p+16f, 0x1.a390e4p-9f},
        {"ftan", ftan, 0x1.79ca1p-67f, 0x1.79ca1p-67f},
        {"ftan", ftan, 0x1.ad7f2ap-24f, 0x1.ad7f2ap-24f},
        {"ftan", ftan, 0x1p-1f, 0x1.17b4f6p-1f},
        {"ftan", ftan, 0x1.921fb6p-1f, 0x1p+0f},
        {"ftan", ftan, 0x1p+0f, 0x1.8eb246p+0f},
        {"ftan", ftan, 0x1.921fb6p+0f, -0x1.5d1494p+24f},
        {"ftan", ftan, 0x1p+1f, -0x1.17af62p+1f},
        {"ftan", ftan, 0x1.921fb6p+1f, 0x1.777a5cp-24f},
        {"ftan", ftan, -0x1.921fb6p+1f, -0x1.777a5cp-24f},
        {"ftan", ftan, 0x1.2d97c8p+2f, -0x1.3fe4dap+26f},
        {"ftan", ftan, 0x1.921fb6p+2f, 0x1.777a5cp-23f},
        {"ftan", ftan, 0x1.4p+3f, 0x1.4bf5f4p-1f},
        {"ftan", ftan, 0x1.9p+6f, -0x1.2ca74ep-1f},
        {"ftan", ftan, -0x1.f4p+9f, -0x1.78672ap+0f},
        {"ftan", ftan, 0x1.81cd6cp+13f, -0x1.fbea92p-1f},
        {"ftan", ftan, 0x1.e848p+19f, -0x1.7e9768p-2f},
        {"ftan", ftan, 0x1p+24f, -0x1.3ea282p+0f},
        {"ftan", ftan, 0x1.2a05f2p+33f, -0x1.1dep-1f},
        {"ftan", ftan, 0x1.b8cf74p+73f, -0x1.d82e34p-3f},
        {"ftan", ftan, 0x1.fffffep+127f, -0x1.393d94p-1f},
        {"ftan", ftan, 0x1.921fb6p+0f, -0x1.5d1494p+24f},
        {"ftan", ftan, 0x1.921fb6p+1f, 0x1.777a5cp-24f},
        {"ftan", ftan, 0x1.2d97c8p+2f, -0x1.3fe4dap+26f},
        {"ftan", ftan, 0x1.88b2f8p+10f, 0x1.f6ad7ep-15f},
        {"ftan", ftan, 0x1.16d0fcp+10f, -0x1.76a2a2p-17f},
        {"ftan", ftan, 0x1.16d0fcp+10f, -0x1.76a2a2p-17f},
        {"ftan", ftan, 0x1.3bd33ep+17f, 0x1.07f4f2p+9f},
        {"ftan", ftan, 0x1.3bd276p+16f, -0x1.3865bep+8f},
        {"fasin", fasin, 0x1.79ca1p-67f, 0x1.79ca1p-67f},
        {"fasin", fasin, 0x1.a36e2ep-14f, 0x1.a36e2ep-14f},
        {"fasin", fasin, 0x1.99999ap-4f, 0x1.9a4928p-4f},
        {"fasin", fasin, 0x1p-1f, 0x1.0c1524p-1f},
        {"fasin", fasin, 0x1.6a09e6p-1f, 0x1.921fb4p-1f},
        {"fasin", fasin, 0x1.ccccccp-1f, 0x1.1ea936p+0f},
        {"fasin", fasin, 0x1.fffffep-1f, 0x1.920914p+0f},
        {"fasin", fasin, 0x1p+0f, 0x1.921fb6p+0f},
        {"fasin", fasin, -0x1.333334p-2f, -0x1.38015ap-2f},
        {"fasin", fasin, -0x1p+0f, -0x1.921fb6p+0f},
        {"fatan", fatan, 0x1.79ca1p-67f, 0x1.79ca1p-67f},
        {"fatan", fatan, 0x1.99999ap-4f, 0x1.983e28p-4f},
        {"fatan", fatan, 0x1.975f5ep-3f, 0x1.921fb6p-3f},
        {"fatan", fatan, 0x1.a8279ap-2f, 0x1.921fb6p-2f},
        {"fatan", fatan, 0x1p-1f, 0x1.dac67p-2f},
        {"fatan", fatan, 0x1p+0f, 0x1.921fb6p-1f},
        {"fatan", fatan, 0x1p+1f, 0x1.1b6e1ap+0f},
        {"fatan", fatan, -0x1.ep+2f, -0x1.7030dp+0f},
        {"fatan", fatan, 0x1.86ap+16f, 0x1.921f0ep+0f},
        {"fatan", fatan, 0x1.5af1d8p+66f, 0x1.921fb6p+0f},
        {"fatan", fatan, 0x1.fffffep+127f, 0x1.921fb6p+0f},
        {"fexp", fexp, 0x1.b7cdfep-34f, 0x1p+0f},
        {"fexp", fexp, 0x1p-1f, 0x1.a61298p+0f},
        {"fexp", fexp, 0x1p+0f, 0x1.5bf0a8p+1f},
        {"fexp", fexp, -0x1p+0f, 0x1.78b564p-2f},
        {"fexp", fexp, 0x1.4p+3f, 0x1.5829dcp+14f},
        {"fexp", fexp, -0x1.4p+3f, 0x1.7cd79cp-15f},
        {"fexp", fexp, 0x1.9p+5f, 0x1.19103ep+72f},
        {"fexp", fexp, 0x1.6p+6f, 0x1.f1056ep+126f},
        {"fexp", fexp, -0x1.4p+6f, 0x1.7fd974p-116f},
        {"fexp", fexp, -0x1.5cp+6f, 0x1.666d0ep-126f},
        {"fexp", fexp, 0x1.62e43p-1f, 0x1p+1f},
    };
    // The comparison is by bits, so a result one float away fails. A failing row does not stop the
    // loop, and the message prints in hexadecimal so it can be set directly against the table.
    for (const OneArgumentCase& c : ones) {
        const float got = c.function(c.x);
        EXPECT_TRUE(isSameFloat(got, c.expected))
            << c.name << "(" << std::hexfloat << c.x << ") = " << got << ", expected " << c.expected;
    }
    // The first three fatan2 rows have y/x equal to 1 or -1 and differ in the signs, which pick
    // the quadrant: (1, -1) gives 3pi/4 and (-1, -1) gives -3pi/4. The last two fpow rows take a
    // negative base to an integer exponent: (-2)^3 is -8 and (-0.5)^-2 is 4.
    const TwoArgumentCase twos[] = {
        {"fatan2", fatan2, 0x1p+0f, 0x1p+0f, 0x1.921fb6p-1f},
        {"fatan2", fatan2, 0x1p+0f, -0x1p+0f, 0x1.2d97c8p+1f},
        {"fatan2", fatan2, -0x1p+0f, -0x1p+0f, -0x1.2d97c8p+1f},
        {"fatan2", fatan2, 0x1p-1f, 0x1p+1f, 0x1.f5b76p-3f},
        {"fatan2", fatan2, 0x1p+1f, 0x1p-1f, 0x1.5368cap+0f},
        {"fatan2", fatan2, -0x1.8p+1f, 0x1.0624dep-10f, -0x1.9209dcp+0f},
        {"fatan2", fatan2, 0x1.4484cp-100f, -0x1p+0f, 0x1.921fb6p+1f},
        {"fatan2", fatan2, 0x1.93e594p+99f, 0x1.4484cp-100f, 0x1.921fb6p+0f},
        {"fatan2", fatan2, 0x1p-2f, -0x1.7d784p+26f, 0x1.921fb6p+1f},
        {"fpow", fpow, 0x1p+1f, 0x1p-1f, 0x1.6a09e6p+0f},
        {"fpow", fpow, 0x1p-1f, 0x1.333334p-1f, 0x1.51cb44p-1f},
        {"fpow", fpow, 0x1.4p+3f, 0x1p+3f, 0x1.7d784p+26f},
        {"fpow", fpow, 0x1.333334p-2f, 0x1p+3f, 0x1.13303ap-14f},
        {"fpow", fpow, 0x1.8p+0f, -0x1p-3f, 0x1.e6b266p-1f},
        {"fpow", fpow, 0x1.0624dep-10f, 0x1p-3f, 0x1.afd136p-2f},
        {"fpow", fpow, 0x1.cp+2f, 0x1.555556p-2f, 0x1.e9b5dcp+0f},
        {"fpow", fpow, 0x1.2a05f2p+33f, 0x1.cp+1f, 0x1.342618p+116f},
        {"fpow", fpow, 0x1.ff7ceep-1f, 0x1.f4p+9f, 0x1.788664p-2f},
        {"fpow", fpow, -0x1p+1f, 0x1.8p+1f, -0x1p+3f},
        {"fpow", fpow, -0x1p-1f, -0x1p+1f, 0x1p+2f},
    };
    for (const TwoArgumentCase& c : twos) {
        const float got = c.function(c.a, c.b);
        EXPECT_TRUE(isSameFloat(got, c.expected)) << c.name << "(" << std::hexfloat << c.a << ", " << c.b
                                                  << ") = " << got << ", expected " << c.expected;
    }
}

// Zeros, infinities and NaN give what the C functions give, sign included.
TEST(FloatMath, SpecialValuesFollowTheCFunctions)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both zeros are listed because isSameFloat sees the sign: fsin(-0.0f) has to return -0.0f,
    // not 0.0f.
    const float specials[] = {0.0f, -0.0f, inf, -inf, nan};
    // Holds one of our functions beside its C counterpart. The std functions are overloaded, so
    // the table wraps them in lambdas taking a float; that selects the float version, and a lambda
    // without captures converts to the plain pointer stored here.
    struct Pair {
        const char* name;
        float (*ours)(float);
        float (*c)(float);
    };
    const Pair pairs[] = {
        {"fsin", fsin, [](float x) { return std::sin(x); }},   {"fcos", fcos, [](float x) { return std::cos(x); }},
        {"ftan", ftan, [](float x) { return std::tan(x); }},   {"fasin", fasin, [](float x) { return std::asin(x); }},
        {"fatan", fatan, [](float x) { return std::atan(x); }}, {"fexp", fexp, [](float x) { return std::exp(x); }},
    };
    // Where the C function gives NaN, as for the sine of an infinity, a NaN with any payload or
    // sign passes.
    for (const Pair& pair : pairs) {
        for (float x : specials) {
            EXPECT_TRUE(isSameFloat(pair.ours(x), pair.c(x)))
                << pair.name << "(" << x << ") = " << pair.ours(x) << ", C gives " << pair.c(x);
        }
    }
    // The ends of the arcsine's domain, then arguments outside it, where the result is NaN.
    for (float x : {1.0f, -1.0f, 1.5f, -2.0f, 1e30f})
        EXPECT_TRUE(isSameFloat(fasin(x), std::asin(x))) << "fasin(" << x << ")";
    // Results beyond the range of a float: e^-200 and e^-120 lie below even the smallest subnormal
    // and become 0, while e^100 and e^1e10 overflow to infinity.
    for (float x : {-200.0f, -120.0f, 100.0f, 1e10f})
        EXPECT_TRUE(isSameFloat(fexp(x), std::exp(x))) << "fexp(" << x << ")";
    // The expected value is pi/2 computed in double and then rounded to float, so it does not
    // depend on the float version of the C function.
    EXPECT_TRUE(isSameFloat(fatan(inf), static_cast<float>(std::atan(static_cast<double>(inf)))));

    // atan2 and pow: every pair with an argument among the special ones, and
    // pow's rules for 1, -1, zero exponents and negative bases.
    const float others[] = {0.0f, -0.0f, inf, -inf, nan, 1.0f, -1.0f, 0.5f, -0.5f, 2.0f, -2.0f, 3.0f, -3.0f, 2.5f};
    // Both loops run over the same list, so every pair is tried in both orders: (0, -1) and (-1,
    // 0) are different cases for both functions.
    for (float a : others) {
        for (float b : others) {
            // The comparisons with 0.0f are true for -0.0f as well.
            const bool special = std::isinf(a) || std::isinf(b) || std::isnan(a) || std::isnan(b) || a == 0.0f ||
                                 b == 0.0f;
            // Pairs of two ordinary numbers are passed over, since the C function's last bit need
            // not be correctly rounded there and this check allows no difference.
            if (special) {
                EXPECT_TRUE(isSameFloat(fatan2(a, b), std::atan2(a, b))) << "fatan2(" << a << ", " << b << ")";
            }
            // Adds the bases 1 and -1, whose powers have exact rules (1 to the power NaN is 1),
            // and negative bases with a fractional exponent, such as (-2)^2.5, which give NaN.
            // (-2)^3 is not among them, because floor(3) equals 3.
            const bool powSpecial = special || std::fabs(a) == 1.0f || (a < 0.0f && std::floor(b) != b);
            if (powSpecial) {
                EXPECT_TRUE(isSameFloat(fpow(a, b), std::pow(a, b))) << "fpow(" << a << ", " << b << ")";
            }
        }
    }
}

// The running tally of one function over all its sweeps: results compared, results that were not
// the expected float, and the largest distance among those. Each function needs its own.
struct SweepResult {
    int64_t compared = 0;
    int64_t roundedOtherWay = 0;
    int64_t largestUlps = 0;
};

void compare(SweepResult& result, float got, long double reference)
{
    // The reference is rounded once, straight from long double to float. Passing through double on
    // the way could round twice and land on the wrong neighbour.
    const float expected = static_cast<float>(reference);
    result.compared += 1;
    if (isSameFloat(got, expected))
        return;
    result.roundedOtherWay += 1;
    // ulpsApart has a meaning only for finite floats. If just one side is infinite or NaN, the
    // largest int64_t is recorded instead, which no limit in the test lets pass.
    if (std::isfinite(got) && std::isfinite(expected))
        result.largestUlps = std::max(result.largestUlps, ulpsApart(got, expected));
    else
        result.largestUlps = std::numeric_limits<int64_t>::max();
}

// Every `stride`-th float from `first` to `last` (bit patterns of positive
// floats), and its negative.
template <typename Check>
void sweep(uint32_t first, uint32_t last, uint32_t stride, Check check)
{
    // Stepping through patterns rather than values spreads the samples evenly over the powers of
    // two: each holds 2^23 floats, so a stride of 211 takes about 39,757 from each. The odd
    // strides also vary the lowest significand bits. `last` itself is tried only if a step lands
    // on it.
    for (uint64_t bits = first; bits <= last; bits += stride) {
        check(floatOf(static_cast<uint32_t>(bits)));
        // Negation flips just the sign bit, so a sweep that starts at pattern 0 also tries -0.0f.
        check(-floatOf(static_cast<uint32_t>(bits)));
    }
}

void report(const char* name, const SweepResult& result)
{
    // Prints the tally and judges nothing; the expectations at the end of the sweep test do that.
    // The casts are there because %lld requires long long, which int64_t is not on every platform.
    std::printf("%-6s %9lld inputs, %lld not the correctly rounded float, at most %lld ulp off\n", name,
                static_cast<long long>(result.compared), static_cast<long long>(result.roundedOtherWay),
                static_cast<long long>(result.largestUlps));
}

// A generator of its own, so the pairs are the same everywhere.
uint32_t nextRandom(uint64_t& state)
{
    // A linear congruential step whose product wraps modulo 2^64, which is well defined for
    // unsigned integers. The caller's state advances with each call, so adding, dropping or
    // reordering a draw changes all later pairs.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The upper half is returned because the low bits of such a generator repeat after short
    // periods.
    return static_cast<uint32_t>(state >> 32);
}

// A power of two 2^e has the pattern (e + 127) << 23: for -40 that is 87 << 23 = 0x2b800000, for
// 24 it is 151 << 23 = 0x4b800000. One above BITS_OF_LARGEST is the pattern of infinity.
constexpr uint32_t BITS_OF_2_TO_MINUS_40 = 0x2b800000u;
constexpr uint32_t BITS_OF_2_TO_24 = 0x4b800000u;
constexpr uint32_t BITS_OF_ONE = 0x3f800000u;
constexpr uint32_t BITS_OF_LARGEST = 0x7f7fffffu;

// The long double functions of glibc are good to a unit of their 64-bit
// significand, so rounding them to float gives the correctly rounded result;
// those of MinGW use the x87's own sine, whose reduction by a 66-bit pi is not.
TEST(FloatMath, SweepsMatchTheLongDoubleFunctions)
{
#ifdef _WIN32
    GTEST_SKIP() << "MinGW's long double functions are not accurate enough to be the reference";
#endif
    SweepResult sinResult, cosResult, tanResult, asinResult, atanResult, atan2Result, expResult, powResult;
    // One pass feeds three tallies. The cast to long double is exact and selects the long double
    // overload; without it the reference would be the float function.
    const auto trig = [&](float x) {
        compare(sinResult, fsin(x), std::sin(static_cast<long double>(x)));
        compare(cosResult, fcos(x), std::cos(static_cast<long double>(x)));
        compare(tanResult, ftan(x), std::tan(static_cast<long double>(x)));
    };
    // Angles of play (to 2^24) densely, then every float up to the largest.
    sweep(BITS_OF_2_TO_MINUS_40, BITS_OF_2_TO_24, 211, trig);
    // One pattern in 1009 is enough here, still about 865,000 of them, each with both signs.
    sweep(BITS_OF_2_TO_24, BITS_OF_LARGEST, 1009, trig);
    // Stops at 1 because the arcsine is NaN beyond it. The stride does not land on 1 itself; the
    // table of exact values covers 1 and -1.
    sweep(0, BITS_OF_ONE, 211, [&](float x) { compare(asinResult, fasin(x), std::asin(static_cast<long double>(x))); });
    sweep(0, BITS_OF_LARGEST, 509, [&](float x) { compare(atanResult, fatan(x), std::atan(static_cast<long double>(x))); });
    // exp over the arguments whose result is a normal float.
    sweep(0, 0x42ae0000u, 193, [&](float x) { compare(expResult, fexp(x), std::exp(static_cast<long double>(x))); });

    // A fixed start value, so a failure comes back with the same pairs on the next run.
    uint64_t state = 38;
    for (int i = 0; i < 2000000; ++i) {
        // The mask clears the lowest exponent bit, so the exponent field can never be all ones and
        // no infinity or NaN is drawn: 0x7fc00000, a NaN, becomes 0x7f400000, which is 1.5 *
        // 2^127. Subnormals and both signs remain possible.
        const float y = floatOf(nextRandom(state) & 0xff7fffffu);
        // Drawn in a statement of its own: as two arguments of one call, the order of the draws
        // would be left to the compiler.
        const float x = floatOf(nextRandom(state) & 0xff7fffffu);
        compare(atan2Result, fatan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
        // pow of bases around 1 (2^-16 to 2^16) and exponents up to 16 either
        // way, the results kept inside the normal floats.
        const float base = floatOf(0x37800000u + nextRandom(state) % (0x47800000u - 0x37800000u));
        // Reads the draw as a signed integer and divides by 2^27, which gives -16 to 16:
        // 0x40000000, or 2^30, becomes 8.
        const float exponent = static_cast<float>(static_cast<int32_t>(nextRandom(state)) / 134217728.0);
        // Kept in long double so that a power outside the float range, up to 2^256 here, is still
        // a finite number the next check can sort out.
        const long double power = std::pow(static_cast<long double>(base), static_cast<long double>(exponent));
        // Skipped pairs are not counted, so powResult.compared ends below the number of rounds.
        // All draws of the round are already made, so skipping does not shift the sequence.
        if (power < std::numeric_limits<float>::min() || power > std::numeric_limits<float>::max())
            continue;
        compare(powResult, fpow(base, exponent), power);
    }

    report("sin", sinResult);
    report("cos", cosResult);
    report("tan", tanResult);
    report("asin", asinResult);
    report("atan", atanResult);
    report("atan2", atan2Result);
    report("exp", expResult);
    report("pow", powResult);
    // The seven functions that must give the correctly rounded float for every input swept.
    // powResult is left out on purpose and has its own limits below.
    for (const SweepResult* r : {&sinResult, &cosResult, &tanResult, &asinResult, &atanResult, &atan2Result, &expResult})
        EXPECT_EQ(r->roundedOtherWay, 0);
    // pow's exponent is rounded in double before e^ is taken: a result may
    // be the neighbour of the correctly rounded one, rarely, and no further.
    EXPECT_LE(powResult.largestUlps, 1);
    // Fewer than one result in 100,000 may miss, written as a product to avoid the loss of an
    // integer division: with 1,500,000 pairs compared, 14 misses pass and 15 fail. It also fails
    // if nothing was compared.
    EXPECT_LT(powResult.roundedOtherWay * 100000, powResult.compared);
}

} // namespace
