// hp2gen: the initial hp mesh from the geometry model and the mesh section of "files/input".
#include <algorithm>
#include <array>
#include <complex>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "narvel/solve/frsolmod.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/integrals.hpp"
#include "narvel/generator/generator.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/figures/figures.hpp"
#include "narvel/figures/lattice.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/mesh_data/chp2gen.hpp"
#include "narvel/mesh_data/cnsubf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/farray.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zcomplex = std::complex<double>;

// Lines written here go to unit NOUT; messages sent through rt::term_write are a separate channel,
// so hp2gen repeats the table sizes on both.
void to_output(const std::string& line) { rt::units().write_line(cinout.NOUT, line); }

// Ends the run on input the generator refuses.
[[noreturn]] void refuse(const std::string& message) { rt::fail_run(message); }

// The boundary flag digit of side SIDE of figure NICK (a nickname, sign ignored).
int side_digit(int NICK, int SIDE) {
    // The kind picks the table and the digit count: kind 1 reads IBCT with three digits, any other
    // kind reads IBCR with four. A SIDE outside the figure's range returns 0, the same value as an
    // interior side, so callers see "not Dirichlet" instead of an error.
    int f = 0, kind = 0;
    decode(std::abs(NICK), f, kind);
    int d[4] = {};
    if (kind == 1) {
        decod3(chp2gen.IBCT(f), d[0], d[1], d[2]);
        return SIDE >= 1 && SIDE <= 3 ? d[SIDE - 1] : 0;
    }
    decod4(chp2gen.IBCR(f), d[0], d[1], d[2], d[3]);
    return SIDE >= 1 && SIDE <= 4 ? d[SIDE - 1] : 0;
}

// Working storage of one node: its geometry columns (3 rows) and solution columns (MAXEQNS rows).
struct NodeBuffers {
    rt::Arr2<double, 3, 64> XNOD;
    // Holds rows * kGeneratorDofColumns values, sized by hp2gen before the first phase. One
    // NodeBuffers object is reused for the whole run, so a phase has to refill or clear it before
    // each make().
    std::vector<zcomplex> ZDOF;
    int rows = 1;

    void clear_geometry() { XNOD.fill(0.0); }
    rt::fmat<const double> geometry() { return {XNOD.data(), 3, 64}; }
    rt::fmat<zcomplex> solution() { return {ZDOF.data(), rows, kGeneratorDofColumns}; }
    rt::fmat<const zcomplex> solution_values() const { return {ZDOF.data(), rows, kGeneratorDofColumns}; }
    void zero_solution(int ncols) {
        // Only the leading ncols columns are cleared; columns beyond them may still hold values of
        // an earlier node. A negative ncols counts as 0, and the count is capped at the buffer
        // size so the fill cannot run past its end.
        const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(std::max(ncols, 0));
        std::fill(ZDOF.begin(), ZDOF.begin() + static_cast<std::ptrdiff_t>(std::min(n, ZDOF.size())), zcomplex{});
    }
    int make(const char* type, int flag, int order) {
        int nod = 0;
        // Hands whatever the two buffers hold at this moment to nodgen and returns the number it
        // gives the node. Geometry and solution must therefore be complete before the call.
        nodgen(type, flag, order, geometry(), solution_values(), nod);
        return nod;
    }
};

// The point of vertex node NOD (the rows its record has).
std::array<double, 3> node_point(int NOD) {
    const auto& coord = data_structure2D.NODES(NOD).coord;
    std::array<double, 3> x{};
    // A record with fewer than three rows leaves the remaining coordinates at zero, so callers can
    // always pass a 3-vector on.
    for (int i = 1; i <= std::min(coord.rows(), 3); ++i) x[static_cast<std::size_t>(i - 1)] = coord(i, 1);
    return x;
}

// Solution columns of a node of TYPE and ORDER.
int ndof_of(const char* type, int order) {
    int ndof = 0, ndofg = 0;
    node_ndof(type, order, ndof, ndofg);
    return ndof;
}

// ---- Reading the mesh section ----------------------------------------------------------------

// Refuses a side flag with a digit that no element routine knows: 0 interior, 1 Dirichlet,
// 2 and 8 natural, 4 and 5 waveguide ports, 9 infinite elements.
void check_flag_digits(const char* figure, int number, int flag, int nsides) {
    // Digits are peeled from the units upwards, so side 1 is the units digit: 120 on a triangle
    // means side 1 has 0, side 2 has 2 and side 3 has 1.
    for (int side = 1, rest = flag; side <= nsides; ++side, rest /= 10) {
        // The last side takes the whole remainder. It is a single digit only because the caller
        // has already bounded the flag by 999 or 9999.
        const int digit = side < nsides ? rest % 10 : rest;
        if (digit == 3 || digit == 6 || digit == 7)
            refuse(rt::fmt::free(std::string("HP2GEN: ") + figure, number, ": BOUNDARY CONDITIONS FLAG", flag, ": SIDE", side,
                                 " HAS FLAG", digit, ", WHICH IS NONE OF 0, 1, 2, 4, 5, 8, 9"));
    }
}

