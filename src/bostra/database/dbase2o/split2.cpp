// split2, split2xy: the nodes inside a father that is broken into four or cut into two, placed
// by the father's biquadratic map; funsh2: that map's functions.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/chains.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

double funsh2(int K, double X, double Y) {
    switch (K) {
        case 2: return 0.25 * X * (1 + X) * Y * (Y - 1);
        case 3: return 0.25 * X * (1 + X) * Y * (1 + Y);
        case 4: return 0.25 * X * (X - 1) * Y * (1 + Y);
        case 5: return 0.5 * (1 - X * X) * Y * (Y - 1);
        case 6: return 0.5 * (1 - Y * Y) * X * (1 + X);
        case 7: return 0.5 * (1 - X * X) * Y * (1 + Y);
        case 8: return 0.5 * (1 - Y * Y) * X * (X - 1);
        case 9: return (1 - X * X) * (1 - Y * Y);
        default: return 0.25 * X * (X - 1) * Y * (Y - 1);
    }
}

NodePlace father_map(const std::array<NodePlace, 9>& P, double XI, double ETA) {
    double x = 0, y = 0;
    for (int c = 1; c <= 9; ++c) {
        const double f = funsh2(c, XI, ETA);
        x += f * P[static_cast<std::size_t>(c - 1)][0];
        y += f * P[static_cast<std::size_t>(c - 1)][1];
    }
    return {x, y};
}

namespace {

// The orders of the inner nodes from the father's orders: the son interiors, the half sides
// along xi (on eta = 0) and those along eta (on xi = 0).
struct InnerOrders {
    int NORDCENT = 1, NORDXMAX = 1, NORDYMAX = 1;
    explicit InnerOrders(rt::fvec<const int> LORDER) {
        NORDCENT = std::max(1, LORDER(9));
        NORDXMAX = std::max({1, LORDER(5), LORDER(7), LORDER(9)});
        NORDYMAX = std::max({1, LORDER(6), LORDER(8), LORDER(9)});
    }
    void trace(const gutil::Trace& t) const {
        t.value("NORDCENT", NORDCENT).value("NORDXMAX", NORDXMAX).value("NORDYMAX", NORDYMAX);
    }
};

// The father's point C (1 to 9): its node, or for a missing mid-side node the middle of the
// side's vertices, for a missing interior node the mean of the four vertices.
NodePlace father_point(rt::fvec<const int> LNODES, int C) {
    auto at = [](int n) { return NodePlace{cnode.XNODE(1, n), cnode.XNODE(2, n)}; };
    if (LNODES(C) >= 1) return at(LNODES(C));
    if (C <= 8) return side_middle(at(LNODES(C - 4)), at(LNODES(C == 8 ? 1 : C - 3)));
    return element_centre({at(LNODES(1)), at(LNODES(2)), at(LNODES(3)), at(LNODES(4))});
}

// A new inner node with n locations from the free lists, at the father's point (XI, ETA). The
// lists are tested as genod1 tests them: an exhausted list stops the run in routine NAME.
int inner_node(rt::fvec<const int> LNODES, int n, double XI, double ETA, std::string_view NAME) {
    const std::string head = "ERROR IN " + std::string(NAME) + "! NO NEXT FREE ";
    const int N = chains::take_node(NAME, head + "NODE AVALAIBLE!");
    chains::take_chain(N, n, NAME, head + "DOF AVALAIBLE!");
    std::array<NodePlace, 9> P;
    for (int c = 1; c <= 9; ++c) P[static_cast<std::size_t>(c - 1)] = father_point(LNODES, c);
    const NodePlace X = father_map(P, XI, ETA);
    cnode.XNODE(1, N) = X[0];
    cnode.XNODE(2, N) = X[1];
    return N;
}

// A new inner node and its coordinates.
void trace_node(const gutil::Trace& t, int N) { t.value("NODE", N).matrix("XNODE", cnode.XNODE.view(), 1, 2, N, N); }

}  // namespace

