// infeldat and infring: the ring of infinite elements, built at start-up and rebuilt before
// every solve from the active flag-9 sides.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <span>
#include <utility>
#include <vector>

#include "gutil/trace.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/infinite_data/single_constants.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Limits that the solve puts on an infinite element: its element matrix holds at most 200
// local dofs, and a nickname counts at most 99 dofs of one group.
constexpr long kInfeldatMaxLocalDofs = 200;
constexpr long kMaxGroupDofs = 99;

// A width is refused when it exceeds pi by more than this, relative: the angles of two
// vertices at opposite ends of a diameter, one of them computed from the single-precision
// 2 pi, must give a width of pi.
constexpr double kWidthTol = 1.0e-6;
constexpr double kPi = 3.141592653589793;


// The boundary flags of NEL, one digit per side (unused sides 0).
std::array<int, 4> side_flags(int NEL) {
    const Element& e = data_structure2D.ELEMS(NEL);
    std::array<int, 4> d{};
    if (e.type == "trian") {
        decod3(e.bcond, d[0], d[1], d[2]);
    } else {
        decod4(e.bcond, d[0], d[1], d[2], d[3]);
    }
    return d;
}

// The angle of the vertex at (x, y) at distance d from the origin, in [0, 2 pi).
double angle(double x, double y, double d) {
    const double c = std::acos(std::clamp(x / d, -1.0, 1.0));
    return y >= 0 ? c : kTwoPi32 - c;
}

// The position of vertex node NOD, checked against the circle: its distance and angle.
std::pair<double, double> on_circle(int NOD, bool first_of_ring, bool set_radius, const char* dots) {
    const auto& coord = data_structure2D.NODES(NOD).coord;
    const double x = coord(1, 1), y = coord(2, 1);
    const double d = std::sqrt(x * x + y * y);
    if (first_of_ring && set_radius) rinfelm.ARAD = d;
    const std::string line = rt::fmt::free(std::string(">> INFELDAT << dd/=arad ") + dots + " ", d, rinfelm.ARAD, NOD);
    if (!(std::abs(d - rinfelm.ARAD) <= kRingTol32)) rt::fail_run(line);
    // A vertex at the centre has no angle, and a ring needs a circle.
    if (!(d > 0)) rt::fail_run({line, "THE CIRCLE OF THE INFINITE ELEMENTS MUST HAVE A RADIUS ABOVE 0"});
    return {d, angle(x, y, d)};
}

// Stores the infinite element of element NEL as ring position COUNT and returns its width.
double record(int NEL, int count, bool set_radius, double sumtheta, const gutil::Trace& trace) {
    auto& ds = data_structure2D;
    auto& I = infelm.INFINF;
    auto& R = rinfelm.RINFINF;
    const Element& e = ds.ELEMS(NEL);
    const int n = e.type == "trian" ? 3 : 4;
    const std::array<int, 4> digit = side_flags(NEL);
    I(5, count) = -NEL;
    int side = 0;
    for (int s = 1; s <= n; ++s)
        if (digit[static_cast<std::size_t>(s - 1)] == 9) side = s;
    if (side == 0) rt::fail_run(">> INFELDAT << infside = 0");
    I(6, count) = side;
    // The ring radiates with the factor e^(+ik(r - ARAD)), while the conductivity enters the
    // elements with the sign of the opposite time convention: a lossy element next to the ring
    // would meet the ring's outgoing wave as an incoming one.
    std::complex<double> ZMU, ZEPS, ZSIGMA;
    getmat(NEL, ZMU, ZEPS, ZSIGMA);
    if (ZSIGMA != 0.0)
        rt::fail_run({rt::fmt::free(">> INFELDAT << element", NEL, " next to the ring has conductivity", ZSIGMA.imag()),
                      "THE MEDIUM NEXT TO THE RING OF INFINITE ELEMENTS MUST BE LOSSLESS (CONDUCTIVITY 0)"});

    std::array<int, 5> NORDER{};
    findap(NEL, rt::fvec<int>(NORDER.data(), 5));
    I(1, count) = NORDER[static_cast<std::size_t>(side - 1)];
    I(2, count) = e.nodes(side);
    I(3, count) = e.nodes(side % n + 1);
    I(4, count) = e.nodes(n + side);
    for (int r = 2; r <= 3; ++r)
        if (I(r, count) < 1)
            rt::fail_run({rt::fmt::free(">> INFELDAT << element", NEL, " side", side, " has a constrained vertex"),
                          "A SIDE ON THE CIRCLE OF THE INFINITE ELEMENTS MUST END AT TWO VERTEX NODES"});

    const double fi1 = on_circle(I(2, count), count == 1, set_radius, ".").second;
    double fi2 = on_circle(I(3, count), false, set_radius, "..").second;
    if (fi1 > fi2) fi2 += kTwoPi32;
    const double dtheta = fi2 - fi1;
    // A side that runs clockwise has a width above pi.
    if (dtheta < 0 || dtheta > kPi * (1 + kWidthTol))
        rt::fail_run(rt::fmt::free(">>INFELDAT<< wrong dtheta", dtheta, count));
    R(1, count) = dtheta;
    R(2, count) = fi1;

    trace.value("infelnum", count).value("nel", NEL).value("infside", side).matrix("INFINF", I.view(), 1, 6, count, count);
    trace.value("fi1", fi1).value("fi2", fi2).value("sumtheta", sumtheta + dtheta);
    trace.matrix("RINFINF", R.view(), 1, 2, count, count).stop();
    return dtheta;
}

void swap_positions(int a, int b) {
    for (int r = 1; r <= 6; ++r) std::swap(infelm.INFINF(r, a), infelm.INFINF(r, b));
    for (int r = 1; r <= 2; ++r) std::swap(rinfelm.RINFINF(r, a), rinfelm.RINFINF(r, b));
}