// Takes two reads per figure, triangles first and then rectangles, and fills cnsubf and chp2gen.
// Values are echoed before they are checked, so a refused figure still shows in the output what
// was read for it.
void read_figures(int nrtrian, int nrrecta) {
    const int NIN = cinout.NIN;
    to_output(rt::fmt::free("INPUT ECHO FROM  hp2gen........................"));
    for (int t = 1; t <= nrtrian; ++t) {
        const std::string what = "triangle figure " + std::to_string(t);
        rt::read_or_stop(NIN, "the subdivisions and order of " + what, cnsubf.NSUBT(t), chp2gen.NORDT(t));
        rt::read_or_stop(NIN, "the boundary conditions flag of " + what, chp2gen.IBCT(t));
        to_output(rt::fmt::free("TRIANGLE ............", t));
        to_output(rt::fmt::free("NO OF SUBDIVISIONS = ", cnsubf.NSUBT(t)));
        to_output(rt::fmt::free("ORDER OF APPROXIMATION = ", chp2gen.NORDT(t)));
        to_output(rt::fmt::free("BOUNDARY CONDITIONS FLAG = ", chp2gen.IBCT(t)));
        const int n = cnsubf.NSUBT(t), p = chp2gen.NORDT(t), flag = chp2gen.IBCT(t);
        if (n < 1)
            refuse(rt::fmt::free("HP2GEN: TRIANGLE", t, ": NO OF SUBDIVISIONS", n, " MUST BE AT LEAST 1"));
        // Widening to long long before multiplying matters: n = 50000 would give 2500000000,
        // beyond a 32-bit int. The largest n accepted is 99 (9801 elements), since 100 would give
        // 10000.
        if (static_cast<long long>(n) * n > kMaxFigureElements)
            refuse(rt::fmt::free("HP2GEN: TRIANGLE", t, ":", n, " SUBDIVISIONS GIVE MORE THAN", kMaxFigureElements,
                                 " ELEMENTS"));
        if (p < 1) refuse(rt::fmt::free("HP2GEN: TRIANGLE", t, ": ORDER OF APPROXIMATION", p, " MUST BE AT LEAST 1"));
        // A triangle figure has one order for everything: the three sides and the middle node are
        // checked with the same p.
        const std::array<int, 4> tri_orders = {p, p, p, p};
        check_orders("trian", tri_orders, "HP2GEN: TRIANGLE", t);
        if (flag < 0 || flag > 999)
            refuse(rt::fmt::free("HP2GEN: TRIANGLE", t, ": BOUNDARY CONDITIONS FLAG", flag,
                                 " MUST BE ONE DIGIT PER SIDE (0 TO 999)"));
        check_flag_digits("TRIANGLE", t, flag, 3);
    }
    for (int r = 1; r <= nrrecta; ++r) {
        const std::string what = "rectangle figure " + std::to_string(r);
        rt::read_or_stop(NIN, "the subdivisions and order of " + what, cnsubf.NSUBR(1, r), cnsubf.NSUBR(2, r),
                         chp2gen.NORDR(r));
        rt::read_or_stop(NIN, "the boundary conditions flag of " + what, chp2gen.IBCR(r));
        to_output(rt::fmt::free("RECTANGLE ............", r));
        to_output(rt::fmt::free("NOS OF SUBDIVISIONS = ", cnsubf.NSUBR(1, r), cnsubf.NSUBR(2, r)));
        to_output(rt::fmt::free("ORDER OF APPROXIMATION = ", chp2gen.NORDR(r)));
        to_output(rt::fmt::free("BOUNDARY CONDITIONS FLAG = ", chp2gen.IBCR(r)));
        const int N1 = cnsubf.NSUBR(1, r), N2 = cnsubf.NSUBR(2, r), code = chp2gen.NORDR(r), flag = chp2gen.IBCR(r);
        if (N1 < 1 || N2 < 1)
            refuse(rt::fmt::free("HP2GEN: RECTANGLE", r, ": NOS OF SUBDIVISIONS", N1, N2, " MUST BE AT LEAST 1"));
        if (static_cast<long long>(N1) * N2 > kMaxFigureElements)
            refuse(rt::fmt::free("HP2GEN: RECTANGLE", r, ":", N1, " BY", N2, " SUBDIVISIONS GIVE MORE THAN",
                                 kMaxFigureElements, " ELEMENTS"));
        // The second digit may not be 0, so 20 is refused although it lies between 11 and 99; the
        // lower bound of 11 already keeps the first digit at 1 or more.
        if (code < 11 || code > 99 || code % 10 == 0)
            refuse(rt::fmt::free("HP2GEN: RECTANGLE", r, ": ORDER OF APPROXIMATION", code,
                                 " MUST BE TWO DIGITS 1 TO 9 (PH * 10 + PV)"));
        // Sides 1 and 3 take the first digit, sides 2 and 4 the second, and the middle node keeps
        // the two-digit code. For 23 the list is 2, 3, 2, 3, 23.
        const std::array<int, 5> rect_orders = {code / 10, code % 10, code / 10, code % 10, code};
        check_orders("quadr", rect_orders, "HP2GEN: RECTANGLE", r);
        if (flag < 0 || flag > 9999)
            refuse(rt::fmt::free("HP2GEN: RECTANGLE", r, ": BOUNDARY CONDITIONS FLAG", flag,
                                 " MUST BE ONE DIGIT PER SIDE (0 TO 9999)"));
        check_flag_digits("RECTANGLE", r, flag, 4);
    }
}

// ---- Elements of one figure --------------------------------------------------------------------