void split2(rt::fvec<const int> LNODES, rt::fvec<const int> LORDER, int& NK6S1, int& NK7S2, int& NK8S3, int& NK5S4,
            int& NK9S1, int& NK9S2, int& NK9S3, int& NK9S4, int& NODOF, rt::fmat<double> UOLD, rt::fmat<double> UNEW,
            int LDIM) {
    const gutil::Trace trace(gutil::routine<"split2">, "SPLIT2");
    const InnerOrders o(LORDER);
    o.trace(trace);

    // The centre: the father's interior node keeps its first location as the vertex and gives
    // the rest of its chain back to the head of the free list.
    if (LNODES(9) < 1) {
        genod2(rt::fvec<const int>(LNODES.data(), 4), 1, NODOF, UOLD, UNEW, LDIM);
    } else {
        const int node = LNODES(9);
        int len = 0, last = 0;
        ndofr(node, len, last);
        const int first = cnode.NADRES(node);
        if (len > 1) {
            cnu.NU(last) = cpoint.NPDOF;
            cpoint.NPDOF = cnu.NU(first);
            cnu.NU(first) = 0;
            cdata.nrdof -= len - 1;
        }
        NODOF = 100 * node + 1;
        if (trace) {
            rt::term_write(rt::fmt::free("THE OLD NODE, I=", node));
            trace_node(trace, node);
        }
    }

    // The four inner half sides, then the four son interiors.
    static constexpr double XSI[8][2] = {{0, -0.5}, {0.5, 0}, {0, 0.5}, {-0.5, 0},
                                         {-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    std::array<int, 8> NF{};
    trace.say("COORDINATES OF NEW NODES:");
    for (int I = 1; I <= 8; ++I) {
        const bool along_eta = I == 1 || I == 3, along_xi = I == 2 || I == 4;
        const int order = along_eta ? o.NORDYMAX : along_xi ? o.NORDXMAX : o.NORDCENT;
        if (order < 2) continue;
        const int n = I <= 4 ? order - 1 : (order - 1) * (order - 1);
        const int N = inner_node(LNODES, n, XSI[I - 1][0], XSI[I - 1][1], "SPLIT2");
        NF[static_cast<std::size_t>(I - 1)] = 100 * N + order;
        trace_node(trace, N);
    }
    NK6S1 = NF[0];
    NK7S2 = NF[1];
    NK8S3 = NF[2];
    NK5S4 = NF[3];
    NK9S1 = NF[4];
    NK9S2 = NF[5];
    NK9S3 = NF[6];
    NK9S4 = NF[7];
    if (trace) {
        for (int I = 1; I <= 8; ++I) trace.value("NF" + std::to_string(I), NF[static_cast<std::size_t>(I - 1)]);
        trace.value("NODOF", NODOF);
    }
}

void split2xy(rt::fvec<const int> LNODES, rt::fvec<const int> LORDER, int IXY, int& NKCUT, int& NK9S1, int& NK9S2) {
    const gutil::Trace trace(gutil::routine<"split2xy">, "SPLIT2");
    const InnerOrders o(LORDER);
    o.trace(trace);
    // The cut line's middle, then the interiors of son 1 and son 2.
    const double XSI[2][3][2] = {{{0, 0}, {0, -0.5}, {0, 0.5}}, {{0, 0}, {-0.5, 0}, {0.5, 0}}};
    const int cut_order = IXY == 1 ? o.NORDXMAX : o.NORDYMAX;
    std::array<int, 3> NF{};
    for (int I = 1; I <= 3; ++I) {
        const int order = I == 1 ? cut_order : o.NORDCENT;
        if (order < 2) continue;
        const int n = I == 1 ? order - 1 : (order - 1) * (order - 1);
        const auto& P = XSI[IXY == 1 ? 0 : 1][I - 1];
        const int N = inner_node(LNODES, n, P[0], P[1], "SPLIT2XY");
        NF[static_cast<std::size_t>(I - 1)] = 100 * N + order;
        trace_node(trace, N);
    }
    NKCUT = NF[0];
    NK9S1 = NF[1];
    NK9S2 = NF[2];
}

}  // namespace bostra
