// const_: builds the quadrature tables at start-up.
#include <algorithm>
#include <cmath>
#include <string>

#include "ffld/messages.hpp"
#include "narvel/quadrature/const_tables.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Absolute bound for two checks in const_expand_rule: a point's coordinate sum and a rule's weight
// sum. Both are compared with 1, so it is a relative bound as well.
constexpr double kCheckTolerance = 1.0e-13;

// Points of each triangle rule.
constexpr int kNptri[kMaxTriRules] = {1, 3, 4, 6, 7, 12, 13, 16, 19, 25, 27, 33, 37, 42, 48, 52, 61, 70, 73, 79};

// Rule used for an element of order p = 1..9.
constexpr int kIrultri[9] = {2, 4, 6, 8, 10, 12, 14, 17, 19};

// A check message goes to the terminal and to standard error.
void report_both(const std::string& line) {
    rt::term_write(line);
    rt::units().write_line(rt::kStdErr, line);
}

}  // namespace

// NPTRI(N) must be set before the call, because the point count is checked against it. Rows that
// are not written keep the zeros const_ put there.
void const_expand_rule(int N, std::span<const TriangleOrbit> orbits) {
    auto& t = cintr;
    int k = 0;
    auto add = [&](double x1, double x2, double x3, double w) {
        ++k;
        // k keeps counting past the table's end while the write is skipped, so the surplus shows
        // up in the count check instead of overrunning the arrays.
        if (k > kMaxTriPoints) return;  // the count check below reports it
        t.XIGAUSS(1, k, N) = x1;
        t.XIGAUSS(2, k, N) = x2;
        t.XIGAUSS(3, k, N) = x3;
        t.WAGAUSS(k, N) = w;
    };
    for (const TriangleOrbit& o : orbits) {
        const double c = o.c, b = o.b, a = o.a;
        add(c, b, a, o.w);
        // The first triple and these two are the cyclic shifts of (c, b, a). With b equal to a
        // they put the distinct coordinate c in each position once. The weight belongs to a point,
        // not to the orbit, so it is stored unchanged for all of them.
        if (o.size >= 3) {
            add(b, a, c, o.w);
            add(a, c, b, o.w);
        }
        // The three remaining permutations, needed when c, b and a all differ.
        if (o.size == 6) {
            add(a, b, c, o.w);
            add(c, a, b, o.w);
            add(b, c, a, o.w);
        }
    }

    const int npts = t.NPTRI(N);
    if (k != npts) {
        rt::term_write(rt::fmt::free("FOR THE ", N, " ORDER OF INTEGRATION"));
        rt::term_write(rt::fmt::free("GAUSS POINTS NUMBER = ", npts, " CALCULATED NUMBER = ", k, " !!!"));
        ffld::pause_();
    }

    // If too few points were generated, the missing rows still hold 0, so their coordinate sum
    // fails the check as well.
    const int nchk = std::min(npts, kMaxTriPoints);
    double wsum = 0.0;
    for (int i = 1; i <= nchk; ++i) {
        const double s = t.XIGAUSS(1, i, N) + t.XIGAUSS(2, i, N) + t.XIGAUSS(3, i, N);
        if (std::abs(s - 1.0) > kCheckTolerance) {
            report_both(rt::fmt::free("FOR THE ", N, " ORDER OF INTEGRATION"));
            report_both(rt::fmt::free(" IN ", i, " POINT SUM OF COORDINATES = ", s, " !!!"));
            ffld::pause_();
        }
        wsum += t.WAGAUSS(i, N);
    }
    if (std::abs(wsum - 1.0) > kCheckTolerance) {
        report_both(rt::fmt::free("FOR THE ", N, " ORDER OF INTEGRATION"));
        report_both(rt::fmt::free("SUM OF WEIGHTS = ", wsum, " !!!"));
        ffld::pause_();
    }
}

void const_() {
    cint = Cint{};
    cintr = Cintr{};

    // const_expand_rule reads NPTRI, so the counts go in before the first rule is expanded.
    for (int n = 1; n <= kMaxTriRules; ++n) cintr.NPTRI(n) = kNptri[n - 1];

    // Triangle rules 1..19; rule 20 is not expanded and keeps its points 0.
    std::size_t first = 0;
    // The orbits of all rules lie end to end in one array; first is the running start of rule n.
    for (int n = 1; n < kMaxTriRules; ++n) {
        const auto norb = static_cast<std::size_t>(const_tables::kOrbitCount[static_cast<std::size_t>(n - 1)]);
        const_expand_rule(n, std::span<const TriangleOrbit>(const_tables::kOrbits).subspan(first, norb));
        first += norb;
    }

    for (int p = 1; p <= 9; ++p) cintr.IRULTRI(p) = kIrultri[p - 1];

    // Gauss-Legendre rules, mapped from [-1, 1] to [0, 1].
    std::size_t pos = 0;
    // The rules are packed one after another, so rule n starts at n(n-1)/2: rule 3 takes entries 3
    // to 5, and rule 10 ends at entry 54.
    for (int n = 1; n <= 10; ++n) {
        for (int i = 1; i <= n; ++i, ++pos) {
            // Abscissa -1 becomes 0 and 0 becomes 0.5. The weights are halved because the interval
            // is half as long, which brings their sum from 2 to 1.
            cint.XIGAUS(i, n) = (const_tables::kGaussX[pos] + 1.0) * 0.5;
            cint.WAGAUS(i, n) = const_tables::kGaussW[pos] * 0.5;
        }
    }

    // The constraint tables are built from the quadrature tables.
    const auto& cs = constraint_services();
    cs.setcnstr();
    cs.setcnstrt();
    cs.setcnstrq();

    rt::term_write(rt::fmt::free("INTEGRATION CONSTANTS HAVE BEEN INITIATED !"));
}

}  // namespace narvel