// Creates the elements of figure NICK from element NEXT on; NEXT moves past them.
void generate_figure(int NICK, int& next) {
    // Gives the figure a contiguous block of element slots starting at next, and records the
    // block's first number in NEL1T or NEL1R. The node phases find elements by adding a lattice
    // position to that number, so the block must stay unbroken and in lattice order.
    auto& ds = data_structure2D;
    int f = 0, kind = 0;
    decode(NICK, f, kind);
    const bool triangle = kind == 1;
    const long long count = triangle ? static_cast<long long>(cnsubf.NSUBT(f)) * cnsubf.NSUBT(f)
                                     : static_cast<long long>(cnsubf.NSUBR(1, f)) * cnsubf.NSUBR(2, f);
    // The table is checked before any element of the figure is stored.
    if (next - 1 + count > ds.MAXELES) {
        // The total runs over all figures, not just those generated so far, so the message names a
        // size that holds the complete initial mesh. This works because read_figures has already
        // stored every subdivision count.
        long all = 0;
        for (int t = 1; t <= cgeom.NRTRIAN; ++t) all += static_cast<long>(cnsubf.NSUBT(t)) * cnsubf.NSUBT(t);
        for (int r = 1; r <= cgeom.NRRECTA; ++r) all += static_cast<long>(cnsubf.NSUBR(1, r)) * cnsubf.NSUBR(2, r);
        rt::fail_run({rt::fmt::free("ERROR IN HP2GEN !! INCREASE MAXELES"),
                      "HP2GEN: THE INITIAL MESH HAS " + std::to_string(all) +
                          " ELEMENTS: SET MAXELES IN files/input TO AT LEAST THAT, AND HIGHER FOR REFINEMENTS (NOW " +
                          std::to_string(ds.MAXELES) + ")"});
    }
    const int F = next;
    auto make = [&](int nel, const char* type, int k, int bcond) {
        Element& e = ds.ELEMS(nel);
        // Starting from a fresh Element clears node numbers and neighbour links left in the slot;
        // the node phases fill them in later.
        e = Element{};
        e.type = type;
        // The position k counts from 1 within the figure: figure 3, position 12 gives -30012. The
        // kind is not part of the code, so triangle 3 and rectangle 3 share values and only the
        // element type tells them apart. Positions above 9999 would run into the figure number,
        // hence kMaxFigureElements.
        e.nfather = -(f * 10000 + k);
        e.kindrf = 0;
        e.bcond = bcond;
    };
    if (triangle) {
        // Must be set before the node phases, which compute element numbers from it.
        chp2gen.NEL1T(f) = F;
        int d1 = 0, d2 = 0, d3 = 0;
        decod3(chp2gen.IBCT(f), d1, d2, d3);
        const int n = cnsubf.NSUBT(f);
        // Row j holds n - j + 1 upward triangles and n - j downward ones. For n = 3 that is 3 + 2
        // + 1 upward and 2 + 1 downward, together 9 = n * n.
        for (int j = 1; j <= n; ++j)
            for (int k = 1; k <= n - j + 1; ++k) {
                const int up = lattice_up(F, n, k, j);
                int bc = 0;
                // An element inherits a side's digit only where it touches that side of the
                // figure: row 1 lies on side 1, the last triangle of a row on side 2, the first on
                // side 3. Corner elements collect several digits, and with n = 1 the single
                // element takes all three.
                if (j == 1) bc += d1;
                if (k == n - j + 1) bc += 10 * d2;
                if (k == 1) bc += 100 * d3;
                make(up, "trian", up - F + 1, bc);
                if (k <= n - j) {
                    const int down = lattice_down(F, n, k, j);
                    // Downward triangles have no edge on the figure's boundary, so their flag is
                    // 0.
                    make(down, "trian", down - F + 1, 0);
                }
            }
    } else {
        chp2gen.NEL1R(f) = F;
        int d1 = 0, d2 = 0, d3 = 0, d4 = 0;
        decod4(chp2gen.IBCR(f), d1, d2, d3, d4);
        const int N1 = cnsubf.NSUBR(1, f), N2 = cnsubf.NSUBR(2, f);
        for (int j = 1; j <= N2; ++j)
            for (int i = 1; i <= N1; ++i) {
                const int el = lattice_rect(F, N1, i, j);
                int bc = 0;
                // The same rule with four sides: bottom row side 1, last column side 2, top row
                // side 3, first column side 4. Flags are added, not overwritten, because with N1 =
                // 1 the same element lies on sides 2 and 4.
                if (j == 1) bc += d1;
                if (i == N1) bc += 10 * d2;
                if (j == N2) bc += 100 * d3;
                if (i == 1) bc += 1000 * d4;
                make(el, "quadr", el - F + 1, bc);
            }
    }
    // The cast loses nothing: read_figures has limited count to kMaxFigureElements.
    next += static_cast<int>(count);
}

// Reads the figure order list and generates each figure's elements as its nickname is read.
void read_order_and_generate(int nrtrian, int nrrecta) {
    // Element numbers follow the order of this list, not the figure numbers. With the list 12, 11,
    // a 2 by 3 rectangle takes elements 1 to 6 and a triangle of 2 subdivisions takes 7 to 10.
    const int nfig = nrtrian + nrrecta;
    to_output(rt::fmt::free("ORDER OF FIGURES :"));
    int next = 1;
    for (int m = 1; m <= nfig; ++m) {
        // A reference into NFIGOR, so the read stores the nickname there directly and the
        // duplicate check below can compare it with the earlier entries.
        int& nick = chp2gen.NFIGOR(m);
        rt::read_or_stop(cinout.NIN, "the order of figures (entry " + std::to_string(m) + ")", nick);
        to_output(rt::fmt::free(nick));
        int f = 0, kind = 0;
        decode(nick, f, kind);
        if (kind != 1 && kind != 2)
            refuse(rt::fmt::free("HP2GEN: FIGURE", nick, " IN THE ORDER OF FIGURES: KIND", kind,
                                 " IS NEITHER 1 (TRIANGLE) NOR 2 (RECTANGLE)"));
        // The bound depends on the kind, because triangles and rectangles are numbered separately.
        if (f < 1 || f > (kind == 1 ? nrtrian : nrrecta))
            refuse(rt::fmt::free("HP2GEN: FIGURE", nick, " IN THE ORDER OF FIGURES: NO", kind == 1 ? " TRIANGLE" : " RECTANGLE",
                                 f));
        // A repeated figure would overwrite its recorded first element and leave another figure
        // unmeshed, since the list has exactly as many entries as there are figures.
        for (int q = 1; q < m; ++q)
            if (chp2gen.NFIGOR(q) == nick)
                refuse(rt::fmt::free("HP2GEN: FIGURE", nick, " APPEARS TWICE IN THE ORDER OF FIGURES"));
        generate_figure(nick, next);
    }
    // With every nickname valid and none repeated, every figure has been meshed.
}

// ---- Boundary flags of points and curves ------------------------------------------------------

void point_and_curve_flags() {
    // A point is flagged 1 as soon as one figure side ending there is Dirichlet. Other digits on
    // those sides leave the flag at 0, so IBCPNT holds only 0 or 1.
    for (int i = 1; i <= cgeom.NRPOINT; ++i) {
        chp2gen.IBCPNT(i) = 0;
        int nrfig = 0;
        std::array<int, kMaxPointFigures> neig{}, nvert{};
        fpneig(i, nrfig, neig, nvert);
        if (nrfig > kMaxPointFigures) {
            rt::fail_run(rt::fmt::free("ERROR IN HP2GEN !!! nrfig = ", nrfig));
        }
        for (int k = 0; k < nrfig; ++k) {
            const int v = nvert[static_cast<std::size_t>(k)];
            // Vertex number 0 names no corner of the figure, so there are no sides to look up.
            if (v == 0) continue;
            int f = 0, kind = 0;
            decode(neig[static_cast<std::size_t>(k)], f, kind);
            const int nsides = kind == 1 ? 3 : 4;
            // The two sides meeting at vertex v are side v and the one before it, wrapping round
            // at vertex 1: on a rectangle, vertex 1 touches sides 1 and 4, vertex 3 sides 3 and 2.
            const int before = v == 1 ? nsides : v - 1;
            if (side_digit(neig[static_cast<std::size_t>(k)], v) == 1 ||
                side_digit(neig[static_cast<std::size_t>(k)], before) == 1)
                chp2gen.IBCPNT(i) = 1;
        }
    }
    for (int c = 1; c <= cgeom.NRCURVE; ++c) {
        int nrfig = 0;
        std::array<int, 2> neig{}, nsid{};
        fcneig(c, nrfig, neig, nsid);
        chp2gen.IBCCUR(c) = 0;
        // A curve that bounds no figure keeps flag 0; neig[0] would have no meaning for it.
        if (nrfig < 1) continue;
        // The first figure sets the curve's flag, and any other figure on the curve must carry the
        // same digit on its side. Without that agreement the nodes of the curve would get a flag
        // that contradicts one of its elements.
        chp2gen.IBCCUR(c) = side_digit(neig[0], nsid[0]);
        for (int i = 1; i < nrfig; ++i)
            if (side_digit(neig[i], nsid[i]) != chp2gen.IBCCUR(c)) {
                rt::fail_run({rt::fmt::free("hp2gen: INCONSISTENT BCOND FLAGS"),
                              rt::fmt::free("        nc,neig = ", c, neig[0], neig[1])});
            }
    }
}