// Finds, checks and orders the ring of the active flag-9 sides. SET_RADIUS: the radius is the
// distance of the first vertex found (start-up); otherwise the vertices are checked against the
// radius kept from start-up.
void build_ring(bool set_radius) {
    (void)gutil::Trace(gutil::routine<"infeldat">, "INFELDAT");  // registers the routine when the ring is first built
    const auto& ds = data_structure2D;
    auto& I = infelm.INFINF;

    // Every active element once and every infinite element once: the walk ends after the last
    // active element and its infinite element, if it has one.
    int count = 0;
    double sumtheta = 0;
    int NEL = 0, seen = 0;
    for (;;) {
        if (seen == ds.NRELES) {
            if (NEL < 1) break;
            const auto d = side_flags(NEL);
            if (std::find(d.begin(), d.end(), 9) == d.end()) break;
        }
        nelconinf(NEL, NEL);
        if (NEL > 0) {
            ++seen;
            continue;
        }
        ++count;
        if (count > kMaxInfiniteElements) rt::fail_run(rt::fmt::free(">> Too many infinite elements >= ", count));
        sumtheta += record(-NEL, count, set_radius, sumtheta, gutil::Trace(gutil::routine<"infeldat">, "INFELDAT"));
    }
    cinfrun.IFLAG = 0;

    if (std::abs(sumtheta - kTwoPi32) > kRingTol32 && sumtheta != 0)
        rt::fail_run(rt::fmt::free(">>INFELDAT<< 2*Pi /= sumtheta ", sumtheta));
    // Sides of zero width only: no ring can close on them.
    if (count > 0 && sumtheta == 0) rt::fail_run(rt::fmt::free(">>INFELDAT<< 2*Pi /= sumtheta ", sumtheta));
    infelm.NRINFELEM = count;

    // Chain the ring vertex to vertex; position 1 stays.
    for (int i = 1; i <= count - 1; ++i) {
        if (I(3, i) == I(2, i + 1)) continue;
        int found = 0;
        for (int j = i + 2; j <= count && found == 0; ++j)
            if (I(2, j) == I(3, i)) found = j;
        if (found == 0) rt::fail_run("INFELDAT: problem with order of inf. elements");
        swap_positions(i + 1, found);
    }
    if (count > 0 && I(3, count) != I(2, 1)) rt::fail_run("INFELDAT: wrong last and/or first inf. elements");
}

// The largest side order of the ring.
int largest_side_order() {
    int f = 0;
    for (int i = 1; i <= infelm.NRINFELEM; ++i) f = std::max(f, infelm.INFINF(1, i));
    return f;
}

// What is wrong with the answers (NINF, XMIU, EPSILON) for a ring whose largest side order is
// F, as message lines; empty when they can be used.
std::vector<std::string> answer_faults(long NINF, double XMIU, double EPSILON, int F) {
    if (NINF < 0)
        return {rt::fmt::free(">> INFELDAT << Ninf =", NINF, ": THE RADIAL ORDER MUST BE 0 OR ABOVE")};
    if (XMIU == 0 || !(XMIU * EPSILON > 0))
        return {rt::fmt::free(">> INFELDAT << Xmiu =", XMIU, ", Epsilon =", EPSILON,
                              ": XMIU MUST NOT BE 0 AND XMIU*EPSILON MUST BE ABOVE 0")};
    const long local = (3L * F + 5) * (NINF + 1);
    if (local > kInfeldatMaxLocalDofs)
        return {rt::fmt::free(">>infelemEM<< small declaration "),
                rt::fmt::free("AN INFINITE ELEMENT OF SIDE ORDER", F, " AND Ninf =", NINF, " HAS", local,
                              " LOCAL DOFS, AT MOST", kInfeldatMaxLocalDofs)};
    const long group = (2L * F + 1) * NINF + F;
    if (group > kMaxGroupDofs)
        return {rt::fmt::free(">> INFELDAT << AN INFINITE ELEMENT OF SIDE ORDER", F, " AND Ninf =", NINF, " HAS A GROUP OF",
                              group, " DOFS"),
                rt::fmt::free("A NICKNAME HOLDS GROUPS OF AT MOST", kMaxGroupDofs, " DOFS")};
    return {};
}

}  // namespace

void infeldat() {
    build_ring(true);
    const int n = infelm.NRINFELEM;
    if (n == 0) {
        rt::term_write(rt::fmt::free("... NRINFELEM = ", 0));
        return;
    }
    rt::term_write(rt::fmt::free("... NRINFELEM = ", n, "  Arad = ", rinfelm.ARAD));
    const int F = largest_side_order();
    for (;;) {
        rt::term_write("... Ninf,Xmiu,Epsilon = ? ");
        long NINF = 0;
        double XMIU = 0, EPSILON = 0;
        ask_terminal("Ninf,Xmiu,Epsilon", NINF, XMIU, EPSILON);
        const auto faults = answer_faults(NINF, XMIU, EPSILON, F);
        if (faults.empty()) {
            infelm.NINF = static_cast<int>(NINF);
            rinfelm.XMIU = XMIU;
            rinfelm.EPSILON = EPSILON;
            return;
        }
        for (const auto& line : faults) rt::term_write(line);
        answer_again();
    }
}

void infring() {
    build_ring(false);
    if (infelm.NRINFELEM == 0) return;
    const auto faults = answer_faults(infelm.NINF, rinfelm.XMIU, rinfelm.EPSILON, largest_side_order());
    if (!faults.empty()) rt::fail_run(std::span<const std::string>(faults));
}

}  // namespace narvel
