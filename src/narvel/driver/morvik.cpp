// narvel's start-up, second half (morvik), and the hand-over to the keyword loop.
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Reads the user order of the NRELIS initial elements from "files/input", over as many
// records as it needs. It must name every initial element once: anything else would make the
// traversal miss elements or visit them twice.
void read_order_list() {
    const int nrelis = data_structure2D.NRELIS;
    if (nrelis <= 0) return;
    if (nrelis > kMaxOrderList)
        rt::fail_run(rt::fmt::free("morvik: NRELIS TOO BIG FOR THE ORDER OF INITIAL ELEMENTS: ", nrelis,
                                   " (AT MOST", kMaxOrderList, ")"));
    rt::ListIn in(cinout.NIN);
    for (int i = 1; i <= nrelis; ++i) {
        rt::ReadResult r = in.get(cnelcon.NLIST(i));
        if (!r) rt::fail_read(cinout.NIN, "the order of the initial elements", r);
    }
    std::vector<int> seen(static_cast<std::size_t>(nrelis) + 1, 0);
    std::vector<std::string> faults;
    for (int i = 1; i <= nrelis; ++i) {
        const int nel = cnelcon.NLIST(i);
        if (nel < 1 || nel > nrelis) {
            faults.push_back(rt::fmt::free("morvik: ELEMENT", nel, " IN THE ORDER OF INITIAL ELEMENTS (ENTRY", i,
                                           ") IS NOT AN INITIAL ELEMENT 1 TO", nrelis));
        } else if (seen[static_cast<std::size_t>(nel)]++ > 0) {
            faults.push_back(rt::fmt::free("morvik: ELEMENT", nel,
                                           " APPEARS TWICE IN THE ORDER OF INITIAL ELEMENTS (ENTRY", i, ")"));
        }
    }
    if (!faults.empty()) rt::fail_run(faults);
}

}  // namespace

void morvik() {
    rt::term_write("MORVIK: GENERATION OF INITIAL COARSE MESH...");
    gutil::Trace(gutil::routine<"morvik">, "MAIN1").value("NRBREAKS", gutil::cdbg1.NRBREAKS).stop();

    rt::term_write("CALLING cnst1EM...");
    cnst1em();
    cnst2em();

    physin();

    // The order flag: the first value of the next record; the rest of the record is ignored.
    rt::read_or_stop(cinout.NIN, "the order flag of the initial elements", cnelcon.NFLAG);
    if (cnelcon.NFLAG != 0 && cnelcon.NFLAG != 1)
        refuse_input(cinout.NIN, "the order flag of the initial elements",
                     "ORDER FLAG = " + std::to_string(cnelcon.NFLAG) +
                         ", MUST BE 0 (NATURAL ORDER) OR 1 (AN ORDER LIST FOLLOWS)");
    if (cnelcon.NFLAG == 1) {
        rt::term_write("****************************************");
        rt::term_write("*                                      *");
        rt::term_write("*  ORDER OF INITIAL ELEMENTS REDEFINED *");
        rt::term_write("*                                      *");
        rt::term_write("****************************************");
        read_order_list();
    }

    rt::term_write("morvik: generate infinite elements...");
    infeldat();

    student();
    rt::stop_run(rt::kStatusOk);
}

}  // namespace narvel
