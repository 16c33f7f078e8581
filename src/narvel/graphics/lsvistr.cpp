// Listing the visible pieces of the figures of the geometry model.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "narvel/geometry/geom.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/model_points.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using modelpt::P3;

// Pieces whose turned area (in rotated units) is below this face away.
constexpr double kSmall = 1e-6;

void trace(const std::string& line) { rt::term_write(line); }

// What a figure contributes: whether it is listed, its orientation sign, whether it borders a
// hidden block, the number its label piece carries and w (1: the first face of that block, -1
// the second, 0 neither).
struct Face {
    bool listed = false;
    int s = 1;
    bool hidden_side = false;
    int number = 0;
    int w = 0;
};

int sign(int v) { return v < 0 ? -1 : 1; }

// w of the figure with nickname NICK in block |B|: 1 when it is the block's first face, -1
// when it is the second.
int face_of_block(int NICK, int B) {
    const int nb = std::abs(B) / 10, type = std::abs(B) % 10;
    int ptr = 0;
    if (type == 1) {
        if (nb < 1 || nb > cgeom.NRBTRIA) return 0;
        ptr = cgeom.BTRIAPTR(1, nb);
    } else {
        if (nb < 1 || nb > cgeom.NRBRECT) return 0;
        ptr = cgeom.BRECTPTR(1, nb);
    }
    if (std::abs(cgeom.IGEOM(ptr + 1)) == NICK) return 1;
    if (std::abs(cgeom.IGEOM(ptr + 2)) == NICK) return -1;
    return 0;
}

// The figure NICK whose two block entries are IGEOM(BLOCKS) and IGEOM(BLOCKS + 1).
Face face(int NICK, int BLOCKS) {
    Face f;
    if (cgeom.MANDIM != 3) {
        f.listed = !is_hidden(NICK);
        f.number = NICK;
        f.w = 1;
        return f;
    }
    // Without a hidden list no face is listed.
    if (gparams.NHIDDEN < 1) return f;
    const int B1 = cgeom.IGEOM(BLOCKS), B2 = cgeom.IGEOM(BLOCKS + 1);
    const bool h1 = is_hidden(std::abs(B1)), h2 = is_hidden(std::abs(B2));
    if (h1 == h2) return f;
    f.listed = true;
    f.s = sign(h1 ? B2 : B1);
    f.hidden_side = !(!h1 && B2 == 0);
    f.number = std::abs(B1);
    f.w = face_of_block(NICK, B1);
    return f;
}

// One piece: corners at the master points XI (2 x 3, in units of 1 / NRSUB) of a figure,
// mapped by MAP. Returns the new piece's number, 0 when it is dropped; C is its turned area.
template <class Map>
int piece(const Map& map, const std::array<std::array<int, 2>, 3>& XI, const Face& f, double& C) {
    auto& g = gscale2.W;
    auto& st = clsvistr;
    const double h = g(kGsStep);
    std::array<double, 9> XT{};
    std::array<P3, 3> P{};
    for (int v = 0; v < 3; ++v) {
        const auto vs = static_cast<std::size_t>(v);
        P3 X = map(XI[vs][0] * h, XI[vs][1] * h);
        P3 T{};
        trobs(X, T);
        P[vs] = X;
        for (int k = 0; k < 3; ++k) {
            const auto ks = static_cast<std::size_t>(k);
            XT[3 * vs + ks] = T[ks];
            g(kGsBox + 2 * k) = std::min(g(kGsBox + 2 * k), X[ks]);
            g(kGsBox + 2 * k + 1) = std::max(g(kGsBox + 2 * k + 1), X[ks]);
        }
    }
    // The section removes the pieces with a corner on the positive side of its plane.
    for (const P3& p : P)
        if (g(kGsSection) * p[0] + g(kGsSection + 1) * p[1] + g(kGsSection + 2) * p[2] + g(kGsSection + 3) > 0.0) return 0;
    int ivis = 0;
    clip2(rt::fmat<const double>(XT.data(), 3, 3), ivis);
    if (ivis == 0) return 0;
    C = ((XT[3] - XT[0]) * (XT[7] - XT[1]) - (XT[4] - XT[1]) * (XT[6] - XT[0])) * f.s;
    if (cgeom.MANDIM == 3 && C < kSmall) return 0;
    if (gparams.NPIECE >= kMaxPieces) {
        if (st.FULL == 0)
            rt::term_write(rt::fmt::free("LSVISTR: MORE THAN", kMaxPieces, " PIECES, THE REST IS NOT SHOWN"));
        st.FULL = 1;
        return 0;
    }

    const int N = ++gparams.NPIECE;
    auto& m = graphmod;
    for (int i = 0; i < 9; ++i) m.RGTR(9 * N - 8 + i) = XT[static_cast<std::size_t>(i)];
    for (int v = 0; v < 3; ++v)
        for (int k = 1; k <= 3; ++k) {
            const double t = XT[static_cast<std::size_t>(3 * v + k - 1)];
            st.XMIN(k) = std::min(st.XMIN(k), t);
            st.XMAX(k) = std::max(st.XMAX(k), t);
        }
    m.RGTRZ(N) = (XT[2] + XT[5] + XT[8]) / 3.0;
    m.IGTRCU(N) = 0;
    trace(rt::fmt::free("NRVISTR", N));
    for (int i = 9 * N - 8; i <= 9 * N; ++i) trace(rt::fmt::free("isub", i));
    trace(rt::fmt::free("update"));
    return N;
}

