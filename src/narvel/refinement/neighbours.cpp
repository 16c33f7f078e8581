// updneig_info, update_neig, chnodor: the neighbours of a broken element kept consistent.
#include <complex>
#include <string>

#include "gutil/trace.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

Element& el(int nel) { return data_structure2D.ELEMS(nel); }

[[noreturn]] void inconsistency(int n) {
    rt::fail_run(std::string("update_neig_info: INCONSISTENCY ") + std::to_string(n) + " !!");
}

// Where SON was broken with kind KIND, its son K gets neig(S) = VALUE; a son broken with any
// other kind is the inconsistency N (none when N is 0).
void grandson(int son, int kind, int k, int S, int value, int n) {
    if (el(son).kindrf == kind) {
        el(el(son).sons(k)).neig(S) = value;
    } else if (el(son).kindrf != 0 && n != 0) {
        inconsistency(n);
    }
}

// Calls F for every descendant of NEL that has a part of NEL's side S as its own side S.
template <class F>
void along_side(int NEL, int S, F&& f) {
    const Element& e = el(NEL);
    int first = 0, second = 0;
    if (e.type == "trian" && e.kindrf == 4) {
        first = e.sons(S), second = e.sons(S % 3 + 1);
    } else if (e.type == "quadr" && e.kindrf == 1) {
        if (S != 3) first = e.sons(1);
        if (S != 1) second = e.sons(2);
    } else if (e.type == "quadr" && e.kindrf == 2) {
        if (S != 2) first = e.sons(1);
        if (S != 4) second = e.sons(2);
    }
    for (int d : {first, second}) {
        if (d <= 0) continue;
        f(d);
        along_side(d, S, f);
    }
}

}  // namespace

void updneig_info(int NEL, int NSIDE, int S, int SON1, int SON2) {
    const int NEI = el(NEL).neig(NSIDE);
    if (NEI <= 0) return;
    Element& nei = el(NEI);
    const bool tri = nei.type == "trian";
    const bool quad = nei.type == "quadr";

    if (SON1 == SON2) {
        // A side that was not cut: the son takes the father's place for NEI and for every
        // descendant of NEI along that side (which saw the father as equal or larger).
        nei.neig(S) = SON1;
        along_side(NEI, S, [&](int d) {
            if (el(d).neig(S) == NEL) el(d).neig(S) = SON1;
            if (el(d).neig(S) == -NEL) el(d).neig(S) = -SON1;
        });
        if (quad && nei.kindrf != 0 && nei.kindrf != 1 && nei.kindrf != 2) inconsistency(0);
        return;
    }

    if (tri) {
        if (nei.kindrf == 4) {
            el(nei.sons(S)).neig(S) = SON2;
            el(nei.sons(S % 3 + 1)).neig(S) = SON1;
        }
        return;
    }
    if (!quad) inconsistency(12);

    const int A = nei.sons(1), B = nei.sons(2);
    if (nei.kindrf == 0) return;
    if (nei.kindrf == 1) {
        // Sons A below, B above; their sons where they are broken vertically.
        switch (S) {
            case 1:
                grandson(A, 2, 1, 1, SON2, 1);
                grandson(A, 2, 2, 1, SON1, 1);
                break;
            case 2:
                el(A).neig(2) = SON2;
                el(B).neig(2) = SON1;
                grandson(A, 2, 2, 2, SON2, 2);
                grandson(B, 2, 2, 2, SON1, 3);
                break;
            case 3:
                grandson(B, 2, 1, 3, SON1, 4);
                grandson(B, 2, 2, 3, SON2, 4);
                break;
            case 4:
                el(A).neig(4) = SON1;
                el(B).neig(4) = SON2;
                grandson(A, 2, 1, 4, SON1, 5);
                grandson(B, 2, 1, 4, SON2, 6);
                break;
            default: break;
        }
        return;
    }
    if (nei.kindrf == 2) {
        // Sons L left, R right; their sons where they are broken horizontally.
        const int L = A, R = B;
        switch (S) {
            case 1:
                el(L).neig(1) = SON2;
                el(R).neig(1) = SON1;
                grandson(L, 1, 1, 1, SON2, 7);
                grandson(R, 1, 1, 1, SON1, 8);
                break;
            case 2:
                grandson(R, 1, 1, 2, SON2, 0);
                grandson(R, 1, 2, 2, SON1, 0);
                break;
            case 3:
                el(L).neig(3) = SON1;
                el(R).neig(3) = SON2;
                grandson(L, 1, 2, 3, SON1, 9);
                grandson(R, 1, 2, 3, SON2, 10);
                break;
            case 4:
                grandson(L, 1, 1, 4, SON1, 0);
                grandson(L, 1, 2, 4, SON2, 0);
                break;
            default: break;
        }
        return;
    }
    inconsistency(11);
}

