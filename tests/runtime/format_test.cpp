// The E layout written into a buffer, and the correctly rounded significant digits beneath
// it, against the reference of printf's "%.*e" with a string per piece (what the runtime
// wrote before): every byte the same, on values where digits are hard to get right and on a
// million random ones.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "runtime/format.hpp"
#include "support/e_format_reference.hpp"

namespace format_test {

const double kInf = std::numeric_limits<double>::infinity();

// Zeros, the ends of the subnormal and normal ranges, two- and three-digit exponents, values
// that carry into a new leading digit, whole numbers at the edge of 14, 15 and 16 digits, and
// exact halves of 14 and 15 digits (2^-21 = 4.76837158203125e-7, 123456789012345 and
// 123456789012355, 3 x 2^-21 = 1.430511474609375e-6) that must go to the even neighbour.
const double kHardValues[] = {0.0,
                              -0.0,
                              4.9406564584124654e-324,
                              -4.9406564584124654e-324,
                              2.2250738585072009e-308,
                              DBL_MIN,
                              DBL_MAX,
                              -DBL_MAX,
                              1e-100,
                              -1e-100,
                              1e99,
                              9.999999999999999e99,
                              1e100,
                              -2.5e250,
                              1e-300,
                              9.99999999999995e5,
                              9.99999999999994e5,
                              -9.999999999999996e5,
                              99999999999999.5,
                              999999999999995.0,
                              9999999999999999.0,
                              16777216.0,
                              1e14,
                              1e15,
                              1e16,
                              1e-14,
                              9.99999999999999e-15,
                              0.1,
                              0.5,
                              1.0 / 3.0,
                              -2.0 / 3.0,
                              std::ldexp(1.0, -21),
                              3 * std::ldexp(1.0, -21),
                              123456789012345.0,
                              123456789012355.0,
                              2.5,
                              -3.5,
                              32000.0,
                              8000.0,
                              1e22,
                              1e23,
                              std::nan(""),
                              kInf,
                              -kInf};

struct Layout {
    int w, d, k, e;
};
// The layouts the programs print, and the corners of the edit descriptor: a dropped leading
// zero, a negative scale factor, a three-digit exponent field, fields too narrow, a field
// longer than the formatter's short buffer, none at all.
const Layout kLayouts[] = {{22, 14, 0, 0}, {22, 14, 0, 3}, {12, 4, 0, 0}, {13, 5, 1, 0}, {12, 3, 1, 0},
                           {11, 3, 0, 0},  {15, 6, 0, 0},  {14, 7, 0, 0}, {25, 15, 0, 0}, {10, 4, 0, 0},
                           {9, 3, -2, 0},  {12, 5, 0, 3},  {8, 2, 3, 0},  {5, 3, 0, 0},   {7, 1, 0, 1},
                           {60, 50, 0, 0}, {40, 30, 1, 2}, {0, 3, 0, 0},  {-1, 3, 0, 0},  {12, 16, 0, 0}};

std::string e_into(double v, const Layout& f) {
    // The field and a guard after it, which E_into must leave alone.
    char buf[96];
    std::memset(buf, '#', sizeof buf);
    const int n = rt::fmt::E_into(buf, v, f.w, f.d, f.k, f.e);
    const int width = f.w > 0 ? f.w : 0;
    for (int i = width; i < static_cast<int>(sizeof buf); ++i)
        if (buf[i] != '#') return "written past the field";
    return n == width ? std::string(buf, static_cast<std::size_t>(n)) : "returned " + std::to_string(n);
}

TEST(FormatE, EveryLayoutOfHardValuesAsTheReferenceWritesIt) {
    for (double v : kHardValues)
        for (const Layout& f : kLayouts) {
            const std::string want = test::reference::E(v, f.w, f.d, f.k, f.e);
            EXPECT_EQ(e_into(v, f), want) << v << " E" << f.w << "." << f.d << " k " << f.k << " e " << f.e;
            EXPECT_EQ(rt::fmt::E(v, f.w, f.d, f.k, f.e), want) << v;
        }
}

// Exact halves go to the even neighbour, as printf's conversion does; the expected digits are
// those of the exact binary values.
TEST(FormatE, SignificantDigitsRoundExactHalvesToEven) {
    const struct {
        double v;
        int s;
        const char* digits;
        int x;
    } cases[] = {
        {std::ldexp(1.0, -21), 14, "47683715820312", -7},     // ...8203125: down to the even 2
        {3 * std::ldexp(1.0, -21), 15, "143051147460938", -6},  // ...609375: up to the even 8
        {123456789012345.0, 14, "12345678901234", 14},
        {123456789012355.0, 14, "12345678901236", 14},
        {2.5, 1, "2", 0},
        {3.5, 1, "4", 0},
        {0.5, 1, "5", -1},
        {99999999999999.5, 14, "10000000000000", 14},  // a half above ...999: up, one digit more
        {0.0, 3, "000", -1},
    };
    for (const auto& c : cases) {
        char digits[32] = {};
        const int x = rt::fmt::significant(c.v, c.s, digits);
        EXPECT_EQ(std::string(digits, static_cast<std::size_t>(c.s)), c.digits) << c.v;
        EXPECT_EQ(x, c.x) << c.v;
    }
}

// A million values: random bit patterns (every exponent), random mantissas of the usual
// magnitudes, and whole numbers of up to 17 digits; E22.14 of each (the text dumps' field), for
// one in twenty two other layouts, and for one in a hundred every digit count from 1 to 20 of
// significant().
TEST(FormatE, AMillionRandomValuesAsTheReferenceWritesThem) {
    std::mt19937_64 rng(20240611);
    long faults = 0;
    std::string first;
    auto check = [&](const std::string& got, const std::string& want, double v, const char* what) {
        if (got == want) return;
        if (faults++ == 0) first = std::string(what) + " of " + std::to_string(v) + ": " + got + " for " + want;
    };
    for (long i = 0; i < 1000000; ++i) {
        double v = 0;
        switch (i % 3) {
            case 0: v = std::bit_cast<double>(rng()); break;
            case 1: v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 110); break;
            default: v = static_cast<double>(static_cast<std::int64_t>(rng() >> (rng() % 57 + 7))) * (rng() & 1 ? 1 : -1);
        }
        check(e_into(v, {22, 14, 0, 0}), test::reference::E(v, 22, 14), v, "E22.14");
        if (i % 20 != 0) continue;
        check(e_into(v, {22, 14, 0, 3}), test::reference::E(v, 22, 14, 0, 3), v, "E22.14E3");
        check(e_into(v, {13, 5, 1, 0}), test::reference::E(v, 13, 5, 1), v, "1PE13.5");
        if (i % 100 != 0 || !std::isfinite(v)) continue;
        for (int s = 1; s <= 20; ++s) {
            std::string digits(static_cast<std::size_t>(s), '?'), want;
            int x = rt::fmt::significant(v, s, digits.data()), want_x = 0;
            test::reference::sig_digits(v, s, want, want_x);
            check(digits + " " + std::to_string(x), want + " " + std::to_string(want_x), v, "significant");
        }
    }
    EXPECT_EQ(faults, 0) << first;
}

}  // namespace format_test
