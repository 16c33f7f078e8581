// Test support: the plots of the flow run's post-processing menus as recording fakes in
// flow_services(), and distinct states in the solution arrays cuold and cunew.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "ffld/card.hpp"

namespace test {

// Which array a plot was handed: "UOLD", "UNEW" or "OTHER" (a copy).
inline const char* flow_array_name(rt::fmat<const double> U) {
    if (U.data() == bostra::cuold.UOLD.view().data()) return "UOLD";
    if (U.data() == bostra::cunew.UNEW.view().data()) return "UNEW";
    return "OTHER";
}

// Distinct values at every location, different in the two arrays.
inline void fill_flow_states() {
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int k = 1; k <= 4; ++k) {
            bostra::cuold.UOLD(L, k) = 0.1 * L + k / 7.0;
            bostra::cunew.UNEW(L, k) = 1000.0 / (L + k) + 0.3 * k;
        }
}

// Installs fakes of the menus' plots that append one line per call to CALLS ("mapcnc UNEW -1":
// the plot, the array, the code; with TITLES also the plot title) and keep in CAPTURED column k
// of the array a plot of component k was handed.
struct FlowPostFakes {
    std::vector<std::string> calls;
    std::vector<double> captured;
    bool titles = false;

    void record(const char* name, rt::fmat<const double> U, int ICODE) {
        std::ostringstream s;
        s << name << " " << flow_array_name(U) << " " << ICODE;
        if (titles) s << " " << ffld::ctitle.TITLE.trimmed();
        calls.push_back(s.str());
        captured.clear();
        if (ICODE < 0 && ICODE >= -4)
            for (long L = 1; L <= U.ld(); ++L) captured.push_back(U(L, -ICODE));
    }

    void install() {
        auto& fs = bostra::flow_services();
        fs = {};
        fs.mapc3dwr = [this](rt::fmat<const double> U, int c) { record("mapc3dwr", U, c); };
        fs.mapcnc = [this](rt::fmat<const double> U, int c) { record("mapcnc", U, c); };
        fs.drprof = [this](rt::fmat<const double> U, int c) { record("drprof", U, c); };
        fs.dumpprof = [this](rt::fmat<const double> U, int c) { record("dumpprof", U, c); };
        fs.drprof2 = [this](rt::fmat<const double> A, rt::fmat<const double> B, int c) {
            calls.push_back(std::string("drprof2 ") + flow_array_name(A) + " " + flow_array_name(B) + " " +
                            std::to_string(c));
        };
        fs.mapvec = [this](rt::fmat<const double> U) { calls.push_back(std::string("mapvec ") + flow_array_name(U)); };
        fs.drplot = [this] { calls.push_back("drplot"); };
        fs.meshwr = [this](rt::fmat<double> A, rt::fmat<double> B) {
            calls.push_back(std::string("meshwr ") + flow_array_name(A) + " " + flow_array_name(B) +
                            (titles ? " " : " title ") + std::string(ffld::ctitle.TITLE.trimmed()));
        };
        fs.diserr1 = [this](rt::fvec<const int>, int NUN, rt::fvec<const int> RE, int NRE) {
            std::ostringstream s;
            s << "diserr1 " << NUN << " " << NRE;
            for (int i = 1; i <= NRE; ++i) s << " " << RE(i);
            calls.push_back(s.str());
        };
    }
};

}  // namespace test
