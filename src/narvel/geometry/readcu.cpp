// Reader of one curve of the geometry section, with the check of the centre of a circular
// curve against its endpoints.
#include <cmath>

#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

using geomio::V3;

// Distance over the NDIM coordinates.
double dist(const V3& a, const V3& b) {
    double s = 0.0;
    for (int i = 0; i < cgeom.NDIM && i < 3; ++i) {
        const double d = a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)];
        s += d * d;
    }
    return std::sqrt(s);
}

// TEXT, the point number NP (when given) and the NDIM coordinates of X.
std::string coords_line(std::string_view text, const int* np, const V3& x) {
    rt::fmt::Free f;
    f << text;
    if (np) f << *np;
    for (int i = 0; i < cgeom.NDIM && i < 3; ++i) f << x[static_cast<std::size_t>(i)];
    return f.str();
}

// The number of the curve whose integer data begin at IGEOM(IG0 + 1), 0 if none.
int curve_number(int ig0) {
    for (int c = 1; c <= cgeom.NRCURVE && c <= MAXNC; ++c)
        if (cgeom.CURVEPTR(1, c) == ig0 + 1) return c;
    return 0;
}

}  // namespace

void readcu(int label, int& ig, int& rg) {
    constexpr std::string_view kMaxig = "TOO SMALL MAXIG !!";
    const int ig0 = ig;
    geomio::store_int(label, ig, kMaxig);
    geomio::echo(geomio::line("CURVE LABEL = ", &label, 1));

    int ends[2] = {};
    geomio::read_ints(ends, 2, "the endpoints");
    geomio::echo(geomio::line("ENDPOINTS = ", ends, 2));
    geomio::store_int(ends[0], ig, kMaxig);
    geomio::store_int(ends[1], ig, kMaxig);

    const int nf = geomio::read_int("the number of figures meeting along the curve");
    geomio::echo(geomio::line("NUMBER OF FIGURES MEETING ALONG THE CURVE = ", &nf, 1));
    geomio::store_int(nf, ig, kMaxig);
    if (nf > 10) geomio::term(rt::fmt::free("ERROR IN READCU"));
    geomio::check_count("the number of figures meeting along the curve", "NF", nf, 0, 10);
    int nicks[10] = {};
    geomio::read_ints(nicks, nf, "the figure nicknames");
    geomio::echo(geomio::line("THE FIGURES NICKNAMES = ", nicks, nf));
    for (int k = 0; k < nf; ++k) geomio::store_int(nicks[k], ig, kMaxig);

    // Label 0 would be read like 50 but evaluated as a quarter circle whose centre was never
    // stored: it is refused like any other label without a meaning.
    if (label == 50) {
        int ns[4] = {};
        geomio::read_ints(ns, 4, "the four surface numbers");
        geomio::echo(geomio::line("THE SURFACES NUMBERS = ", ns, 4));
        for (int k = 0; k < 4; ++k) geomio::store_int(ns[k], ig, kMaxig);
        return;
    }
    if (label == 1) return;
    if (label != -1 && label != -2) {
        geomio::bad_label("READCU", label, "1 (A SEGMENT), -1 AND -2 (ARCS OF A CIRCLE) AND 50 (ON SURFACES)");
    }

    // Circular kinds: the centre, then its check against the endpoints.
    const int n = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
    double c[3] = {};
    geomio::read_reals(c, n, "the centre", true);
    for (int k = 0; k < n; ++k) geomio::store_real(c[k], rg);

    for (int e : ends) {
        if (e < 1 || e > cgeom.NRPOINT)
            geomio::inconsistent({rt::fmt::free("CURVE,POINT = ", curve_number(ig0), e), rt::fmt::free("NO SUCH POINT")});
    }
    V3 P1{}, P2{};
    pointr(ends[0], P1.data());
    pointr(ends[1], P2.data());
    const V3 C{c[0], c[1], c[2]};

    if (label == -1) {
        const double a = dist(C, P1);
        const double b = dist(C, P2);
        const double cc = dist(P1, P2) / geomio::kSqrt2;
        if (std::abs((b - a) / b) > 1e-12 || std::abs((cc - b) / cc) > 1e-12 || std::abs((cc - a) / cc) > 1e-12) {
            geomio::term(rt::fmt::free("ERROR IN READCU"));
            geomio::term(rt::fmt::free("BAD COORDINATES OF CURVE LABEL=-1 "));
            geomio::term(rt::fmt::free("ITS ENDPOINTS "));
            geomio::term(coords_line("", &ends[0], P1));
            geomio::term(coords_line("", &ends[1], P2));
            rt::fail_run(rt::fmt::free("A B C", cc, b, a));
        }
    } else {
        const double r1 = dist(C, P1);
        const double r2 = dist(C, P2);
        if (std::abs((r2 - r1) / r2) > 1e-12) {
            geomio::term(rt::fmt::free("ERROR IN READCU"));
            geomio::term(rt::fmt::free("BAD COORDINATES OF CURVE LABEL=-2"));
            geomio::term(rt::fmt::free("ITS ENDPOINTS ", ends[0], ends[1]));
            geomio::term(coords_line("", nullptr, P1));
            geomio::term(coords_line("", nullptr, P2));
            geomio::term(coords_line("CENTRE", nullptr, C));
            geomio::term(rt::fmt::free("BC", r2, r1));
        }
    }
}

}  // namespace narvel
