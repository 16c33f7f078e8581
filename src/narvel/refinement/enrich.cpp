// enrich: an active element given a new order under the minimum rule.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The question of the trace: 1 shows the post-processing menu before going on.
void display_question() {
    rt::term_write(rt::fmt::free("DISPLAY CURRENT MESH, IWS=0/1 ?"));
    int IWS = 0;
    ffld::readi("IWS", IWS);
    if (IWS == 1) refinement_services().postldem();
}

}  // namespace

// An empty result means the order is accepted; otherwise it holds the lines to show the user.
// Nothing is changed here, so it can be asked before any work is done.
std::vector<std::string> enrich_refusal(int NEL, int NEWP) {
    const Element& el = data_structure2D.ELEMS(NEL);
    const std::string top = std::to_string(kMaxOrderBreak);
    if (el.type == "trian") {
        if (NEWP >= 1 && NEWP <= kMaxOrderBreak) return {};
        return {rt::fmt::free("enrich: WRONG INPUT: Newp = ", NEWP),
                rt::fmt::free("enrich: THE ORDER OF TRIANGLE", NEL) + " MUST BE 1 TO " + top};
    }
    // A type that is neither figure is not refused here; enrich stops the run on it when it sets
    // the orders.
    if (el.type != "quadr") return {};
    int NEWPH = 0, NEWPV = 0;
    decode(NEWP, NEWPH, NEWPV);
    // Both parts must be in range on their own: 32 passes as 3 and 2, while 30 fails because its
    // second part is 0.
    if (NEWPH >= 1 && NEWPH <= kMaxOrderBreak && NEWPV >= 1 && NEWPV <= kMaxOrderBreak) return {};
    return {rt::fmt::free("enrich: WRONG INPUT: newph,newpv = ", NEWPH, NEWPV),
            rt::fmt::free("enrich: THE ORDER OF QUADRILATERAL", NEL) + " IS 10 ph + pv, ph AND pv EACH 1 TO " + top +
                " (11 TO " + top + top + ", E.G. 32)"};
}