// ---- Node phases ----------------------------------------------------------------------------

rt::fvec<const int> NSUBT() { return {cnsubf.NSUBT.data(), 100}; }
// These views pass the subdivision tables to the lattice and storing routines without copying; the
// shape must match how the table is indexed, NSUBR(direction, rectangle).
rt::fmat<const int> NSUBR() { return {cnsubf.NSUBR.data(), 2, 300}; }

// Node number of lattice point (I, J) of entity NO of KIND (1 curve, 2 triangle, 3 rectangle).
int node_at(int KIND, int NO, int I, int J) {
    // Usable only after phases 1 to 4: nodno works from the first-node tables NOD1C, NOD1T and
    // NOD1R, which those phases fill.
    int nod = 0;
    nodno(KIND, NO, I, J, NSUBT(), NSUBR(), chp2gen.NOD1C, chp2gen.NOD1T, chp2gen.NOD1R, nod);
    return nod;
}

// Phase 1: the vertex node of every geometry point (point i becomes node i).
void vertices_at_points(NodeBuffers& b) {
    auto& E = data_structure2D.ELEMS;
    for (int i = 1; i <= cgeom.NRPOINT; ++i) {
        b.clear_geometry();
        pointr(i, b.XNOD.data());
        // Zero is the default; a point flagged as Dirichlet then has its column replaced by
        // dhpvert, which is given the coordinates just computed by pointr.
        b.zero_solution(1);
        if (chp2gen.IBCPNT(i) == 1) dhpvert({b.XNOD(1, 1), b.XNOD(2, 1), b.XNOD(3, 1)}, b.solution().col(1));
        // Point i becomes node i only because this phase runs first, on a node chain that starts
        // at slot 1 with NRNODS at 0.
        const int nod = b.make("vert", chp2gen.IBCPNT(i), 1);
        int nrfig = 0;
        std::array<int, kMaxPointFigures> neig{}, nvert{};
        fpneig(i, nrfig, neig, nvert);
        for (int k = 0; k < nrfig && k < kMaxPointFigures; ++k) {
            const int v = nvert[static_cast<std::size_t>(k)];
            int f = 0, kind = 0;
            decode(neig[static_cast<std::size_t>(k)], f, kind);
            int pos = 0;
            if (kind == 1) {
                const int n = cnsubf.NSUBT(f);
                // Element positions of the three corners. Row 1 has n upward and n - 1 downward
                // triangles, so it ends at 2n - 1, and the last row is the single element n * n.
                // For n = 3 the corners are elements 1, 5 and 9.
                const int at[3] = {1, 2 * n - 1, n * n};
                if (v >= 1 && v <= 3) pos = at[v - 1];
                if (pos > 0) E(chp2gen.NEL1T(f) + pos - 1).nodes(v) = nod;
            } else {
                const int N1 = cnsubf.NSUBR(1, f), N2 = cnsubf.NSUBR(2, f);
                // Corners in the order of the vertices, round the figure: for N1 = 3 and N2 = 2
                // they are elements 1, 3, 6 and 4. A vertex number outside 1 to 4 leaves pos at 0
                // and nothing is stored.
                const int at[4] = {1, N1, N1 * N2, N1 * (N2 - 1) + 1};
                if (v >= 1 && v <= 4) pos = at[v - 1];
                if (pos > 0) E(chp2gen.NEL1R(f) + pos - 1).nodes(v) = nod;
            }
        }
    }
}

// Phase 2: the vertex nodes inside every curve.
void vertices_in_curves(NodeBuffers& b) {
    for (int c = 1; c <= cgeom.NRCURVE; ++c) {
        int s = 0;
        fcnsub(c, NSUBT(), NSUBR(), s);
        // A curve with one segment has its end points as its only vertices, made in phase 1, so
        // NOD1C stays 0 for it.
        if (s <= 1) continue;
        // Records the number the next node will receive. The lattice numbering relies on the
        // curve's inner vertices following one another from here, so no other node may be created
        // inside the loop.
        chp2gen.NOD1C(c) = data_structure2D.NRNODS + 1;
        int nrfig = 0;
        std::array<int, 2> neig{}, nsid{};
        fcneig(c, nrfig, neig, nsid);
        const double h = 1.0 / s;
        double xi = 0.0;
        std::array<double, 3> dx{};
        for (int k = 1; k <= s - 1; ++k) {
            // The curve parameter runs over the inner division points: for s = 4 it takes 0.25,
            // 0.5 and 0.75. The ends 0 and 1 belong to the geometry points.
            xi += h;
            b.clear_geometry();
            curve(c, xi, b.XNOD.data(), dx.data());
            b.zero_solution(1);
            const int nod = b.make("vert", chp2gen.IBCCUR(c), 1);
            // Enters the node into the elements on both sides of the curve, which it finds through
            // the adjacent figures and their first element numbers.
            store1(nod, k, nrfig, neig, nsid, NSUBT(), NSUBR(), chp2gen.NEL1T, chp2gen.NEL1R);
        }
    }
}

