// Tests of the vector kernels: the stride rule, empty counts, special factors, ties and norms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "blas/blas1.hpp"

using namespace linalg;

namespace {

// Array index (0-based) of element i of a strided vector, written out from the stride rule:
// a positive stride walks forwards from the first entry, a negative one backwards from
// entry 1 + (N-1)|INC|, a zero stride stays on the first entry.
long pos(int i, int n, int inc) {
    // Elements are counted from 1 and array entries from 0, hence i - 1.
    if (inc > 0) return (i - 1) * inc;
    if (inc == 0) return 0;
    // Both -inc factors are positive here, so element 1 lands on the far end and element n on
    // entry 0. With n = 3 and inc = -2, last is 4 and elements 1, 2, 3 sit at 4, 2, 0.
    long last = static_cast<long>(n - 1) * -inc;
    return last - static_cast<long>(i - 1) * -inc;
}

// The values rise strictly with i, so an entry read from or written to the wrong place shows up.
// They are multiples of 1/4 and therefore exact in binary, which lets the copy, update and swap
// checks compare with plain equality.
std::vector<double> filled(int len, double base) {
    std::vector<double> v(len);
    for (int i = 0; i < len; ++i) v[i] = base + i * 1.25 - (i % 3) * 0.5;
    return v;
}

struct Strides {
    int n, incx, incy;
};
// The rows mix forward, backward and zero strides, and include a single element whose stride must
// not matter.
const Strides kStrides[] = {{5, 1, 1}, {4, 2, 3}, {3, 1, -1}, {4, -2, 1}, {3, -1, -2}, {4, 0, 1}, {1, -3, 2}, {6, 3, -1}};

// The last 2 adds entries no kernel may touch. For n = 4 and inc = -2 the elements use entries 0
// to 6 of 9, and comparing whole vectors also covers entries 7 and 8 and the gaps.
int span(int n, int inc) { return 1 + (n - 1) * std::abs(inc) + 2; }

}  // namespace

TEST(Blas1, StridedKernelsFollowTheStrideRule) {
    for (const auto& c : kStrides) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " incx=" << c.incx << " incy=" << c.incy);
        const auto x0 = filled(span(c.n, c.incx), 1.0);
        const auto y0 = filled(span(c.n, c.incy), -7.0);

        // scopy and saxpy: compare with a loop over the element positions.
        auto y = y0, want = y0;
        scopy(c.n, x0.data(), c.incx, y.data(), c.incy);
        for (int i = 1; i <= c.n; ++i) want[pos(i, c.n, c.incy)] = x0[pos(i, c.n, c.incx)];
        EXPECT_EQ(y, want);

        y = y0, want = y0;
        saxpy(c.n, 0.75, x0.data(), c.incx, y.data(), c.incy);
        for (int i = 1; i <= c.n; ++i) want[pos(i, c.n, c.incy)] += 0.75 * x0[pos(i, c.n, c.incx)];
        EXPECT_EQ(y, want);

        // sdot and sdot1.
        double d = 0;
        for (int i = 1; i <= c.n; ++i) d += x0[pos(i, c.n, c.incx)] * y0[pos(i, c.n, c.incy)];
        // The 1 + keeps the tolerance above zero when the products nearly cancel.
        EXPECT_NEAR(sdot(c.n, x0.data(), c.incx, y0.data(), c.incy), d, 1e-12 * (1 + std::fabs(d)));
        EXPECT_NEAR(sdot1(c.n, x0.data(), c.incx, y0.data(), c.incy), d, 1e-12 * (1 + std::fabs(d)));

        // sswap (a zero stride would exchange one entry repeatedly; skip it there).
        if (c.incx != 0 && c.incy != 0) {
            auto x = x0;
            y = y0;
            auto wx = x0, wy = y0;
            sswap(c.n, x.data(), c.incx, y.data(), c.incy);
            for (int i = 1; i <= c.n; ++i) std::swap(wx[pos(i, c.n, c.incx)], wy[pos(i, c.n, c.incy)]);
            EXPECT_EQ(x, wx);
            EXPECT_EQ(y, wy);
        }

        // snrm21 accepts any stride.
        double s = 0;
        // With stride 0 the first entry counts n times: for n = 4 it is 1.0, so s is 4 and the
        // norm 2.
        for (int i = 1; i <= c.n; ++i) s += x0[pos(i, c.n, c.incx)] * x0[pos(i, c.n, c.incx)];
        EXPECT_NEAR(snrm21(c.n, x0.data(), c.incx), std::sqrt(s), 1e-13 * std::sqrt(s));
    }
}

