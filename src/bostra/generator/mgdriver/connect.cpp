// connect: the CONNECT command, which fills the nodes between the end nodes of lattice lines.
#include <array>
#include <cmath>
#include <numbers>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// The words of its definition cards.
constexpr menu::Word kConnectWords[] = {
    {"IJ"}, {"REGION", menu::Takes::word}, {"NLINE"}, {"INC"}, {"GEOPROG"}, {"POLAR"}};
const frame::Command kConnectCommand{
    .MENU = 26,
    .USAGE = "IJ=IMIN,JMIN,IMAX,JMAX,{N=N},{INC=I},{POLAR=X,Y}",
    .IJ_MISSING = 42,
    .IJ_BOUNDS = 39,
    .IJ_LINE = 40,
    .LINE_TEXT = "**IJ DOES NOT DEFINE A LINE",
    .WORDS = kConnectWords,
};

// The count of an option (NLINE, INC): its integer part, 1 when negative; DEFAULT without it.
int count_option(std::string_view KEY, int DEFAULT) {
    const int at = frame::option(KEY);
    if (at == 0 || !frame::number(at)) return DEFAULT;
    const int v = frame::lattice(at);
    return v < 0 ? 1 : v;
}

struct Polar {
    bool on = false;
    double XC = 0.0, YC = 0.0;
};

// The point at fraction S of the way from A to B: straight, or about the polar centre with
// radius and angle interpolated (the angle the short way round, a half turn counter-clockwise).
std::array<double, 2> between(const std::array<double, 2>& A, const std::array<double, 2>& B, double S,
                              const Polar& C) {
    if (!C.on) return {A[0] + (B[0] - A[0]) * S, A[1] + (B[1] - A[1]) * S};
    const double ra = std::hypot(A[0] - C.XC, A[1] - C.YC), rb = std::hypot(B[0] - C.XC, B[1] - C.YC);
    const double ta = std::atan2(A[1] - C.YC, A[0] - C.XC);
    double dt = std::atan2(B[1] - C.YC, B[0] - C.XC) - ta;
    if (dt > std::numbers::pi) dt -= 2.0 * std::numbers::pi;
    if (dt <= -std::numbers::pi) dt += 2.0 * std::numbers::pi;
    const double r = ra + (rb - ra) * S, t = ta + dt * S;
    return {C.XC + r * std::cos(t), C.YC + r * std::sin(t)};
}

void connect_card(int& IBLOCK, int IERR) {
    if (!frame::region()) return;
    std::array<int, 4> ij{};
    if (!frame::ij(kConnectCommand, 4, IERR, ij) || !frame::ij_line(kConnectCommand, ij)) return;
    const auto [imin, jmin, imax, jmax] = ij;
    if ((imax - imin) + (jmax - jmin) == 1) {
        frame::refuse(kConnectCommand, 41, "** CAN NOT CONNECT TWO NEIGBOR POINTS", true);
        return;
    }
    Polar polar;
    if (const int at = frame::option("POLAR"); at != 0 && frame::number(at) && frame::number(at + 1))
        polar = {true, frame::value(at), frame::value(at + 1)};
    const int nline = count_option("NLINE", 1), inc = count_option("INC", 1);
    const frame::Spacing spacing = frame::geoprog();
    ++IBLOCK;
    const int before = ccon.NGNOD;
    const bool along_j = imin == imax;
    const int k1 = along_j ? jmin : imin, k2 = along_j ? jmax : imax;
    for (int L = 1; L <= nline; ++L) {
        const int across = (along_j ? imin : jmin) + (L - 1) * inc;
        auto position = [&](int K) { return along_j ? std::array<int, 2>{across, K} : std::array<int, 2>{K, across}; };
        const auto a = position(k1), b = position(k2);
        const int na = frame::find(a[0], a[1]), nb = frame::find(b[0], b[1]);
        if (na == 0 || nb == 0) {
            const auto& missing = nb == 0 ? b : a;
            menu::refuse(43, "** NODE(" + rt::fmt::I(missing[0], 3) + "," + rt::fmt::I(missing[1], 3) + ") REGION " +
                                    rt::fmt::I(cregio.IREG, 2) + " DOES NOT EXIST");
            return;
        }
        const std::array<double, 2> pa{cnodet.XNOD(na), cnodet.YNOD(na)}, pb{cnodet.XNOD(nb), cnodet.YNOD(nb)};
        for (int K = k1 + 1; K <= k2 - 1; ++K) {
            const auto at = position(K);
            const auto xy = between(pa, pb, spacing.fraction(K - k1, k2 - k1), polar);
            frame::define(at[0], at[1], xy[0], xy[1]);
        }
    }
    frame::generated(before);
    frame::log();
}

}  // namespace

void connect(int& IBLOCK) {
    frame::level(kConnectCommand, [&IBLOCK](frame::Values&, int IERR) { connect_card(IBLOCK, IERR); });
}

}  // namespace bostra