// Phase 3: the vertex nodes inside every triangle figure.
void vertices_in_triangles(NodeBuffers& b) {
    auto& E = data_structure2D.ELEMS;
    for (int t = 1; t <= cgeom.NRTRIAN; ++t) {
        const int n = cnsubf.NSUBT(t);
        // The first inner lattice point appears at n = 3. In general there are (n - 1)(n - 2) / 2
        // of them, so n = 4 gives 3.
        if (n <= 2) continue;
        // As for curves, the inner vertices must be numbered consecutively from here, with i
        // running fastest within row j.
        chp2gen.NOD1T(t) = data_structure2D.NRNODS + 1;
        const double h = 1.0 / n;
        std::array<double, 9> d{};
        std::array<LatticeEntry, 6> at{};
        for (int j = 1; j <= n - 2; ++j)
            for (int i = 1; i <= n - j - 1; ++i) {
                double xi[2] = {i * h, j * h};
                b.clear_geometry();
                trian(t, xi, b.XNOD.data(), d.data());
                b.zero_solution(1);
                const int nod = b.make("vert", 0, 1);
                // lattice_tri_point lists the elements that meet at the point, with the local
                // vertex number each one uses for it; the node goes into all of them, at most the
                // six that the array holds.
                const int m = lattice_tri_point(chp2gen.NEL1T(t), n, i, j, at);
                for (int e = 0; e < m; ++e) E(at[static_cast<std::size_t>(e)].el).nodes(at[static_cast<std::size_t>(e)].local) = nod;
            }
    }
}

// Phase 4: the vertex nodes inside every rectangle figure.
void vertices_in_rectangles(NodeBuffers& b) {
    auto& E = data_structure2D.ELEMS;
    for (int r = 1; r <= cgeom.NRRECTA; ++r) {
        const int N1 = cnsubf.NSUBR(1, r), N2 = cnsubf.NSUBR(2, r);
        // With only one direction undivided, as in N1 = 1 and N2 = 3, the loops below are empty
        // and no node is made, though NOD1R is still set.
        if (N1 <= 1 && N2 <= 1) continue;
        chp2gen.NOD1R(r) = data_structure2D.NRNODS + 1;
        const double h1 = 1.0 / N1, h2 = 1.0 / N2;
        std::array<double, 9> d{};
        std::array<LatticeEntry, 4> at{};
        for (int j = 1; j <= N2 - 1; ++j)
            for (int i = 1; i <= N1 - 1; ++i) {
                const double xi[2] = {i * h1, j * h2};
                b.clear_geometry();
                recta(r, xi, b.XNOD.data(), d.data());
                b.zero_solution(1);
                const int nod = b.make("vert", 0, 1);
                // Here at most four quadrilaterals meet at the point; the node is entered at the
                // local vertex number of each.
                const int m = lattice_rect_point(chp2gen.NEL1R(r), N1, N2, i, j, at);
                for (int e = 0; e < m; ++e) E(at[static_cast<std::size_t>(e)].el).nodes(at[static_cast<std::size_t>(e)].local) = nod;
            }
    }
}

// Phase 5: the mid-side nodes on every curve, with the neighbour links across its segments.
void midsides_on_curves(NodeBuffers& b, const gutil::Trace& trace) {
    for (int c = 1; c <= cgeom.NRCURVE; ++c) {
        int nrfig = 0;
        std::array<int, 2> neig{}, nsid{};
        fcneig(c, nrfig, neig, nsid);
        trace.value("NC", c).stop();
        // The smallest order the figures give the curve in its direction; the subdivision count
        // of the first figure.
        int p = 100, s = 0;
        // A curve shared by two figures gets the smaller of their orders: a triangle of order 4
        // against side 2 of a rectangle with code 35 (second digit 5) gives 4. The start value 100
        // only serves to lose the first comparison.
        for (int i = 0; i < nrfig; ++i) {
            int f = 0, kind = 0;
            decode(std::abs(neig[i]), f, kind);
            // Sides 1 and 3 of a rectangle run in its first direction, so they use the first order
            // digit and NSUBR(1, f); sides 2 and 4 use the second of both.
            const bool along_h = nsid[i] == 1 || nsid[i] == 3;
            int pf = 0, sf = 0;
            if (kind == 1) {
                pf = chp2gen.NORDT(f);
                sf = cnsubf.NSUBT(f);
            } else {
                int ph = 0, pv = 0;
                decode(chp2gen.NORDR(f), ph, pv);
                pf = along_h ? ph : pv;
                sf = along_h ? cnsubf.NSUBR(1, f) : cnsubf.NSUBR(2, f);
            }
            p = std::min(p, pf);
            if (i == 0) s = sf;
        }
        // Also passes over curves without figures, for which s is still 0 and p still 100.
        if (s < 1) continue;
        const double h = 1.0 / s;
        for (int k = 1; k <= s; ++k) {
            const std::array<double, 3> t1 = {(k - 1) * h, 0.0, 0.0}, t2 = {k * h, 0.0, 0.0};
            const int nod1 = node_at(1, c, k - 1, 0), nod2 = node_at(1, c, k, 0);
            // The edge is oriented from its end with the smaller node number. The coefficients of
            // an edge depend on its direction, and this rule fixes one direction independent of
            // which element looks at it.
            const bool forward = nod1 < nod2;
            b.clear_geometry();
            // An edge of order 1 has no geometry coefficients of its own, so XNOD stays zero.
            // Swapping t1 and t2 makes the projection follow the orientation chosen above.
            if (p >= 2) proj1(1, c, p, forward ? t1 : t2, forward ? t2 : t1, b.XNOD.view());
            if (p >= 1) {
                if (chp2gen.IBCCUR(c) == 1) {
                    // Sorting the ends by node number repeats the orientation used for the
                    // geometry. dhpmedg also receives that geometry, so it has to run after proj1.
                    const int lo = std::min(nod1, nod2), hi = std::max(nod1, nod2);
                    dhpmedg(p, node_point(lo), node_point(hi), b.geometry(), b.solution());
                } else {
                    b.zero_solution(2 * p + 1);
                }
                if (trace) {
                    trace.value("NOD1", nod1).value("NOD2", nod2);
                    trace.matrix("XNOD", b.XNOD.view(), 1, 3, 1, p - 1).stop();
                }
            }
            const int nod = b.make("msid", chp2gen.IBCCUR(c), p);
            // store2 enters the node into the elements beside segment k, and store3 then sets the
            // neighbour links between them.
            store2(nod, k, nrfig, neig, nsid, NSUBT(), NSUBR(), chp2gen.NEL1T, chp2gen.NEL1R);
            store3(k, nrfig, neig, nsid, NSUBT(), NSUBR(), chp2gen.NEL1T, chp2gen.NEL1R);
        }
    }
}

