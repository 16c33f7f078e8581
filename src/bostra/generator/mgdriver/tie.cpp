// tie: the TIE command, which moves the nodes of one lattice line onto those of another.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

// The words of its definition cards.
constexpr menu::Word kTieWords[] = {
    {"IJ"}, {"REGION", menu::Takes::word}, {"TO"}, {"FROM", menu::Takes::word}};
const frame::Command kTieCommand{
    .MENU = 32,
    .USAGE = "IJ=IMIN,JMIN,IMAX,JMAX,{REGION=REGNAME},TO,IMIT,JMIT,IMAT,JMAT,{FROM=REGNAME}",
    .IJ_MISSING = 117,
    .IJ_BOUNDS = 116,
    .MISSING_IF_CLEAN = true,
    .TOTAL = false,
    .WORDS = kTieWords,
};
constexpr int kTieNoNode = 120;

// Whether every position of the range (taken from its smaller to its larger ends) holds a node
// of region K; the first missing one is reported.
bool all_present(const std::array<int, 4>& R, int K) {
    const auto [i1, j1, i2, j2] = R;
    for (int I = std::min(i1, i2); I <= std::max(i1, i2); ++I) {
        for (int J = std::min(j1, j2); J <= std::max(j1, j2); ++J) {
            if (frame::find(I, J, K) != 0) continue;
            menu::refuse(kTieNoNode, "**  NODE DOES NOT EXIT **");
            frame::position_line(I, J, K);
            return false;
        }
    }
    return true;
}

void tie_card(int IERR) {
    if (!frame::region()) return;
    std::array<int, 4> from{};
    if (!frame::ij(kTieCommand, 4, IERR, from)) return;
    const int to_at = frame::option("TO");
    if (to_at == 0) {
        frame::refuse(kTieCommand, 119, "*** OPTION \"TO\" IS MISSING ***", true);
        return;
    }
    std::array<int, 4> to{};
    for (int k = 0; k < 4; ++k) {
        if (!frame::number(to_at + k)) {
            frame::refuse(kTieCommand, 118, "*** FORMAT ERROR AFTER \"TO\" ***", true);
            return;
        }
        to[static_cast<std::size_t>(k)] = frame::lattice(to_at + k);
    }
    cregio.IREGF = cregio.IREG;
    if (const int at = frame::option("FROM"); at != 0) {
        int mode = kRegionSource;
        fregion(at, mode);
        if (mode != 0) return;
    }
    if (!all_present(to, cregio.IREG)) return;
    const auto [imin, jmin, imax, jmax] = from;
    const auto [imit, jmit, imat, jmat] = to;
    if (imin != imax && jmin != jmax) {
        menu::refuse(121, "** SOURCE LINE MUST BE AT I OR J CONSTANT**");
        return;
    }
    if (imit != imat && jmit != jmat) {
        menu::refuse(122, "** TARGET LINE MUST BE AT I OR J CONSTANT**");
        return;
    }
    const int length = std::abs(imax - imin) + std::abs(jmax - jmin);
    if (length != std::abs(imat - imit) + std::abs(jmat - jmit)) {
        menu::refuse(123, "** SOURCE AND TARGET LINES DO NOT HAVE THE SAME NUMBER OF POINTS");
        return;
    }
    // The moving line must hold its nodes in the source region, before anything moves.
    if (!all_present(from, cregio.IREGF)) return;
    const int si = jmin == jmax ? frame::sign(imax - imin) : 0, sj = imin == imax ? frame::sign(jmax - jmin) : 0;
    const int sit = jmit == jmat ? frame::sign(imat - imit) : 0, sjt = imit == imat ? frame::sign(jmat - jmit) : 0;
    int I = imin, J = jmin, IT = imit, JT = jmit;
    for (int k = 1; k <= length + 1; ++k) {
        const int a = frame::find(I, J, cregio.IREGF), b = frame::find(IT, JT);
        cnodet.XNOD(a) = cnodet.XNOD(b);
        cnodet.YNOD(a) = cnodet.YNOD(b);
        I += si;
        J += sj;
        IT += sit;
        JT += sjt;
    }
    frame::log();
}

}  // namespace

void tie() {
    frame::level(kTieCommand, [](frame::Values&, int IERR) { tie_card(IERR); });
}

}  // namespace bostra
