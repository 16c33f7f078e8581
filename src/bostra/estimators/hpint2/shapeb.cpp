// shapeol1, dshapol1, shapeol2, dshapol2, shapeb, dshapb: the old-style polynomial space of an
// element and the enriched functions formed from it with fixed constants.
#include <algorithm>
#include <string_view>

#include "bostra/estimators/hpint2/hpint2.hpp"
#include "bostra/estimators/hpint2/shapeb_coefficients.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

inline constexpr int kShapebFamily = 12;  // one-dimensional values (degree up to 11)
inline constexpr int kShapebSpace = 100;  // old-style functions of an element of orders 9

// The raised degrees IDG(5 .. 9); an order above 8 ends the run with TEXT in routine NAME.
void shapeb_degrees(rt::fvec<const int> NORD, rt::Arr1<int, 9>& IDG, std::string_view TEXT, std::string_view NAME) {
    for (int i = 1; i <= 4; ++i) IDG(i) = 1;
    for (int i = 5; i <= 9; ++i) {
        IDG(i) = NORD(i) > 0 ? NORD(i) + 1 : 2;
        if (IDG(i) > 9) {
            ffld::ffldou(0, 2, TEXT);
            ffld::sstop(0, NAME);
        }
    }
}

// Where the old-style functions of an element of degrees IDG lie: side s's entry of degree d
// at side(s) + d - 2, the bubble of xi degree k and eta degree j at bubble(k, j).
struct ShapebLayout {
    int first[5] = {};  // sides 1 .. 4, then the first bubble
    int nb = 0;         // IDG(9) - 1

    explicit ShapebLayout(const rt::Arr1<int, 9>& IDG) {
        first[0] = 5;
        for (int s = 1; s <= 4; ++s) first[s] = first[s - 1] + IDG(4 + s) - 1;
        nb = IDG(9) - 1;
    }
    int side(int s, int d) const { return first[s - 1] + d - 2; }
    int bubble(int k, int j) const { return first[4] + (j - 2) * nb + (k - 2); }
};

// OUT(1 .. 2 IDG(9) + 1) from the old-style array W of an element of degrees IDG.
void shapeb_combine(const rt::Arr1<int, 9>& IDG, const rt::Arr1<double, kShapebSpace>& W, rt::fvec<double> OUT) {
    const ShapebLayout at(IDG);
    for (int s = 1; s <= 4; ++s) {
        const int q = IDG(4 + s);
        const ShapebSide& E = kShapebSides[q - 2];
        double v = W(at.side(s, q));
        for (int t = 0; t < E.nterm; ++t) v += static_cast<double>(E.term[t].c) * W(at.side(s, E.term[t].k));
        OUT(s) = v;
    }
    const int q = IDG(9);
    const int first = kShapebFirstBubble[q - 2];
    for (int b = 0; b < 2 * q - 3; ++b) {
        const ShapebBubble& B = kShapebBubbles[first + b];
        double v = W(at.bubble(B.k, B.j));
        for (int t = 0; t < B.nterm; ++t)
            v += static_cast<double>(B.term[t].c) * W(at.bubble(B.term[t].k, B.term[t].j));
        OUT(5 + b) = v;
    }
}

// The old-style products from the families X (in xi) and Y (in eta) of an element of orders M.
// Each of the four arrays is either a family or its derivative, as the caller chooses.
void shapeol_products(rt::fvec<const int> M, const rt::Arr1<double, kShapebFamily>& X,
                      const rt::Arr1<double, kShapebFamily>& Y, rt::fvec<double> VAL) {
    VAL(1) = X(1) * Y(1);
    VAL(2) = X(2) * Y(1);
    VAL(3) = X(2) * Y(2);
    VAL(4) = X(1) * Y(2);
    int n = 4;
    for (int d = 2; d <= M(5); ++d) VAL(++n) = X(d + 1) * Y(1);
    for (int d = 2; d <= M(6); ++d) VAL(++n) = X(2) * Y(d + 1);
    for (int d = 2; d <= M(7); ++d) VAL(++n) = X(d + 1) * Y(2);
    for (int d = 2; d <= M(8); ++d) VAL(++n) = X(1) * Y(d + 1);
    for (int j = 2; j <= M(9); ++j)
        for (int k = 2; k <= M(9); ++k) VAL(++n) = X(k + 1) * Y(j + 1);
}

}  // namespace

void shapeol1(int N, double T, rt::fvec<double> V) {
    V(1) = (1 - T) / 2;
    V(2) = (1 + T) / 2;
    double p = T;
    for (int d = 2; d <= N; ++d) {
        p *= T;
        V(d + 1) = d % 2 == 0 ? p - 1 : p - T;
    }
}

void dshapol1(int N, double T, rt::fvec<double> DV) {
    DV(1) = -0.5;
    DV(2) = 0.5;
    double p = 1;
    for (int d = 2; d <= N; ++d) {
        p *= T;
        DV(d + 1) = d * p;
    }
    for (int d = 3; d <= N; d += 2) DV(d + 1) -= 1;
}

void shapeol2(rt::fvec<const int> M, double XI, double ETA, rt::fvec<double> VAL) {
    rt::Arr1<double, kShapebFamily> X, Y;
    shapeol1(std::max({M(5), M(7), M(9)}), XI, X.view());
    shapeol1(std::max({M(6), M(8), M(9)}), ETA, Y.view());
    shapeol_products(M, X, Y, VAL);
}

void dshapol2(rt::fvec<const int> M, double XI, double ETA, rt::fvec<double> DXI, rt::fvec<double> DETA) {
    const int NX = std::max({M(5), M(7), M(9)}), NY = std::max({M(6), M(8), M(9)});
    rt::Arr1<double, kShapebFamily> X, Y, DX, DY;
    shapeol1(NX, XI, X.view());
    shapeol1(NY, ETA, Y.view());
    dshapol1(NX, XI, DX.view());
    dshapol1(NY, ETA, DY.view());
    shapeol_products(M, DX, Y, DXI);
    shapeol_products(M, X, DY, DETA);
}

void shapeb(rt::fvec<const int> NORD, double XI, double ETA, rt::fvec<double> VAL) {
    rt::Arr1<int, 9> IDG;
    shapeb_degrees(NORD, IDG, "TO HIGH IDG IN SHAPEB - STOP", "SHAPEB");
    rt::Arr1<double, kShapebSpace> W;
    shapeol2(IDG.view(), XI, ETA, W.view());
    shapeb_combine(IDG, W, VAL);
}

void dshapb(rt::fvec<const int> NORD, double XI, double ETA, rt::fvec<double> DXI, rt::fvec<double> DETA) {
    rt::Arr1<int, 9> IDG;
    shapeb_degrees(NORD, IDG, "TO HIGH IDG IN DSHAPB - STOP", "DSHAPB");
    rt::Arr1<double, kShapebSpace> WX, WY;
    dshapol2(IDG.view(), XI, ETA, WX.view(), WY.view());
    shapeb_combine(IDG, WX, DXI);
    shapeb_combine(IDG, WY, DETA);
}

int nrdofb(int NORD9) { return NORD9 == 0 ? 5 : 2 * NORD9 + 3; }

}  // namespace bostra