// Enters mid-side node NOD into the two elements of an inner edge (mid-side entries from
// FIRST_MIDSIDE + side) and links them across it.
void enter_inner_edge(const std::array<LatticeEntry, 2>& pair, int first_midside, int nod) {
    auto& E = data_structure2D.ELEMS;
    // Entries follow the vertices: with first_midside 3, side 2 of a triangle is entry 5; with 4,
    // side 2 of a quadrilateral is entry 6. The link is written in both elements so that it can be
    // followed either way.
    E(pair[0].el).nodes(first_midside + pair[0].local) = nod;
    E(pair[1].el).nodes(first_midside + pair[1].local) = nod;
    E(pair[0].el).neig(pair[0].local) = pair[1].el;
    E(pair[1].el).neig(pair[1].local) = pair[0].el;
}

// One inner edge of figure NO (KIND 2 triangle, 3 rectangle) from lattice point A to B, of
// order P: its mid-side node, oriented from its end of the smaller node number.
int inner_midside(NodeBuffers& b, int KIND, int NO, int P, const int* A, const int* B, double ha, double hb) {
    // The lattice points must already have their nodes, since the comparison of na and nb decides
    // the edge's direction. ha and hb turn lattice indices into the figure's parameters: point (2,
    // 1) with spacing 0.25 becomes (0.5, 0.25).
    const int na = node_at(KIND, NO, A[0], A[1]), nb = node_at(KIND, NO, B[0], B[1]);
    const std::array<double, 3> xa = {A[0] * ha, A[1] * hb, 0.0}, xb = {B[0] * ha, B[1] * hb, 0.0};
    b.clear_geometry();
    if (P >= 2) proj1(KIND, NO, P, na < nb ? xa : xb, na < nb ? xb : xa, b.XNOD.view());
    // A mid-side node of order P has 2 * P + 1 solution columns, the same count as on the curves.
    b.zero_solution(2 * P + 1);
    return b.make("msid", 0, P);
}

// Phase 6: the mid-side nodes inside every triangle figure.
void midsides_in_triangles(NodeBuffers& b) {
    for (int t = 1; t <= cgeom.NRTRIAN; ++t) {
        const int n = cnsubf.NSUBT(t), p = chp2gen.NORDT(t), F = chp2gen.NEL1T(t);
        if (n <= 1) continue;
        const double h = 1.0 / n;
        // Visiting the downward triangles reaches each inner edge exactly once, because an inner
        // edge always separates one downward and one upward triangle. For n = 3 there are 3
        // downward triangles and so 9 inner edges.
        for (int j = 1; j <= n - 1; ++j)
            for (int k = 1; k <= n - j; ++k) {
                // The sides 2, 1 and 3 of the downward triangle D(k, j).
                const int ends[3][4] = {{k, j - 1, k, j}, {k, j - 1, k - 1, j}, {k - 1, j, k, j}};
                for (int e = 0; e < 3; ++e) {
                    const int nod = inner_midside(b, 2, t, p, &ends[e][0], &ends[e][2], h, h);
                    std::array<LatticeEntry, 2> pair{};
                    // The second array index e + 1 follows the order of the ends table, which is
                    // not the order of the triangle's side numbers; the two must be changed
                    // together.
                    if (lattice_tri_inner_edge(F, n, e + 1, k, j, pair)) enter_inner_edge(pair, 3, nod);
                }
            }
    }
}

// Phase 7: the mid-side nodes inside every rectangle figure.
void midsides_in_rectangles(NodeBuffers& b) {
    for (int r = 1; r <= cgeom.NRRECTA; ++r) {
        const int N1 = cnsubf.NSUBR(1, r), N2 = cnsubf.NSUBR(2, r), F = chp2gen.NEL1R(r);
        int ph = 0, pv = 0;
        decode(chp2gen.NORDR(r), ph, pv);
        const double h1 = 1.0 / N1, h2 = 1.0 / N2;
        for (int j = 1; j <= N2; ++j)
            for (int i = 1; i <= N1; ++i) {
                std::array<LatticeEntry, 2> pair{};
                // The edge between element (i, j) and its right neighbour runs in the second
                // direction, so it takes order pv. The last column has no right neighbour; its
                // edge lies on a curve and was made in phase 5.
                if (i < N1) {
                    const int a[2] = {i, j - 1}, c[2] = {i, j};
                    const int nod = inner_midside(b, 3, r, pv, a, c, h1, h2);
                    if (lattice_rect_inner_edge(F, N1, N2, 1, i, j, pair)) enter_inner_edge(pair, 4, nod);
                }
                // The edge to the element above runs in the first direction and takes ph. A 3 by 2
                // rectangle has 4 edges of the previous sort and 3 of this one.
                if (j < N2) {
                    const int a[2] = {i - 1, j}, c[2] = {i, j};
                    const int nod = inner_midside(b, 3, r, ph, a, c, h1, h2);
                    if (lattice_rect_inner_edge(F, N1, N2, 2, i, j, pair)) enter_inner_edge(pair, 4, nod);
                }
            }
    }
}

// Phase 8: the middle node of every triangle.
void middles_of_triangles(NodeBuffers& b) {
    auto& E = data_structure2D.ELEMS;
    for (int t = 1; t <= cgeom.NRTRIAN; ++t) {
        const int n = cnsubf.NSUBT(t), p = chp2gen.NORDT(t), F = chp2gen.NEL1T(t);
        if (n < 1) continue;
        const double h = 1.0 / n;
        using Point = std::array<double, 3>;
        auto middle = [&](int el, int I, int J, const Point& v1, const Point& v2, const Point& v3) {
            std::array<int, 5> NORDER{};
            forder(t * 10 + 1, I, J, NSUBT(), NSUBR(), chp2gen.NORDT, chp2gen.NORDR, NORDER);
            b.clear_geometry();
            // Interior functions of a triangle begin at order 3; below that the geometry columns
            // stay zero.
            if (p >= 3) proj2(1, t, NORDER, v1, v2, v3, b.XNOD.view());
            b.zero_solution(ndof_of("mdlt", p));
            E(el).nodes(7) = b.make("mdlt", 0, p);
        };
        for (int j = 1; j <= n; ++j)
            for (int k = 1; k <= n - j + 1; ++k) {
                const Point u1 = {(k - 1) * h, (j - 1) * h, 0.0}, u2 = {k * h, (j - 1) * h, 0.0},
                            u3 = {(k - 1) * h, j * h, 0.0};
                middle(lattice_up(F, n, k, j), k, j, u1, u2, u3);
                if (k <= n - j) {
                    // The corners are listed in the element's own vertex order, which has the same
                    // sense of rotation as the upward triangle. For n = 2 and k = j = 1 they are
                    // (0, 0.5), (0.5, 0) and (0.5, 0.5).
                    const Point d1 = {(k - 1) * h, j * h, 0.0}, d2 = {k * h, (j - 1) * h, 0.0}, d3 = {k * h, j * h, 0.0};
                    middle(lattice_down(F, n, k, j), -k, j, d1, d2, d3);
                }
            }
    }
}

