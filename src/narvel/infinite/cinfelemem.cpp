// cinfelemem and shapeintg: the element matrix of an infinite element from angular tables
// (an exact Gauss rule over the side) and the closed-form radial integrals.
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/infinite/local_dofs.hpp"
#include "narvel/infinite/radial.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

// Builds the matrix of an infinite element as products of angular integrals over its side and
// radial integrals in closed form. cinfelemem reads the element's order and angular width, then
// either restores the saved matrix or has compute make a new one from the angular tables and the
// dof table. The saved copy in cinfmat is taken before orientation, so each call applies its own
// sign changes and swap to the working copy ZALOC. The result is copied out last, after the
// caller's array sizes are checked.
constexpr int kMaxShapeOrder = 8;

// The angular tables of side order IORDER (f + 2 functions) by the (f + 2)-point Gauss rule.
void angular_tables(int IORDER, AngularTable& FUNFUN, AngularTable& FUNDER, AngularTable& DERDER) {
    // The quadrature loop adds into the tables, so old contents would stay in the sums.
    FUNFUN.fill(0.0);
    FUNDER.fill(0.0);
    DERDER.fill(0.0);
    // For f = 2 there are 4 cubic functions and 4 points; the rule is exact to degree 7, and
    // products of two cubics reach 6. The largest order, 8, fills all 10 places of phi and dphi.
    const int nf = IORDER + 2;
    rt::Arr1<double, 10> phi, dphi;
    for (int l = 1; l <= nf; ++l) {
        const double x = cint.XIGAUS(l, nf), w = cint.WAGAUS(l, nf);
        shapeoned(x, IORDER + 1, phi.view(), dphi.view());
        for (int a = 1; a <= nf; ++a)
            for (int b = 1; b <= nf; ++b) {
                FUNFUN(b, a) += w * phi(a) * phi(b);
                // The derivative belongs to the second index. FUNDER is not symmetric, so compute
                // swaps the indices to move the derivative to the other function.
                FUNDER(b, a) += w * phi(b) * dphi(a);
                DERDER(b, a) += w * dphi(b) * dphi(a);
            }
    }
}

void too_big_order(int IORDER) {
    rt::fail_run(rt::fmt::free(">>SHAPEINTG: too big order of approx. << ", IORDER));
}

// Shows the leading 5 by 5 corner whatever the order is.
void print_table(const char* heading, const AngularTable& T) {
    rt::term_write(rt::fmt::free(heading));
    for (int i = 1; i <= 5; ++i) {
        rt::fmt::Free line;
        for (int j = 1; j <= 5; ++j) line << T(i, j);
        rt::term_write(line.str());
    }
}

// The local dof table; returns the count.
int fill_order(int f, int N, rt::Arr2<int, 3, kMaxInfiniteDofs>& D) {
    return infdofs::for_each(f, N, [&](int c, int kind, int n, int j) {
        // A dof beyond the table's last column is not stored.
        if (c > kMaxInfiniteDofs) return;
        D(1, c) = kind;
        D(2, c) = n;
        D(3, c) = j;
    });
}