// Starts from the requested order on all sides, lowers each side to what its neighbours allow, and
// stores the result last. A larger neighbour may have its shared side changed on the way; smaller
// or equal neighbours are only read.
void enrich(int NEL, int NEWP) {
    auto& ds = data_structure2D;
    const gutil::Trace trace(gutil::routine<"enrich">, "ENRICH", NEL);
    if (trace) {
        trace.value("NEL", NEL);
        trace.value("NEWP", NEWP);
        display_question();
    }

    // 2. The requested orders.
    const Element& el = ds.ELEMS(NEL);
    const bool tri = el.type == "trian";
    const int nv = tri ? 3 : 4;
    std::array<int, 5> NORDER{};
    // The test comes before any modordt or modordq call, so a refused order leaves the mesh as it
    // was.
    if (const std::vector<std::string> refused = enrich_refusal(NEL, NEWP); !refused.empty()) {
        for (const std::string& line : refused) rt::term_write(line);
        // The pause lets the user read it (a script's halt reads nothing: its next line is an
        // answer of its own); the command that asked for the order was not done.
        rt::halt_any(" enrich: type a line to go on");
        not_done();
        return;
    }
    if (tri) {
        NORDER = {NEWP, NEWP, NEWP, NEWP, 0};
    } else if (el.type == "quadr") {
        int NEWPH = 0, NEWPV = 0;
        decode(NEWP, NEWPH, NEWPV);
        // Sides 1 and 3 take the first order, sides 2 and 4 the second, and the middle node the
        // packed number: 32 gives {3, 2, 3, 2, 32}.
        NORDER = {NEWPH, NEWPV, NEWPH, NEWPV, NEWP};
    } else {
        rt::fail_run(rt::fmt::free("enrich: ERROR !! Nel,ELEMS(Nel)%type = ", NEL, el.type.str()));
    }
    // Returns a reference, so the loops below lower NORDER in place through 1-based side numbers.
    auto ord = [&](int i) -> int& { return NORDER[static_cast<std::size_t>(i - 1)]; };

    // 3. The neighbours.
    rt::Arr2<int, 2, 4> NEIG;
    rt::Arr1<int, 4> NNSIDE;
    // The sign of NEIG(1, i) picks the loop: negative is the negated number of a larger neighbour,
    // positive a smaller or equal one. Zero is skipped by both, so that side keeps the request.
    neigbr(NEL, NEIG.view(), NNSIDE.view());
    if (trace) {
        trace.array("NORDER", NORDER, 1, nv + 1);
        trace.matrix("NEIG", rt::fmat<const int>(NEIG.data(), 2), 1, 2, 1, nv);
    }
    auto trace_side = [&](const char* what, int i, int NELN1, int NORD1, int NELN2, int NORD2) {
        if (!trace) return;
        rt::term_write(rt::fmt::free(what, i));
        trace.value("NELN1", NELN1);
        trace.value("NORD1", NORD1);
        trace.value("NELN2", NELN2);
        trace.value("NORD2", NORD2);
        trace.value("NORDER(I)", ord(i));
    };

    // 4. Larger neighbours: the large side takes the smallest order seen from it.
    for (int i = 1; i <= nv; ++i) {
        if (NEIG(1, i) >= 0) continue;
        const int NELN1 = -NEIG(1, i), S = NNSIDE(i);
        int NORD1 = 0, NORD2 = 0;
        findp(NELN1, S, NORD1);
        rt::Arr2<int, 2, 4> NEIGN;
        rt::Arr1<int, 4> NNSIDEN;
        neigbr(NELN1, NEIGN.view(), NNSIDEN.view());
        // Two elements lie along side S of the large neighbour. One is NEL, so the other entry is
        // the element sharing that side with it.
        const int NELN2 = NEIGN(1, S) == NEL ? NEIGN(2, S) : NEIGN(1, S);
        // The next findp asks NELN2 for its side i, which is right only if the large neighbour
        // meets both small elements on their side i.
        if (NNSIDEN(S) != i || NELN2 <= 0) rt::fail_run(rt::fmt::free("enrich: INCONSISTENCY IN DATA STRUCTURE !!"));
        findp(NELN2, i, NORD2);
        // With 4 requested, 3 on the large side and 2 on the other small element, the side gets 2.
        ord(i) = std::min({ord(i), NORD1, NORD2});
        trace_side("BIG NEIGHBORS: I=", i, NELN1, NORD1, NELN2, NORD2);
        std::array<int, 5> NORDERN{};
        findap(NELN1, rt::fvec<int>(NORDERN.data(), 5));
        // Only entry S is replaced; the neighbour's other orders go back as findap gave them, and
        // nothing is stored when S already has this order.
        if (ord(i) != NORDERN[static_cast<std::size_t>(S - 1)]) {
            NORDERN[static_cast<std::size_t>(S - 1)] = ord(i);
            const bool ntri = ds.ELEMS(NELN1).type == "trian";
            const rt::fvec<const int> nordern(NORDERN.data(), ntri ? 4 : 5);
            if (ntri) {
                modordt(NELN1, nordern);
            } else {
                modordq(NELN1, nordern);
                if (trace) {
                    rt::term_write(rt::fmt::free("MODIFY NEIGHBOR"));
                    trace.array("NORDERN", NORDERN, 1, 5);
                }
            }
        }
    }

    // 5. Smaller or equal neighbours.
    for (int i = 1; i <= nv; ++i) {
        if (NEIG(1, i) <= 0) continue;
        int NORD1 = 0, NORD2 = 0;
        // Both rows are looked up without a further test, so NEIG(2, i) must name an element
        // whenever NEIG(1, i) is positive.
        findp(NEIG(1, i), NNSIDE(i), NORD1);
        findp(NEIG(2, i), NNSIDE(i), NORD2);
        ord(i) = std::min({ord(i), NORD1, NORD2});
        trace_side("SMALL OR EQUAL NEIGHBORS: I=", i, NEIG(1, i), NORD1, NEIG(2, i), NORD2);
    }

    // 6, 7. Boundary sides keep the request; the middle node takes it.
    ord(nv + 1) = NEWP;
    // Sides start at the request and only go down, so on a triangle none exceeds the middle order,
    // a condition inicor4 stops the run on.
    if (tri)
        modordt(NEL, rt::fvec<const int>(NORDER.data(), 4));
    else
        modordq(NEL, rt::fvec<const int>(NORDER.data(), 5));

    // 8.
    if (trace) {
        rt::term_write(rt::fmt::free("ON EXIT"));
        display_question();
    }
}

}  // namespace narvel
