// The rules by which a break gives the E entries of the new nodes.
#include "narvel/refinement/inidof_rules.hpp"

#include <algorithm>

#include "gutil/trace.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/refinement/refinement.hpp"

namespace narvel::inidof_rules {

namespace rd = refinement_detail;

void halves(const Father& F, int J, int P, SonBlock FIRST, SonBlock SECOND) {
    // mu is the midpoint entry, stored in both halves so that they agree at their common end. With
    // P = 1 neither loop over l runs and mu is 0.5 * (c1 * E(1) + c2 * E(2)).
    zc mu = rd::c1() * F.E(J, 1) + rd::c2() * F.E(J, 2);
    for (int l = 1; l <= P - 1; ++l) mu += rd::m(l) * F.E(J, l + 2);
    mu *= 0.5;
    FIRST.E(1) = 0.5 * F.E(J, 1);
    FIRST.E(2) = mu;
    SECOND.E(1) = mu;
    SECOND.E(2) = 0.5 * F.E(J, 2);
    // Entries 1 and 2 belong to the ends, so the P - 1 others sit at i + 2 and depend only on the
    // father's own entries past 2.
    for (int i = 1; i <= P - 1; ++i) {
        zc f = 0.0, s = 0.0;
        for (int l = 1; l <= P - 1; ++l) {
            f += rd::F(i, l) * F.E(J, l + 2);
            s += rd::S(i, l) * F.E(J, l + 2);
        }
        FIRST.E(i + 2) = 0.5 * f;
        SECOND.E(i + 2) = 0.5 * s;
    }
}

void other_son(SonBlock FROM, SonBlock TO, int P) {
    // FROM and TO must be different blocks: this write comes before FROM.E(1) is read.
    TO.E(1) = -FROM.E(2);
    TO.E(2) = -FROM.E(1);
    // For P = 3, entry 3 (i = 1) changes sign and entry 4 (i = 2) keeps it.
    for (int i = 1; i <= P - 1; ++i) TO.E(i + 2) = i % 2 == 0 ? FROM.E(i + 2) : -FROM.E(i + 2);
}

void trace_dofs(const gutil::Trace& t, std::string_view TYPE, rt::fmat<int> NORDERS, int S, rt::farr3<zc> ZSOLS,
                bool LAST) {
    if (!t) return;
    int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0;
    const bool tri = TYPE == "trian";
    celndofem(TYPE, rt::fvec<const int>(&NORDERS(1, S), tri ? 4 : 5), NRDOFG, NRDOFP, NRDOFE);
    std::array<zc, kSonColsQuad> ZAUX{};
    const int n = NRDOFE + NRDOFP;
    // Only equation 1 is copied, and a count beyond ZAUX's fixed size is cut.
    for (int j = 1; j <= n && j <= kSonColsQuad; ++j) ZAUX[static_cast<std::size_t>(j - 1)] = ZSOLS(1, j, S);
    t.array("DOFS", ZAUX, 1, std::min(n, kSonColsQuad));
    if (LAST) t.stop();
}

}  // namespace narvel::inidof_rules
