// The vertex constraint mappings: the coefficient set chosen by corner and hanging vertex, the
// values of one constrained side, the two corner rules, the transpose relation of the forward
// and the transposed maps, and four-value vectors whose record lists positions beyond them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/estimators/errest/errest.hpp"

namespace {

// RRR(j, i, h) = 100 h + 10 j + i: every entry tells where it came from.
void cmap_table() {
    bostra::crrr = {};
    for (int h = 1; h <= 2; ++h)
        for (int j = 1; j <= 10; ++j)
            for (int i = 1; i <= 10; ++i) bostra::crrr.RRR(j, i, h) = 100 * h + 10 * j + i;
}

// The constraint record as the routines take it.
struct Record {
    int KCONS = 0;
    std::array<int, 2> LCORN{};
    int LHANG1 = 0, LHANG2 = 0;
    std::vector<int> LDOFFR, LDOFS1, LDOFS2;

    rt::fvec<const int> v(const std::vector<int>& a) const { return rt::fvec<const int>(a.data(), static_cast<long>(a.size())); }
    int n(const std::vector<int>& a) const { return static_cast<int>(a.size()); }

    std::vector<double> forward(const std::vector<double>& U, int NDOF) const {
        std::vector<double> UC(static_cast<std::size_t>(NDOF), -99);
        bostra::solelm0(rt::fvec<const double>(U.data(), NDOF), NDOF, KCONS,
                        rt::fvec<const int>(LCORN.data(), 2), LHANG1, LHANG2, v(LDOFFR), n(LDOFFR), v(LDOFS1), n(LDOFS1),
                        v(LDOFS2), n(LDOFS2), rt::fvec<double>(UC.data(), NDOF));
        return UC;
    }
    // elmcon0 (TWO false) or elmcon20.
    std::vector<double> transposed(const std::vector<double>& F, int NDOF, bool TWO) const {
        std::vector<double> FC(static_cast<std::size_t>(NDOF), -99);
        auto* f = TWO ? &bostra::elmcon20 : &bostra::elmcon0;
        f(NDOF, rt::fvec<const double>(F.data(), NDOF), rt::fvec<double>(FC.data(), NDOF), KCONS,
          rt::fvec<const int>(LCORN.data(), 2), LHANG1, LHANG2, v(LDOFFR), n(LDOFFR), v(LDOFS1), n(LDOFS1), v(LDOFS2),
          n(LDOFS2));
        return FC;
    }
};

TEST(ConstraintMaps, NoConstrainedSideCopiesTheValues) {
    cmap_table();
    Record r;
    r.LDOFFR = {1, 2, 3, 4};
    const std::vector<double> U = {1.5, -2, 3.25, 7};
    EXPECT_EQ(r.forward(U, 4), U);
    EXPECT_EQ(r.transposed(U, 4, false), U);
    EXPECT_EQ(r.transposed(U, 4, true), U);
}

// One constrained side without mid-side freedoms: the hanging vertex takes half its corner's
// value and its own through RRR(1, 1, set), where the set is the table's, for all eight pairs.
TEST(ConstraintMaps, OneSideUsesTheCoefficientSetOfItsCornerAndHangingVertex) {
    cmap_table();
    struct Case {
        int corner, hang, set;
    };
    const Case cases[] = {{1, 2, 1}, {1, 4, 1}, {2, 1, 2}, {2, 3, 1}, {3, 2, 2}, {3, 4, 2}, {4, 1, 2}, {4, 3, 1}};
    const std::vector<double> U = {1.0, 2.0, 3.0, 5.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner << " hanging " << c.hang);
        Record r;
        r.KCONS = 1;
        r.LCORN = {c.corner, 0};
        r.LHANG1 = c.hang;
        r.LDOFS1 = {c.hang};
        for (int p = 1; p <= 4; ++p)
            if (p != c.corner && p != c.hang) r.LDOFFR.push_back(p);
        const double R11 = 100 * c.set + 11;
        const auto u = [&U](int p) { return U[static_cast<std::size_t>(p - 1)]; };

        std::vector<double> want = U;  // free positions and the corner keep their values
        want[static_cast<std::size_t>(c.hang - 1)] = 0.5 * u(c.corner) + R11 * u(c.hang);
        EXPECT_EQ(r.forward(U, 4), want);

        want = U;
        want[static_cast<std::size_t>(c.corner - 1)] = u(c.corner) + 0.5 * u(c.hang);
        want[static_cast<std::size_t>(c.hang - 1)] = R11 * u(c.hang);
        EXPECT_EQ(r.transposed(U, 4, false), want);
    }
}