// The matrix of the element before its orientation, into ZALOC (nrdof x nrdof).
void compute(int NEL, int infel, int f, int N, double DTHETA, int nrdof, const gutil::Trace& trace) {
    Cinfmat& s = cinfmat;
    const Rinfelm& R = rinfelm;
    const double A = R.ARAD, XMIU = R.XMIU, EPS = R.EPSILON, OMEGA = comega.OMEGA;
    const double O = DTHETA * OMEGA * OMEGA * EPS;
    const zc zd(0.0, OMEGA * std::sqrt(XMIU * EPS) * A);
    // The key of the saved matrix is set before the work is done. The failures below end the run,
    // so no half-built matrix is picked up by a later call.
    s.IORDLAST = f;
    s.DTHLAST = DTHETA;
    ++s.NCOMPUTED;
    if (nrdof > kMaxInfiniteDofs)
        rt::fail_run(rt::fmt::free(">>infelemEM<< small declaration ", kMaxInfiniteDofs, nrdof));
    trace.value("Nel", NEL).value("infel", infel).value("iorder", f).value("nrdof", nrdof);
    trace.value("dtheta", DTHETA).value("zd", zd).value("oetconst", O);
    // Must precede angular_tables, whose local arrays hold 10 functions.
    if (f > kMaxShapeOrder) too_big_order(f);

    // Angular tables.
    angular_tables(f, s.FUNFUN, s.FUNDER, s.DERDER);
    if (trace) {
        print_table("CINFELEM : funfun", s.FUNFUN);
        print_table("CINFELEM : funder", s.FUNDER);
        print_table("CINFELEM : derder", s.DERDER);
    }

    // The dof table.
    const int idcount = fill_order(f, N, s.IDEFORDER);
    // Checks the closed formula for nrdof against the dofs actually enumerated; the loops below
    // rely on both agreeing.
    if (idcount != nrdof) rt::fail_run(rt::fmt::free(">>idcount.NE.nrdof ", idcount, "/= ", nrdof));
    if (trace) {
        rt::term_write(" CNFELEM");
        trace.matrix("IDEFORDER", s.IDEFORDER.view(), 1, 3, 1, nrdof);
    }

    // The entries: row dof a (solution family), column dof b (weighting family); the radial
    // integrals take M from the column, N from the row.
    const bool standard = infelm.IRADKIND == 2;
    auto& Z = s.ZALOC;
    const auto& FF = s.FUNFUN;
    const auto& FD = s.FUNDER;
    const auto& DD = s.DERDER;
    for (int b = 1; b <= nrdof; ++b) {
        const int Kb = s.IDEFORDER(1, b), m = s.IDEFORDER(2, b), jb = s.IDEFORDER(3, b);
        for (int a = 1; a <= nrdof; ++a) {
            const int Ka = s.IDEFORDER(1, a), n = s.IDEFORDER(2, a), ja = s.IDEFORDER(3, a);
            zc v = 0.0, I1, I2;
            auto I = [&](int num) { return rdintg2d(num, m, n, A, zd, kSolutionDecay, kWeightingDecay); };
            // The tens digit is the column's kind and the units digit the row's, so 21 pairs a
            // column of kind 2 with a row of kind 1. The pair 33 has no case and leaves v at 0.
            switch (Kb * 10 + Ka) {
                case 11:
                    if (standard) {
                        I1 = I(1);
                        I2 = I(2);
                    } else {
                        rdintg21em(m, n, R, zd, I1);
                        rdintg22em(m, n, R, zd, I2);
                    }
                    v = DD(jb, ja) * I1 / (XMIU * DTHETA) - O * FF(jb, ja) * I2;
                    break;
                case 12:
                    // With ja first, the derivative falls on the column's function jb; in case 21
                    // the order is reversed and it falls on the row's.
                    v = -FD(ja, jb) * I(3) / XMIU;
                    break;
                case 13:
                    v = -EPS * DTHETA * FF(jb, ja) * I(4);
                    break;
                case 21:
                    if (standard)
                        I1 = I(5);
                    else
                        rdintg25em(m, n, R, zd, I1);
                    v = -FD(jb, ja) * I1 / XMIU;
                    break;
                case 22:
                    v = FF(jb, ja) * (DTHETA * I(6) / XMIU - O * I(7));
                    break;
                case 23:
                    v = -EPS * FD(jb, ja) * I(8);
                    break;
                case 31:
                    if (standard)
                        I1 = I(9);
                    else
                        rdintg29em(m, n, R, zd, I1);
                    v = -EPS * DTHETA * FF(jb, ja) * I1;
                    break;
                case 32:
                    v = -EPS * FD(ja, jb) * I(10);
                    break;
                default:
                    break;
            }
            Z(a, b) = v;
        }
    }

    // The E_theta functions of the mid-side node carry the factor 1/(A DTHETA).
    const double scale = A * DTHETA;
    // Columns are scaled here and rows next, so an entry with both indices in 1..f+1 is divided
    // twice. With f = 2, Z(1, 1) is divided by scale squared, Z(1, 5) by scale once, and Z(5, 5)
    // not at all.
    for (int b = 1; b <= f + 1; ++b)
        for (int a = 1; a <= nrdof; ++a) Z(a, b) /= scale;
    for (int b = 1; b <= nrdof; ++b)
        for (int a = 1; a <= f + 1; ++a) Z(a, b) /= scale;

    // Saved after scaling but before orientation, so the copy serves elements whose sides run
    // either way.
    for (int b = 1; b <= nrdof; ++b)
        for (int a = 1; a <= nrdof; ++a) s.ZZZLC(a, b) = Z(a, b);
}

}  // namespace