// The class part of a listed piece's code.
int class_code(const Face& f, double C) {
    if (cgeom.MANDIM != 3) return C < kSmall ? kCodeSecondFace : 0;
    return (f.hidden_side ? kCodeHiddenSide : 0) + (f.w == -1 ? kCodeSecondFace : 0);
}

// Gives the piece of code CODE the number M to write, unless it carries one already: a corner
// piece of the coarsest triangle lies on two sides at their middles, and the sum of the two
// curve numbers would name neither.
void add_number(int& code, int M) {
    if (code / kCodeNumber == 0) code += kCodeNumber * M;
}

// Stores the code of piece N.
void encode(int N, int code, const Face& f) {
    if (cgeom.MANDIM != 3) trace(rt::fmt::free("encode TRIAN #", f.number));
    trace(rt::fmt::free("encode color", code));
    graphmod.IGTRCU(N) = code;
}

void triangle(int k) {
    const int NRSUB = gscale1.NRSUB;
    const int ptr = cgeom.TRIANPTR(1, k);
    trace(rt::fmt::free("train # nt", k));
    const Face f = face(10 * k + 1, ptr + 4);
    if (!f.listed) return;
    trace(rt::fmt::free("NRSUB,DX", NRSUB, gscale2.W(kGsStep)));
    const int side1 = std::abs(cgeom.IGEOM(ptr + 1)), side2 = std::abs(cgeom.IGEOM(ptr + 2));
    const int side3 = std::abs(cgeom.IGEOM(ptr + 3));
    const auto map = [k](double x1, double x2) { return modelpt::on_triangle(k, x1, x2); };
    for (int I = 1; I <= NRSUB; ++I)
        for (int J = 1; J <= NRSUB - I + 1; ++J)
            for (int L = 1; L <= 2; ++L) {
                if (L == 2 && J == NRSUB - I + 1) continue;
                trace(rt::fmt::free("subtriangle i,j,l", I, J, L));
                const std::array<std::array<int, 2>, 3> XI =
                    L == 1 ? std::array<std::array<int, 2>, 3>{{{I, J - 1}, {I - 1, J}, {I - 1, J - 1}}}
                           : std::array<std::array<int, 2>, 3>{{{I, J - 1}, {I, J}, {I - 1, J}}};
                double C = 0.0;
                const int N = piece(map, XI, f, C);
                if (N == 0) continue;
                int code = 0;
                if ((f.w == 1 || f.w == -1) && L == 2 && I == NRSUB / 3 + 1 && J == NRSUB / 3 + 1)
                    code = kCodeNumber * f.number;
                code += class_code(f, C);
                if (L == 1) {
                    if (I == 1) {
                        code += kCodeEdge32;
                        if (J == NRSUB / 2) add_number(code, side3);
                    }
                    if (J == 1) {
                        code += kCodeEdge13;
                        if (I == NRSUB / 2) add_number(code, side1);
                    }
                    if (J == NRSUB - I + 1) {
                        code += kCodeEdge12;
                        if (I == NRSUB / 2) add_number(code, side2);
                    }
                }
                encode(N, code, f);
            }
}