// Two constrained sides: with one corner (KCONS 2) the transposed map gives both halves to
// LCORN(1), while the forward map takes the second side's corner from LCORN(2); with two
// corners (KCONS 3) each side's half goes to its own corner.
TEST(ConstraintMaps, TwoConstrainedSidesAndTheirCorners) {
    cmap_table();
    const std::vector<double> U = {1.0, 2.0, 3.0, 5.0};
    // Corner 1 with hanging vertices 2 (set 1) and 4 (set 1); position 3 free.
    Record r;
    r.KCONS = 2;
    r.LCORN = {1, 3};
    r.LHANG1 = 2, r.LHANG2 = 4;
    r.LDOFFR = {3};
    r.LDOFS1 = {2};
    r.LDOFS2 = {4};
    EXPECT_EQ(r.transposed(U, 4, false), (std::vector<double>{1 + 0.5 * 2 + 0.5 * 5, 111 * 2, 3, 111 * 5}));
    // The second side hangs from LCORN(2) = 3 in the forward map: set IT0(3, 4) = 2.
    EXPECT_EQ(r.forward(U, 4), (std::vector<double>{1, 0.5 * 1 + 111 * 2, 3, 0.5 * 3 + 211 * 5}));

    // Corners 1 (hanging 2, set 1) and 3 (hanging 4, set 2).
    r.KCONS = 3;
    r.LDOFFR = {};
    EXPECT_EQ(r.transposed(U, 4, true), (std::vector<double>{1 + 0.5 * 2, 111 * 2, 3 + 0.5 * 5, 211 * 5}));
}

// With the mid-side freedoms inside the vector, the transposed maps are the transposes of the
// forward map wherever one corner serves each side (KCONS 1 with elmcon0, KCONS 3 with
// elmcon20): F . solelm0(U) = elmcon(F) . U for a lower-triangular table.
TEST(ConstraintMaps, TheTransposedMapsAreTheTransposeOfTheForwardMap) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-1, 1);
    bostra::crrr = {};
    for (int h = 1; h <= 2; ++h)
        for (int j = 1; j <= 10; ++j)
            for (int i = 1; i <= j; ++i) bostra::crrr.RRR(j, i, h) = u(rng);
    struct Case {
        const char* name;
        Record r;
        bool two;
    };
    Record one;
    one.KCONS = 1;
    one.LCORN = {3, 0};
    one.LHANG1 = 4;
    one.LDOFFR = {1, 2, 5, 6, 7};
    one.LDOFS1 = {4, 8, 9};
    Record both;
    both.KCONS = 3;
    both.LCORN = {2, 4};
    both.LHANG1 = 1, both.LHANG2 = 3;
    both.LDOFFR = {6, 8, 9};
    both.LDOFS1 = {1, 5};
    both.LDOFS2 = {3, 7};
    const Case cases[] = {{"one side", one, false}, {"two corners", both, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < 3; ++trial) {
            std::vector<double> U(9), F(9);
            for (auto& x : U) x = u(rng);
            for (auto& x : F) x = u(rng);
            const auto UC = c.r.forward(U, 9), FC = c.r.transposed(F, 9, c.two);
            double a = 0, b = 0;
            for (std::size_t i = 0; i < 9; ++i) a += F[i] * UC[i], b += FC[i] * U[i];
            EXPECT_NEAR(a, b, 1e-13);
        }
    }
}

// The estimator's four vertex values with a record whose free and tied positions go beyond
// them: the vertex positions follow the rule, and nothing past the four values is read (NaN
// there would show) or written.
TEST(ConstraintMaps, PositionsBeyondTheFourValuesAreNeitherReadNorWritten) {
    cmap_table();
    Record r;
    r.KCONS = 1;
    r.LCORN = {2, 0};
    r.LHANG1 = 3;
    r.LDOFFR = {1, 4, 5, 6, 9};
    r.LDOFS1 = {3, 7, 8};
    const double nan = std::nan("");
    std::vector<double> U = {1, 2, 3, 4, nan, nan, nan, nan, nan};
    std::vector<double> out(9, -7.0);
    bostra::solelm0(rt::fvec<const double>(U.data(), 4), 4, r.KCONS, rt::fvec<const int>(r.LCORN.data(), 2), r.LHANG1,
                    0, r.v(r.LDOFFR), 5, r.v(r.LDOFS1), 3, r.v(r.LDOFS2), 0, rt::fvec<double>(out.data(), 4));
    EXPECT_EQ(out, (std::vector<double>{1, 2, 0.5 * 2 + 111 * 3, 4, -7, -7, -7, -7, -7}));
    for (const bool two : {false, true}) {
        std::fill(out.begin(), out.end(), -7.0);
        auto* f = two ? &bostra::elmcon20 : &bostra::elmcon0;
        f(4, rt::fvec<const double>(U.data(), 4), rt::fvec<double>(out.data(), 4), r.KCONS,
          rt::fvec<const int>(r.LCORN.data(), 2), r.LHANG1, 0, r.v(r.LDOFFR), 5, r.v(r.LDOFS1), 3, r.v(r.LDOFS2), 0);
        if (two) continue;  // elmcon20 serves KCONS 3; KCONS 1 is elmcon0's
        EXPECT_EQ(out, (std::vector<double>{1, 2 + 0.5 * 3, 111 * 3, 4, -7, -7, -7, -7, -7}));
    }
}

}  // namespace