// Phase 9: the middle node of every quadrilateral.
void middles_of_rectangles(NodeBuffers& b) {
    auto& E = data_structure2D.ELEMS;
    for (int r = 1; r <= cgeom.NRRECTA; ++r) {
        const int N1 = cnsubf.NSUBR(1, r), N2 = cnsubf.NSUBR(2, r), F = chp2gen.NEL1R(r);
        for (int j = 1; j <= N2; ++j)
            for (int i = 1; i <= N1; ++i) {
                std::array<int, 5> NORDER{};
                // NORDER receives the four side orders and, in its last entry, the two-digit order
                // of the middle node, which is used below for the projection test, the column
                // count and the node itself.
                forder(r * 10 + 2, i, j, NSUBT(), NSUBR(), chp2gen.NORDT, chp2gen.NORDR, NORDER);
                int ph = 0, pv = 0;
                decode(NORDER[4], ph, pv);
                b.clear_geometry();
                // Interior functions are products of one factor per direction, and each factor
                // needs order 2 or more. A code such as 31 therefore has no interior geometry.
                if (ph > 1 && pv > 1) {
                    const double x0 = static_cast<double>(i - 1) / N1, y0 = static_cast<double>(j - 1) / N2;
                    const double x1 = x0 + 1.0 / N1, y1 = y0 + 1.0 / N2;
                    const std::array<double, 3> v1 = {x0, y0, 0.0}, v2 = {x1, y0, 0.0}, v3 = {x1, y1, 0.0},
                                                v4 = {x0, y1, 0.0};
                    proj2r(2, r, NORDER, v1, v2, v3, v4, b.XNOD.view());
                }
                b.zero_solution(ndof_of("mdlq", NORDER[4]));
                E(lattice_rect(F, N1, i, j)).nodes(9) = b.make("mdlq", 0, NORDER[4]);
            }
    }
}

// Phases 1 to 9: every node of the initial mesh.
void make_nodes(NodeBuffers& b, const gutil::Trace& trace) {
    // Phases 1 to 4 make the vertex nodes and come first: the edge phases look up the end nodes of
    // each edge by number and orient the edge by comparing them. The order also fixes the node
    // numbering.
    vertices_at_points(b);
    trace.value("NRCURVE", cgeom.NRCURVE).stop();
    vertices_in_curves(b);
    trace.value("NRTRIAN", cgeom.NRTRIAN).stop();
    vertices_in_triangles(b);
    trace.value("NRRECTA", cgeom.NRRECTA).stop();
    vertices_in_rectangles(b);
    trace.line("BEFORE MIDSIDE INF...");
    trace.value("NRBREAKS", gutil::cdbg1.NRBREAKS).stop();
    trace.line("MIDSIDE NODES...");
    trace.value("NRCURVE", cgeom.NRCURVE).stop();

    // From here on the first-node tables must be final, since node_at reads them for edges on
    // curves and inside figures.
    midsides_on_curves(b, trace);
    trace.value("NRTRIAN", cgeom.NRTRIAN).stop();
    midsides_in_triangles(b);
    trace.value("NRRECTA", cgeom.NRRECTA).stop();
    midsides_in_rectangles(b);
    trace.line("BEFORE MIDDLE INF...");
    trace.value("NRTRIAN", cgeom.NRTRIAN).stop();

    middles_of_triangles(b);
    trace.value("NRRECTA", cgeom.NRRECTA).stop();
    middles_of_rectangles(b);
}

// The number of nodes of the initial mesh, counted as phases 1 to 9 make them.
long initial_nodes() {
    // Gives the size for the message when the node table is full, so it must be kept in step with
    // the phases. Check with one triangle figure of 2 subdivisions: 3 points, 3 curves with 3
    // nodes each, 3 inner mid-side nodes and 4 middle nodes make 19, that is 6 vertices, 9 edges
    // and 4 triangles.
    long n = cgeom.NRPOINT;
    for (int c = 1; c <= cgeom.NRCURVE; ++c) {
        int s = 0;
        fcnsub(c, NSUBT(), NSUBR(), s);
        if (s >= 1) n += (s - 1) + s;  // the vertices inside the curve, its mid-side nodes
    }
    for (int t = 1; t <= cgeom.NRTRIAN; ++t) {
        const long k = cnsubf.NSUBT(t);
        if (k > 2) n += (k - 1) * (k - 2) / 2;  // inner vertices
        if (k > 1) n += 3 * k * (k - 1) / 2;    // inner mid-side nodes
        if (k >= 1) n += k * k;                 // middle nodes
    }
    for (int r = 1; r <= cgeom.NRRECTA; ++r) {
        const long k1 = cnsubf.NSUBR(1, r), k2 = cnsubf.NSUBR(2, r);
        if (k1 >= 1 && k2 >= 1) n += (k1 - 1) * (k2 - 1) + (k1 - 1) * k2 + k1 * (k2 - 1) + k1 * k2;
    }
    return n;
}

}  // namespace

