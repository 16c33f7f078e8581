// refel, unrefel, enrichel, reproj: the element-set commands' change of one element (the
// return codes IRET are named in dbase2o.hpp).
#include <algorithm>
#include <string>

#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// " ELEMENT", NEL and TEXT in the form (A8, I4, A<len>).
std::string element_line(int NEL, std::string_view TEXT) {
    return rt::fmt::A(" ELEMENT", 8) + rt::fmt::I(NEL, 4) + std::string(TEXT);
}

// The existence of NEL above nrelin: a son of a family in use (F, S its family and son number),
// a family number beyond the tree, or a free family.
enum class Existence { in_use, beyond_tree, free_family };

Existence existence(int NEL, int& F, int& S) {
    if (NEL < 1) return Existence::free_family;
    faminf(NEL, F, S);
    if (F > kMaxTre || F < 1) return Existence::beyond_tree;
    if (ctree.family(1, F) == 0) return Existence::free_family;
    return Existence::in_use;
}

bool refined(int NEL) {
    int NFS = 0;
    findfs(NEL, NFS);
    return NFS != 0;
}

// Whether a side of NEL without a neighbour lies on boundary IBOUND (always for IBOUND 0).
bool on_boundary(int NEL, int IBOUND) {
    if (IBOUND == 0) return true;
    rt::Arr1<int, 8> NEIG;
    neigbr(NEL, NEIG);
    for (int s = 1; s <= 4; ++s) {
        if (NEIG(s) != 0) continue;
        int b = 0;
        findty(NEL, s, b);
        if (b == IBOUND) return true;
    }
    return false;
}

// Whether NEL is in the current element set; set 1 (and no set chosen) is the whole mesh.
bool in_set(int NEL) {
    if (csetf.ISETC <= 1) return true;
    int IN = 0;
    findst(NEL, IN);
    return IN != 0;
}

void changed() {
    cflags.IFLAG(1) = 0;
    cflags.IFLAG(2) = 0;
}

}  // namespace

void refel(int NEL, int IBOUND, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU, int& IRET) {
    IRET = kElsetDone;
    if (NEL > cdata.nrelin || NEL < 1) {
        int F = 0, S = 0;
        const Existence e = existence(NEL, F, S);
        if (e != Existence::in_use) {
            const bool beyond = e == Existence::beyond_tree;
            ffld::ffldou(76, 2, element_line(NEL, " HAS A NONEXISTENT"));
            ffld::ffldou(0, 5, beyond ? " FAMILY NUMBER AND WAS NOT REFINED" : " FATHER AND WAS NOT REFINED");
            IRET = beyond ? kRefelFamilyTooBig : kRefelFreeFamily;
            return;
        }
    }
    if (refined(NEL)) {
        IRET = kRefelRefined;
        return;
    }
    if (!on_boundary(NEL, IBOUND)) {
        IRET = kRefelOffBoundary;
        return;
    }
    if (!in_set(NEL)) {
        IRET = kRefelNotInSet;
        return;
    }
    refine(NEL, U1, U2, ICOLU);
    changed();
}

void unrefel(int NEL, int IBOUND, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU, int& IRET) {
    IRET = kElsetDone;
    if (NEL <= cdata.nrelin && NEL >= 1) {
        IRET = kUnrefelInitial;
        return;
    }
    int F = 0, S = 0;
    const Existence e = existence(NEL, F, S);
    if (e != Existence::in_use) {
        const bool beyond = e == Existence::beyond_tree;
        ffld::ffldou(76, 2, element_line(NEL, " HAS A NONEXISTENT"));
        ffld::ffldou(0, 5, beyond ? " FAMILY NUMBER AND ITS FATHER WAS NOT UNREFINED"
                                  : " FATHER AND ITS FATHER WAS NOT UNREFINED");
        IRET = beyond ? kUnrefelFamilyTooBig : kUnrefelFreeFamily;
        return;
    }
    if (refined(NEL)) {
        ffld::ffldou(82, 2, element_line(NEL, " HAS BEEN REFINED,"));
        ffld::ffldou(0, 5, " AND ITS FATHER CANNOT BE UNREFINED");
        IRET = kUnrefelRefined;
        return;
    }
    // The element refined into four that NEL is a quarter of: the father of NEL's father when
    // NEL's family is the cut of a son of a cut of type 1.
    int FA = ctree.family(1, F);
    if (ctree.family(4, F) == 2 && FA > cdata.nrelin) {
        int FF = 0, SF = 0;
        faminf(FA, FF, SF);
        if (ctree.family(4, FF) == 1) FA = ctree.family(1, FF);
    }
    if (!on_boundary(FA, IBOUND)) {
        IRET = kUnrefelOffBoundary;
        return;
    }
    if (!in_set(FA)) {
        IRET = kUnrefelNotInSet;
        return;
    }
    int NEXELE = 0;
    // Whatever was merged, the solution no longer matches the mesh.
    if (unrefi_checked(FA, IRET, NEXELE, U1, U2, ICOLU)) changed();
    if (IRET == kUnrefOrdersChanged) {
        const std::string line = std::string(" WARNING! UPON UNREFINING THE ") + "FATHER OF ELEMENT " + rt::fmt::I(NEL, 4);
        ffld::ffldou(0, 5, line, 52);
        ffld::ffldou(0, 5, " ORDERS OF CERTAIN NODES HAD TO BE CHANGED.");
    } else if (IRET == kUnrefOrders) {
        ffld::ffldou(83, 2, rt::fmt::A(" WARNING! ELEMENT ", 18) + rt::fmt::I(NEL, 4) + " HAS A DIFFERENT ORDER");
        ffld::ffldou(0, 5, " THAN ONE OF ITS BROTHERS AND COULD NOT BE UNREFINED");
    } else if (IRET == kUnrefInterior) {
        ffld::ffldou(84, 2, rt::fmt::A(" WARNING! ELEMENT ", 18) + rt::fmt::I(NEL, 4) + " HAS AN INTERIOR NODE");
        ffld::ffldou(0, 5, " AND ITS FATHER COULD NOT BE UNREFINED");
    }
}

