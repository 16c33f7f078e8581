// reflect: the REFLECT command, which makes the mirror image of a block of nodes about a side
// of the block or about a given line.
#include <array>
#include <cmath>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

// The words of its definition cards.
constexpr menu::Word kReflectWords[] = {
    {"IJ"}, {"REGION", menu::Takes::word}, {"SIDE"}, {"LINE"}, {"FROM", menu::Takes::word}};
const frame::Command kReflectCommand{
    .MENU = 27,
    .USAGE = "IJ=IMIN,JMIN,IMAX,JMAX,{FROM=REGNAME},{SIDE={1:4},{LINE=X,Y,A,IB,JB,IE,JE}}",
    .IJ_MISSING = 93,
    .IJ_BOUNDS = 92,
    .MISSING_IF_CLEAN = true,
    .MISSING_USAGE = false,
    .WORDS = kReflectWords,
};
constexpr int kReflectNoNode = 96;

// The mirror line through two points and, for LINE, where the image of the block starts and
// which way it runs.
struct Mirror {
    int side = 0;  // 1 to 4, or 0 for LINE
    double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
    int IB = 0, JB = 0, SI = 0, SJ = 0;
};

// The line of side S of the block from its end nodes in the current region; false (after the
// messages) when one is missing.
bool side_line(int S, const std::array<int, 4>& B, Mirror& M) {
    const auto [imin, jmin, imax, jmax] = B;
    const std::array<std::array<int, 2>, 5> corner{{{imin, jmin}, {imax, jmin}, {imax, jmax}, {imin, jmax}, {imin, jmin}}};
    const auto& a = corner[static_cast<std::size_t>(S - 1)];
    const auto& b = corner[static_cast<std::size_t>(S)];
    const int na = frame::find(a[0], a[1]), nb = frame::find(b[0], b[1]);
    if (na == 0 || nb == 0) {
        menu::refuse(kReflectNoNode, "**  NODE DOES NOT EXIT **");
        if (na == 0) frame::position_line(a[0], a[1], cregio.IREG);
        if (nb == 0) frame::position_line(b[0], b[1], cregio.IREG);
        return false;
    }
    M.X1 = cnodet.XNOD(na), M.Y1 = cnodet.YNOD(na);
    M.X2 = cnodet.XNOD(nb), M.Y2 = cnodet.YNOD(nb);
    return true;
}

// The target position of source position (I, J).
std::array<int, 2> image(const Mirror& M, const std::array<int, 4>& B, int I, int J) {
    const auto [imin, jmin, imax, jmax] = B;
    switch (M.side) {
        case 1: return {I, 2 * jmin - J};
        case 2: return {2 * imax - I, J};
        case 3: return {I, 2 * jmax - J};
        case 4: return {2 * imin - I, J};
        default: return {M.IB + (I - imin) * M.SI, M.JB + (J - jmin) * M.SJ};
    }
}

void reflect_card(int IERR) {
    if (!frame::region()) return;
    Mirror m;
    const int side_at = frame::option("SIDE");
    if (side_at != 0) {
        if (!frame::number(side_at)) {
            menu::refuse(91, "** SIDE NUMBER UNREADABLE **");
            return;
        }
        m.side = frame::lattice(side_at);
        if (m.side < 1 || m.side > 4) {
            frame::refuse(kReflectCommand, 90, "** BAD SIDE NUMBER , MUST BE <1:4>", true);
            return;
        }
    }
    std::array<int, 4> block{};
    if (!frame::ij(kReflectCommand, 4, IERR, block)) return;
    if (side_at == 0) {
        const int at = frame::option("LINE");
        if (at == 0) {
            frame::refuse(kReflectCommand, 95, "*** OPTION \"SIDE\" OR \"LINE\" IS MISSING ***", true);
            return;
        }
        for (int k = 0; k < 7; ++k) {
            if (!frame::number(at + k)) {
                frame::refuse(kReflectCommand, 94, "*** FORMAT ERROR AFTER \"LINE\" ***", true);
                return;
            }
        }
        const double a = frame::radians(frame::value(at + 2));
        m.X1 = frame::value(at);
        m.Y1 = frame::value(at + 1);
        m.X2 = m.X1 + std::cos(a);
        m.Y2 = m.Y1 + std::sin(a);
        m.IB = frame::lattice(at + 3);
        m.JB = frame::lattice(at + 4);
        m.SI = frame::sign(frame::lattice(at + 5) - m.IB);
        m.SJ = frame::sign(frame::lattice(at + 6) - m.JB);
    }
    cregio.IREGF = cregio.IREG;
    if (const int at = frame::option("FROM"); at != 0) {
        int mode = kRegionSource;
        fregion(at, mode);
        if (mode != 0) return;
    }
    if (m.side != 0 && !side_line(m.side, block, m)) return;
    // A side whose end nodes coincide gives no line: refused before anything is generated.
    double xr = 0.0, yr = 0.0;
    if (!symet(m.X1, m.Y1, m.X2, m.Y2, m.X1, m.Y1, xr, yr)) return;
    const int before = ccon.NGNOD;
    const auto [imin, jmin, imax, jmax] = block;
    for (int J = jmin; J <= jmax; ++J) {
        for (int I = imin; I <= imax; ++I) {
            const int source = frame::find(I, J, cregio.IREGF);
            if (source == 0) {
                menu::refuse(kReflectNoNode, "**  NODE DOES NOT EXIT **");
                frame::position_line(I, J, cregio.IREGF);
                return;
            }
            const auto [it, jt] = image(m, block, I, J);
            int target = frame::find(it, jt);
            if (target == 0) {
                target = frame::new_number();
                fref(it, jt, cregio.IREG, target, 2);
            }
            symet(m.X1, m.Y1, m.X2, m.Y2, cnodet.XNOD(source), cnodet.YNOD(source), cnodet.XNOD(target),
                  cnodet.YNOD(target));
        }
    }
    frame::log();
    frame::generated(before);
}

}  // namespace

void reflect() {
    frame::level(kReflectCommand, [](frame::Values&, int IERR) { reflect_card(IERR); });
}

}  // namespace bostra