// Control runs in one direction: sizes are read and checked, tables allocated, figures read,
// elements generated, free chains built, boundary flags derived, and nodes created last, because
// they need the elements to be entered into and the flags to be stored with.
void hp2gen() {
    // Each value of the generator's trace is followed by the command loop.
    const gutil::Trace trace(gutil::routine<"hp2gen">, "HP2GEN");
    trace.value("NRBREAKS", gutil::cdbg1.NRBREAKS).stop();

    auto& ds = data_structure2D;
    const int NIN = cinout.NIN;
    ds.NDIMEN = cgeom.NDIM;
    rt::term_write(rt::fmt::free("NDIMEN, NDIM ", ds.NDIMEN, cgeom.NDIM));

    rt::read_or_stop(NIN, "the space for the frontal solver MFRSOL", frsolmod.MFRSOL);
    rt::term_write(rt::fmt::free("SPACE FOR FRONTAL SOLVER, MFRSOL = ", frsolmod.MFRSOL));
    to_output(rt::fmt::free("SPACE FOR FRONTAL SOLVER, MFRSOL = ", frsolmod.MFRSOL));
    if (frsolmod.MFRSOL <= 0)
        refuse_input(NIN, "the space for the frontal solver",
                     "MFRSOL = " + std::to_string(frsolmod.MFRSOL) + ", MUST BE POSITIVE");

    rt::read_or_stop(NIN, "MAXNODS, MAXELES, MAXEQNS, NREQNS", ds.MAXNODS, ds.MAXELES, ds.MAXEQNS, ds.NREQNS);
    if (ds.MAXEQNS != 1 || ds.NREQNS != 1) {
        rt::fail_run(rt::fmt::free("HP2GEN: MAXEQNS and NREQNS must be 1"));
    }
    // The bounds are tested before allocds, so an absurd size in the input is refused with a
    // message and never reaches the allocation.
    const int maxslots = hp2gen_limits.MAXSLOTS;
    if (ds.MAXNODS < 1 || ds.MAXNODS > maxslots || ds.MAXELES < 1 || ds.MAXELES > maxslots)
        refuse(rt::fmt::free("HP2GEN: MAXNODS AND MAXELES MUST BE 1 TO", maxslots, ": MAXNODS, MAXELES =",
                             ds.MAXNODS, ds.MAXELES));

    rt::term_write(rt::fmt::free("MAXIMUM NUMBER OF NODES     = ", ds.MAXNODS));
    rt::term_write(rt::fmt::free("MAXIMUM NUMBER OF ELEMENTS  = ", ds.MAXELES));
    rt::term_write(rt::fmt::free("MAXIMUM NUMBER OF EQUATIONS = ", ds.MAXEQNS));
    rt::term_write(rt::fmt::free("NUMBER OF EQUATIONS         = ", ds.NREQNS));
    to_output(rt::fmt::free("MAXIMUM NUMBER OF NODES     = ", ds.MAXNODS));
    to_output(rt::fmt::free("MAXIMUM NUMBER OF ELEMENTS  = ", ds.MAXELES));
    to_output(rt::fmt::free("MAXIMUM NUMBER OF EQUATIONS = ", ds.MAXEQNS));
    to_output(rt::fmt::free("NUMBER OF EQUATIONS = ", ds.NREQNS));

    allocds();
    NodeBuffers b;
    b.rows = ds.MAXEQNS;
    try {
        // Sized for the widest node, so the same storage serves vertices, edges and middle nodes
        // alike.
        b.ZDOF.assign(static_cast<std::size_t>(ds.MAXEQNS) * kGeneratorDofColumns, zcomplex{});
    } catch (const std::exception&) {
        rt::fail_run(rt::fmt::free("hp2gen: HAVE NOT ALLOCATED THE MEMORY"));
    }

    const int nrtrian = cgeom.NRTRIAN, nrrecta = cgeom.NRRECTA;
    // Checked before the mesh section is read, because the reading loops index the per-figure
    // tables up to these counts.
    if (nrtrian + nrrecta > kMaxFigures) {
        rt::fail_run({rt::fmt::free("ERROR IN hp2gen !!!"),
                      rt::fmt::free("maxfig,NRTRIAN,NRRECTA = ", kMaxFigures, nrtrian, nrrecta)});
    }
    // A geometry without figures is a model, not a domain: there would be nothing to solve on.
    if (nrtrian + nrrecta < 1)
        refuse_input(NIN, "the figures to mesh",
                     rt::fmt::free("NRTRIAN, NRRECTA =", nrtrian, nrrecta, ", THE MESH NEEDS AT LEAST ONE FIGURE").substr(1));
    // Clearing both records removes subdivision counts, first-node numbers and the figure order of
    // an earlier mesh; entries that a phase skips are then known to be zero.
    cnsubf = Cnsubf{};
    chp2gen = Chp2gen{};
    read_figures(nrtrian, nrrecta);
    read_order_and_generate(nrtrian, nrrecta);

    int nrelis = 0;
    // Equals the number of slots the figures have filled, since the order list names every figure
    // once. The sum fits an int because generate_figure has already held it to MAXELES.
    for (int t = 1; t <= nrtrian; ++t) nrelis += cnsubf.NSUBT(t) * cnsubf.NSUBT(t);
    for (int r = 1; r <= nrrecta; ++r) nrelis += cnsubf.NSUBR(1, r) * cnsubf.NSUBR(2, r);
    ds.NRELIS = ds.NRELES = nrelis;
    rt::term_write(rt::fmt::free("HP2GEN: NRELES = ", ds.NRELES));

    // Free element slots above the initial elements, free node slots from 1, in slot order.
    ds.NPELES = ds.NRELIS < ds.MAXELES ? ds.NRELIS + 1 : 0;
    // In a free slot nfather is the number of the next free slot, and 0 ends the chain. With 4
    // initial elements and MAXELES = 6, slot 5 points to 6 and slot 6 holds 0.
    for (int k = ds.NRELIS + 1; k <= ds.MAXELES; ++k) {
        ds.ELEMS(k) = Element{};
        ds.ELEMS(k).nfather = k < ds.MAXELES ? k + 1 : 0;
    }
    // Free nodes are chained in the same manner, but through the order field. All node slots are
    // free at this point.
    for (int k = 1; k <= ds.MAXNODS; ++k) ds.NODES(k).order = k < ds.MAXNODS ? k + 1 : 0;
    ds.NRNODS = 0;
    ds.NPNODS = 1;

    // Needs the side flags from read_figures and must precede make_nodes, which stores IBCPNT and
    // IBCCUR in the nodes and uses them to choose between zero and Dirichlet values.
    point_and_curve_flags();
    trace.value("NRPOINT", cgeom.NRPOINT).stop();

    // A node table too small for the initial mesh: nodgen's message, then the size that does.
    try {
        // The guard lives only inside the try block, so it is already destroyed when the handler
        // below runs.
        RoomGuard guard;  // a full node table: nodgen throws NoRoom
        make_nodes(b, trace);
    } catch (const NoRoom& full) {
        // Prints the message carried by the exception first; the run then ends with the count from
        // initial_nodes, which depends on the geometry and subdivisions and not on how far the
        // node phases got.
        rt::term_write(full.message);
        rt::fail_run("HP2GEN: THE INITIAL MESH HAS " + std::to_string(initial_nodes()) +
                     " NODES: SET MAXNODS IN files/input TO AT LEAST THAT, AND HIGHER FOR REFINEMENTS (NOW " +
                     std::to_string(ds.MAXNODS) + ")");
    }
    trace.line("EXIT...");
    trace.value("NRRECTA", cgeom.NRRECTA).stop();
}

}  // namespace narvel