TEST(Blas1, NegativeStrideOfYPairsFirstWithLast) {
    std::vector<double> x{1, 2, 3}, y{10, 20, 30};
    // Element 1 of y is its last entry, so 1 meets 30, 2 meets 20 and 3 meets 10.
    EXPECT_EQ(sdot(3, x.data(), 1, y.data(), -1), 1 * 30 + 2 * 20 + 3 * 10);
    auto yc = y;
    scopy(3, x.data(), 1, yc.data(), -1);
    EXPECT_EQ(yc, (std::vector<double>{3, 2, 1}));
    auto ya = y;
    saxpy(3, 1.0, x.data(), 1, ya.data(), -1);
    EXPECT_EQ(ya, (std::vector<double>{13, 22, 31}));
    auto xs = x, ys = y;
    sswap(3, xs.data(), 1, ys.data(), -1);
    EXPECT_EQ(xs, (std::vector<double>{30, 20, 10}));
    EXPECT_EQ(ys, (std::vector<double>{3, 2, 1}));
}

TEST(Blas1, NothingHappensForEmptyCounts) {
    std::vector<double> x{1, 2}, y{3, 4};
    // A negative count has to behave like zero. The same x and y go through all the calls, so the
    // comparison after the loop catches a write by any of them.
    for (int n : {0, -2}) {
        sswap(n, x.data(), 1, y.data(), 1);
        scopy(n, x.data(), 1, y.data(), 1);
        saxpy(n, 2.0, x.data(), 1, y.data(), 1);
        sscal(n, 2.0, x.data(), 1);
        EXPECT_EQ(isamax(n, x.data(), 1), 0);
        EXPECT_EQ(sdot(n, x.data(), 1, y.data(), 1), 0.0);
        EXPECT_EQ(sdot1(n, x.data(), 1, y.data(), 1), 0.0);
        EXPECT_EQ(snrm2(n, x.data(), 1), 0.0);
        EXPECT_EQ(snrm21(n, x.data(), 1), 0.0);
    }
    EXPECT_EQ(x, (std::vector<double>{1, 2}));
    EXPECT_EQ(y, (std::vector<double>{3, 4}));
}

TEST(Blas1, SscalSpecialFactors) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double a;
        int inc;
        std::vector<double> in, want;
    };
    const Case cases[] = {
        {1.0, 1, {1, -2, 3}, {1, -2, 3}},             // A = 1: untouched
        {2.0, 0, {1, -2, 3}, {1, -2, 3}},             // zero stride: untouched
        {2.0, -1, {1, -2, 3}, {1, -2, 3}},            // negative stride: untouched
        {0.0, 1, {inf, nan, 3}, {0, 0, 0}},           // A = 0 stores exact zeros
        {-1.0, 2, {1, 9, -3}, {-1, 9, 3}},            // sign flip, every second entry
        {0.5, 1, {2, 4, -6}, {1, 2, -3}},
    };
    for (const auto& c : cases) {
        auto x = c.in;
        // n counts scaled entries, not array length: stride 2 over three values reaches entries 0
        // and 2 only.
        int n = c.inc > 1 ? 2 : 3;
        sscal(n, c.a, x.data(), c.inc);
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(x[i], c.want[i]) << "a=" << c.a << " i=" << i;
    }
}

TEST(Blas1, SaxpyWithZeroFactorNeverReadsX) {
    std::vector<double> x{std::numeric_limits<double>::quiet_NaN(), 1.0};
    std::vector<double> y{5, 6};
    // If x were read, 0 times NaN would turn y[0] into NaN, which equals nothing and fails the
    // comparison.
    saxpy(2, 0.0, x.data(), 1, y.data(), 1);
    EXPECT_EQ(y, (std::vector<double>{5, 6}));
}

TEST(Blas1, IsamaxKeepsTheFirstOfTies) {
    std::vector<double> x{3, -5, 5};
    // The result counts from 1, so 0 is free to mean that no element was chosen, as for the zero
    // and negative strides below.
    EXPECT_EQ(isamax(3, x.data(), 1), 2);
    EXPECT_EQ(isamax(3, x.data(), 0), 0);
    EXPECT_EQ(isamax(3, x.data(), -1), 0);
    std::vector<double> y{1, 0, -4, 0, 2, 0, -4};
    // The answer is the element's number along the stride; in the array that element is entry 2,
    // counted from 0.
    EXPECT_EQ(isamax(4, y.data(), 2), 2);  // entries 1, -4, 2, -4
}

TEST(Blas1, Norms) {
    std::vector<double> x{3, 4, -12, 0};
    EXPECT_EQ(snrm2(3, x.data(), 1), 13.0);
    EXPECT_EQ(snrm2(2, x.data(), 2), std::sqrt(9.0 + 144.0));
    // The two norms differ at stride 0: snrm2 gives 0, while snrm21 takes the first entry four
    // times, the root of 4 * 9.
    EXPECT_EQ(snrm2(3, x.data(), 0), 0.0);
    EXPECT_EQ(snrm21(4, x.data(), 0), 2 * 3.0);
    EXPECT_EQ(snrm21(3, x.data(), -1), snrm21(3, x.data(), 1));
    // No scaling against overflow.
    std::vector<double> big{1e200, 1e200};
    // Each square would be 1e400, beyond the range of a double, so the sum is infinite although
    // the true norm is not.
    EXPECT_TRUE(std::isinf(snrm2(2, big.data(), 1)));
}