void rectangle(int k) {
    const int NRSUB = gscale1.NRSUB;
    const int ptr = cgeom.RECTAPTR(1, k);
    trace(rt::fmt::free("rect # nt", k));
    const Face f = face(10 * k + 2, ptr + 5);
    if (!f.listed) return;
    std::array<int, 4> side{};
    for (int s = 0; s < 4; ++s) side[static_cast<std::size_t>(s)] = std::abs(cgeom.IGEOM(ptr + 1 + s));
    const auto map = [k](double x1, double x2) { return modelpt::on_rectangle(k, x1, x2); };
    for (int l = 1; l <= NRSUB; ++l)
        for (int m = 1; m <= NRSUB; ++m)
            for (int p = 1; p <= 2; ++p) {
                // The cell cut along its main diagonal.
                const std::array<std::array<int, 2>, 3> XI =
                    p == 1 ? std::array<std::array<int, 2>, 3>{{{l - 1, m - 1}, {l, m - 1}, {l, m}}}
                           : std::array<std::array<int, 2>, 3>{{{l - 1, m - 1}, {l, m}, {l - 1, m}}};
                double C = 0.0;
                const int N = piece(map, XI, f, C);
                if (N == 0) continue;
                int code = 0;
                if ((f.w == 1 || f.w == -1) && p == 2 && l == NRSUB / 2 + 1 && m == NRSUB / 2 + 1)
                    code = kCodeNumber * f.number;
                code += class_code(f, C);
                if (p == 1 && m == 1) {
                    code += kCodeEdge12;
                    if (l == NRSUB / 2) add_number(code, side[0]);
                }
                if (p == 1 && l == NRSUB) {
                    code += kCodeEdge32;
                    if (m == NRSUB / 2) add_number(code, side[1]);
                }
                if (p == 2 && l == 1) {
                    code += kCodeEdge13;
                    if (m == NRSUB / 2) add_number(code, side[3]);
                }
                if (p == 2 && m == NRSUB) {
                    code += kCodeEdge32;
                    if (l == NRSUB / 2) add_number(code, side[2]);
                }
                encode(N, code, f);
            }
}

}  // namespace

bool is_hidden(int NICK) {
    const int n = gparams.NHIDDEN < kMaxHidden ? gparams.NHIDDEN : kMaxHidden;
    for (int i = 1; i <= n; ++i)
        if (graphsp.LIST(i) == NICK) return true;
    return false;
}

void lsvistr() {
    require_graphmod("LSVISTR");
    auto& g = gscale2.W;
    auto& st = clsvistr;
    for (int k = 0; k < 3; ++k) {
        g(kGsBox + 2 * k) = 1e30;
        g(kGsBox + 2 * k + 1) = -1e30;
    }
    st.XMIN.fill(1e30);
    st.XMAX.fill(-1e30);
    st.FULL = 0;
    gparams.NPIECE = 0;

    trace(rt::fmt::free("NRTRIAN,MANDIM", cgeom.NRTRIAN, cgeom.MANDIM));
    for (int k = 1; k <= cgeom.NRTRIAN; ++k) triangle(k);
    trace(rt::fmt::free("NRRECTA", cgeom.NRRECTA));
    for (int k = 1; k <= cgeom.NRRECTA; ++k) rectangle(k);

    for (int k = 1; k <= 3; ++k) {
        g(kGsHalf + k - 1) = (st.XMAX(k) - st.XMIN(k)) / 2.0;
        g(kGsCentre + k - 1) = (st.XMAX(k) + st.XMIN(k)) / 2.0;
    }
    sortz();
}

}  // namespace narvel
