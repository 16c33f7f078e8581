// submesh0: the driver of the subdomain generator. Two quartering passes, each followed by the
// reconciliation of the side points, the fourth pass that writes the subdomain records, the
// display of the subdomains as often as asked, and the global numbering of the corner nodes.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "ffld/readers.hpp"
#include "gutil/utils.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

void kSubm0Line(std::string_view s) { rt::units().write_line(rt::kTerminalOut, rt::fmt::free(s)); }

// The passes of the generation, with the display of the subdomains on request before the
// global numbering when ASK is set.
void kSubm0Passes(int K2, int L2, bool ASK) {
    csubact.made = 0;
    csubrec.REC.clear();
    if (K2 < 1 || L2 < 1)
        rt::fail_run(rt::fmt::free("SUBMESH0: K2 AND L2 MUST BE AT LEAST 1, K2,L2=", K2, L2, " - STOP"));
    // The subdomain solver takes elements of order 1 only: a mid-side or middle node of a
    // higher order would overrun its element matrices.
    int ORDER = 0;
    if (const int NEL = subdomain_order_fault(ORDER); NEL != 0)
        rt::fail_run(rt::fmt::free("SUBMESH0: ELEMENT", NEL, " HAS A NODE OF ORDER", ORDER,
                                   " - SUBDOMAINS TAKE ELEMENTS OF ORDER 1 ONLY - STOP"));
    kSubm0Line("CALL SUBMESH1...");
    submesh1(K2, L2, kSubdomainUnit);
    kSubm0Line("CALL SUBMESH2...");
    submesh2(kSubdomainUnit);
    kSubm0Line("CALL SUBMESH3...");
    submesh3(K2, L2, kSubdomainUnit);
    kSubm0Line("CALL SUBMESH2...");
    submesh2(kSubdomainUnit);
    kSubm0Line("CALL SUBMESH4...");
    submesh4(K2, L2, kSubdomainUnit);
    while (ASK) {
        kSubm0Line("CALLING DISERR2...? IWS=0/1");
        int IWS = 0;
        ffld::readi("IWS", IWS);
        if (IWS != 1) break;
        flow_services().diserr2(kSubdomainUnit);
    }
    kSubm0Line("CALL SUBMESH5...");
    csubact.made = 0;
    submesh5(kSubdomainUnit);
    csubact.nrelin = cdata.nrelin;
    csubact.NRELEM = cdata.NRELEM;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM && k <= static_cast<int>(csubact.LIST.size()); ++k) {
        NEL = nelcon(NEL);
        csubact.LIST(k) = NEL;
    }
    csubact.NRCORN = subm5.NRCORN;
    csubact.made = 1;
}

}  // namespace

int subdomain_order_fault(int& ORDER) {
    ORDER = 0;
    for (int NELINIT = 1; NELINIT <= cdata.nrelin; ++NELINIT) {
        int NEL = 0;
        for (int step = 0; step <= cdata.NRELEM; ++step) {
            NEL = nelcon0(NEL, NELINIT);
            if (NEL == 0) break;
            int row = 0;
            findno(NEL, row);
            for (int k = 5; k <= 9; ++k) {
                int node = 0, order = 0;
                gutil::decode(celem.nick(k, row), node, order);
                if (order > 1) {
                    ORDER = order;
                    return NEL;
                }
            }
        }
    }
    return 0;
}

void submesh0(int K2, int L2) { kSubm0Passes(K2, L2, true); }

void make_subdomains(int K2, int L2) { kSubm0Passes(K2, L2, false); }

bool subdomains_stale() {
    if (csubact.made != 1 || csubact.nrelin != cdata.nrelin || csubact.NRELEM != cdata.NRELEM) return true;
    if (cdata.NRELEM > static_cast<int>(csubact.LIST.size())) return true;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        if (csubact.LIST(k) != NEL) return true;
    }
    return false;
}

}  // namespace bostra