// Gives callers the angular tables alone, without touching the saved matrix. An order above 8 ends
// the run before any table is written.
void shapeintg(int IORDER, AngularTable& FUNFUN, AngularTable& FUNDER, AngularTable& DERDER) {
    if (IORDER > kMaxShapeOrder) too_big_order(IORDER);
    angular_tables(IORDER, FUNFUN, FUNDER, DERDER);
}

void cinfelemem(int NEL, rt::fvec<zc> ZALHS, rt::fvec<zc> ZARHS) {
    const gutil::Trace trace(gutil::routine<"cinfelemem">, "CINFELEM");
    // Makes compute take its radial integrals from rdintg2d; this must be set before compute reads
    // it.
    infelm.IRADKIND = 2;
    const int infel = infelnum(NEL);
    const int f = infelm.INFINF(1, infel);
    const double DTHETA = rinfelm.RINFINF(1, infel);
    const int N = infelm.NINF;
    // With f = 2 and N = 3 this is 11 * 4 = 44 dofs.
    const int nrdof = (3 * f + 5) * (N + 1);
    Cinfmat& s = cinfmat;

    if (f == s.IORDLAST && DTHETA == s.DTHLAST) {
        // compute makes this check itself, so the reuse path has to repeat it before copying.
        if (nrdof > kMaxInfiniteDofs)
            rt::fail_run(rt::fmt::free(">>infelemEM<< small declaration ", kMaxInfiniteDofs, nrdof));
        for (int b = 1; b <= nrdof; ++b)
            for (int a = 1; a <= nrdof; ++a) s.ZALOC(a, b) = s.ZZZLC(a, b);
    } else {
        compute(NEL, infel, f, N, DTHETA, nrdof, trace);
    }
    cnrdofs0.NRDOFS = nrdof;

    // Orientation: the shared dofs on the circle are held for the side run from the lower
    // vertex node to the higher.
    auto& Z = s.ZALOC;
    if (infelm.INFINF(2, infel) > infelm.INFINF(3, infel)) {
        // The dofs of the third kind are addressed past this offset: with f = 2 and N = 3 it is 7
        // * 4 = 28, and j = 4 negates dof 32.
        const int nrdofE = (2 * f + 3) * (N + 1);
        auto negate = [&](int i) {
            // Negates row i and column i together. At k = i the diagonal entry changes sign twice
            // and so keeps its value.
            for (int k = 1; k <= nrdof; ++k) {
                Z(i, k) = -Z(i, k);
                Z(k, i) = -Z(k, i);
            }
        };
        negate(1);
        negate(2);
        for (int i = 3; i <= f + 1; i += 2) negate(i);
        for (int j = 4; j <= f + 2; j += 2) negate(nrdofE + j);
        // Columns and then rows are exchanged, so dofs 1 and 2 trade places in both roles; doing
        // one alone would mismatch rows and columns.
        for (int k = 1; k <= nrdof; ++k) std::swap(Z(k, 1), Z(k, 2));
        for (int k = 1; k <= nrdof; ++k) std::swap(Z(1, k), Z(2, k));
    }

    // A negative size skips the check for that array. Otherwise the matrix needs nrdof squared
    // entries and the right side nrdof.
    if ((ZALHS.size() >= 0 && ZALHS.size() < static_cast<long>(nrdof) * nrdof) ||
        (ZARHS.size() >= 0 && ZARHS.size() < nrdof))
        rt::fail_run(rt::fmt::free("CINFELEMEM: INFINITE ELEMENT", NEL, " HAS", nrdof,
                                   " DOFS, MORE THAN THE CALLER'S ARRAYS HOLD"));
    // The caller's array is filled as a packed nrdof by nrdof matrix, so its layout changes with
    // the element's dof count.
    const rt::fmat<zc> out(ZALHS.data(), nrdof, nrdof);
    for (int b = 1; b <= nrdof; ++b) {
        for (int a = 1; a <= nrdof; ++a) out(a, b) = Z(a, b);
        // The element adds no load of its own.
        ZARHS(b) = 0.0;
    }
}

}  // namespace narvel