bool unrefi_checked(int NEL, int& IER, int& NEXELE, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM) {
    const int families = cdata.NRFAM;
    unrefi(NEL, IER, NEXELE, UOLD, UNEW, LDIM);
    const bool merged = cdata.NRFAM < families;
    // unrefi answers kUnrefOrdersChanged also when it refuses; then nothing was done.
    if (IER == kUnrefOrdersChanged && !merged) IER = kUnrefNeighbour;
    return merged;
}

void enrichel(int NEL, int IBOUND, rt::fmat<double> U1, rt::fmat<double> U2, int ICOLU, int K, int IABS,
              int& IRET) {
    IRET = kElsetDone;
    if (NEL > cdata.nrelin || NEL < 1) {
        int F = 0, S = 0;
        const Existence e = existence(NEL, F, S);
        if (e != Existence::in_use) {
            ffld::ffldou(76, 2, element_line(NEL, " HAS A NONEXISTENT"));
            ffld::ffldou(0, 5, e == Existence::beyond_tree ? " FAMILY NUMBER AND WAS NOT CHANGED"
                                                           : " FATHER AND WAS NOT CHANGED ");
            IRET = kEnrichelNoElement;
            return;
        }
    }
    if (refined(NEL)) {
        IRET = kEnrichelRefined;
        ffld::ffldou(0, 2, element_line(NEL, " HAS BEEN H-REFINED"));
        ffld::ffldou(0, 5, " AND ITS P-ORDER WAS NOT CHANGED");
        return;
    }
    int R = 0;
    findno(NEL, R);
    const int P0 = std::max(1, celem.nick(9, R) > 0 ? celem.nick(9, R) % 100 : 0);
    int P = IABS == 0 ? P0 + K : K;
    if (P < 1) {
        IRET = kEnrichelBelowOne;
        P = 1;
    } else if (P > 8) {
        IRET = kEnrichelAboveEight;
        P = 8;
    }
    if (P == P0) {
        IRET = kEnrichelSameOrder;
        return;
    }
    if (!on_boundary(NEL, IBOUND)) {
        IRET = kEnrichelOffBoundary;
        return;
    }
    if (!in_set(NEL)) {
        IRET = kEnrichelNotInSet;
        return;
    }
    if (P > P0)
        enrich(NEL, P, U1, U2, ICOLU);
    else
        unrich(NEL, P, U1, U2, ICOLU);
    changed();
}

void reproj(int R1, int R2, int R3, int R4) {
    const int R[5] = {0, R1, R2, R3, R4};
    auto node = [&R](int k, int j) { return celem.nick(j, R[k]) > 0 ? celem.nick(j, R[k]) / 100 : 0; };
    const int C = node(1, 3);
    for (int k = 1; k <= 4; ++k)
        if (node(k, k) == 0) return;  // a corner without a node: nothing to place from
    if (C == 0) return;
    for (int i = 1; i <= 2; ++i) {
        double mid[5] = {};
        double sum = 0.0;
        for (int k = 1; k <= 4; ++k) {
            const int k1 = k % 4 + 1;
            const int m = node(k, k1);
            mid[k] = m > 0 ? cnode.XNODE(i, m) : 0.5 * (cnode.XNODE(i, node(k, k)) + cnode.XNODE(i, node(k1, k1)));
            sum += mid[k];
        }
        const double c = sum / 4;
        cnode.XNODE(i, C) = c;
        for (int k = 1; k <= 4; ++k) {
            const int n9 = node(k, 9);
            if (n9 > 0) cnode.XNODE(i, n9) = 0.5 * (cnode.XNODE(i, node(k, k)) + c);
        }
        for (int k = 1; k <= 4; ++k) {
            const int ns = node(k, k % 4 + 5);
            if (ns > 0) cnode.XNODE(i, ns) = 0.5 * (mid[k] + c);
        }
    }
}

}  // namespace bostra