void update_neig(int NEL, int NVERT, int MSID1, int MSID2, int NEIG1, int NEIG2, int NEIGSID) {
    const gutil::Trace trace(gutil::routine<"update_neig">, "UPDATENE", NEL);
    trace.value("NEL", NEL).value("NVERT", NVERT).value("MSID1", MSID1).value("MSID2", MSID2);
    trace.value("NEIG1", NEIG1).value("NEIG2", NEIG2).value("NEIGSID", NEIGSID);
    const int S = NEIGSID;
    Element& n1 = el(NEIG1);
    Element& n2 = el(NEIG2);

    if (n1.type == "trian") {
        n1.nodes(S) = NVERT;
        n1.nodes(3 + S) = MSID1;
        n2.nodes(S % 3 + 1) = NVERT;
        n2.nodes(3 + S) = MSID2;
        // NEIG1's side before S ends at the new vertex; NEIG2's side after S starts there.
        const int before = (S + 1) % 3 + 1;
        const int X = n1.nodes(before);
        if (X >= 0 && X > NVERT && n1.nodes(3 + before) > 0) chnodor("msid", n1.nodes(3 + before));
        const int after = S % 3 + 1;
        const int Y = n2.nodes(after % 3 + 1);
        if (Y >= 0 && Y < NVERT && n2.nodes(3 + after) > 0) chnodor("msid", n2.nodes(3 + after));
        updatet(NEIG1);
        updatet(NEIG2);
        // The middle son of the neighbours' family.
        const int son4 = el(n1.nfather).sons(4);
        el(son4).nodes((S + 1) % 3 + 1) = NVERT;
        updatet(son4);
        return;
    }
    if (n1.type == "quadr") {
        n1.nodes(S) = NVERT;
        n1.nodes(4 + S) = MSID1;
        n2.nodes(S % 4 + 1) = NVERT;
        n2.nodes(4 + S) = MSID2;
        // A father that sees the side as half of its own side S.
        auto sees_half = [&](int son) {
            const int f = el(son).nfather;
            if (f <= 0) return 0;
            for (int k = 1; k <= 4; ++k)
                if (el(f).neig(k) == NEL) return 0;
            return f;
        };
        if (const int f = sees_half(NEIG1)) el(f).nodes(S) = NVERT, el(f).nodes(4 + S) = MSID1;
        if (const int f = sees_half(NEIG2)) el(f).nodes(S % 4 + 1) = NVERT, el(f).nodes(4 + S) = MSID2;
        // The side that ends at the new vertex between NEIG1 (its side S - 1) and NEIG2 (its
        // side S + 1). Where the two are of one size it is one edge with one node. Where NEIG1
        // is the smaller (a son of a half that was cut again), its far end X is the constrained
        // midpoint of NEIG2's side, its own half has no node, and the edge to convert is NEIG2's
        // whole side, judged by NEIG2's far end Y.
        const int before = (S + 2) % 4 + 1;
        const int after = S % 4 + 1;
        const bool ascending = S == 1 || S == 4;  // convert when the far end is below NVERT
        auto converts = [&](int end) { return ascending ? end < NVERT : end > NVERT; };
        bool done = false;
        const int X = n1.nodes(before);
        if (X > 0 && converts(X) && n1.nodes(4 + before) > 0) {
            chnodor("msid", n1.nodes(4 + before));
            done = true;
        }
        if (!done) {
            const int Y = n2.nodes((S + 1) % 4 + 1);
            const int edge = n2.nodes(4 + after);
            if (Y > 0 && converts(Y) && edge > 0 && edge != n1.nodes(4 + before)) chnodor("msid", edge);
        }
        updateq(NEIG1);
        updateq(NEIG2);
        return;
    }
    rt::fail_run("update_neig: WRONG ELEMENT TYPE !");
}

void chnodor(std::string_view TYPE, int NOD) {
    if (TYPE != "msid") return;
    Node& node = data_structure2D.NODES(NOD);
    const int p = node.order;
    for (int j = 2; j <= p - 1 && j <= node.coord.cols(); j += 2)
        for (int i = 1; i <= node.coord.rows(); ++i) node.coord(i, j) = -node.coord(i, j);
    if (node.zdofs.rows() < 1 || node.zdofs.cols() < 2 * p + 1) return;
    auto z = [&](int j) -> std::complex<double>& { return node.zdofs(1, j); };
    const std::complex<double> e1 = z(1);
    z(1) = -z(2);
    z(2) = -e1;
    for (int j = 3; j <= p + 1; ++j)
        if (j % 2 == 1) z(j) = -z(j);
    for (int m = 2; m <= p; m += 2) z(p + 1 + m) = -z(p + 1 + m);
}

}  // namespace narvel
