// neigbr: the neighbours of an active element across its four sides, one or two per side.
//
// Up the tree, the brother at each level is the neighbour across the side the cut made,
// remembered with the number of cuts of that direction met so far; the initial ancestor's
// neighbours fill the sides still open. Down the tree, each neighbour is replaced by its son
// that touches the side (or by both sons when the side is at least as long as theirs), using
// the element's own son numbers of the cuts that halved the side on the way up.
#include <array>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

int opposite(int s) { return (s + 1) % 4 + 1; }

}  // namespace

void neigbr(int NEL, rt::fvec<int> NEIG) {
    const gutil::Trace trace(gutil::routine<"neigbr">, "NEIGBR", NEL);
    const int nrelin = cdata.nrelin;

    for (int k = 1; k <= 8; ++k) NEIG(k) = 0;
    std::array<int, 5> NSIDE{}, NEIGEN{};
    // The son numbers of the ancestors, by split type, from NEL upwards. A chain of ancestors
    // can hold every family of the table; only entries written on the way up are read.
    std::array<int, kMaxTre + 1> NRSONX, NRSONY;
    int NGENX = 1, NGENY = 1;

    // Up the tree.
    int NELP = NEL;
    bool complete = false;
    while (NELP > nrelin) {
        int NRF = 0, NRS = 0;
        faminf(NELP, NRF, NRS);
        const int IXY = ctree.family(4, NRF);
        if (NGENX > kMaxTre || NGENY > kMaxTre) dbase_error("NEIGBR", "FAMILY TREE DEEPER THAN THE FAMILY TABLE");
        if (IXY == 1)
            NRSONY[static_cast<std::size_t>(NGENY)] = NRS;
        else
            NRSONX[static_cast<std::size_t>(NGENX)] = NRS;
        const int brother = NRS == 2 ? nrelin + 2 * NRF - 1 : nrelin + 2 * NRF;
        const int ISIDE = IXY == 1 ? (NRS == 1 ? 3 : 1) : (NRS == 1 ? 2 : 4);
        if (NEIG(ISIDE) == 0) {
            NEIG(ISIDE) = brother;
            NSIDE[static_cast<std::size_t>(ISIDE)] = opposite(ISIDE);
            NEIGEN[static_cast<std::size_t>(ISIDE)] = (ISIDE == 1 || ISIDE == 3) ? NGENX : NGENY;
        }
        if (NEIG(1) != 0 && NEIG(2) != 0 && NEIG(3) != 0 && NEIG(4) != 0) {
            complete = true;
            break;
        }
        if (IXY == 1)
            ++NGENY;
        else
            ++NGENX;
        NELP = ctree.family(1, NRF);
    }
    trace.value("NEL", NEL).array("NEIG", NEIG, 1, 8);

    // The initial ancestor's neighbours.
    if (!complete) {
        for (int s = 1; s <= 4; ++s) {
            if (NEIG(s) != 0) continue;
            const int v = cneig.NEIG(s, NELP);
            NEIG(s) = v > 0 ? v : 0;
            if (v > 0) NSIDE[static_cast<std::size_t>(s)] = opposite(s);
            NEIGEN[static_cast<std::size_t>(s)] = (s == 1 || s == 3) ? NGENX : NGENY;
        }
        trace.value("NEL", NEL).array("NEIG", NEIG, 1, 8);
    }
    trace.value("NEL", NEL).array("NEIGEN", rt::fvec<const int>(&NEIGEN[1], 4));

    // Down the neighbours' trees.
    for (int K = 1; K <= 8; ++K) {
        if (NEIG(K) == 0) continue;
        const int s = (K - 1) % 4 + 1;
        const auto su = static_cast<std::size_t>(s);
        const int ISN = NSIDE[su];
        for (;;) {
            int NELSON = 0;
            findfs(NEIG(K), NELSON);
            if (NELSON == 0) break;
            const int NELSON2 = NELSON + 1;
            int NRF = 0, NRS = 0;
            faminf(NELSON, NRF, NRS);
            const int IXY = ctree.family(4, NRF);
            if (NEIGEN[su] < 2) {
                // The neighbour's side is no longer than side s: its sons touching s replace it.
                switch (s) {
                    case 1:
                        if (IXY == 1) {
                            NEIG(K) = NELSON2;
                        } else {
                            NEIG(1) = NELSON;
                            NEIG(5) = NELSON2;
                        }
                        break;
                    case 2:
                        if (IXY == 2) {
                            NEIG(K) = NELSON;
                        } else {
                            NEIG(2) = NELSON;
                            NEIG(6) = NELSON2;
                        }
                        break;
                    case 3:
                        if (IXY == 1) {
                            NEIG(K) = NELSON;
                        } else {
                            NEIG(3) = NELSON2;
                            NEIG(7) = NELSON;
                        }
                        break;
                    default:
                        if (IXY == 2) {
                            NEIG(K) = NELSON2;
                        } else {
                            NEIG(4) = NELSON2;
                            NEIG(8) = NELSON;
                        }
                        break;
                }
                continue;
            }
            // The neighbour is longer than side s: one son touches it.
            if (K > 4) {
                rt::fail_run(rt::fmt::free("WE SHOULD NOT BE HERE - STOP"));
            }
            if (s == 1 || s == 3) {
                if (IXY == 1) {
                    NEIG(K) = (ISN == 1 || ISN == 2) ? NELSON : NELSON2;
                } else {
                    NEIGEN[su] -= 1;
                    NEIG(K) = NRSONX[static_cast<std::size_t>(NEIGEN[su])] == 1 ? NELSON : NELSON2;
                }
            } else {
                if (IXY == 2) {
                    NEIG(K) = ISN / 2 == 2 ? NELSON : NELSON2;
                } else {
                    NEIGEN[su] -= 1;
                    NEIG(K) = NRSONY[static_cast<std::size_t>(NEIGEN[su])] == 1 ? NELSON : NELSON2;
                }
            }
        }
    }
    trace.value("NEL", NEL).array("NEIG", NEIG, 1, 8).stop();
}

}  // namespace bostra
