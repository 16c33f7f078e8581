// The names bostra's routines trace under.
#include "bostra/menus/run_state/trace_names.hpp"

namespace bostra {

namespace {

// The order is that of the character codes, where digits come before letters and a shorter name
// before its extensions: ADAPTB, ADAPTB1, ADAPTH. The array takes its size from the list, so a new
// name needs no count changed.
constexpr std::string_view kTraceNames[] = {
    "ACTCOORD", "ACTNODES", "ACTSIDES", "ADAPTB", "ADAPTB1", "ADAPTH", "ARTVISC", "ARTVISC1", "AVERAGE",
    "BCELEM0", "BCELEM01", "BCELEMP0", "BCOEFF0", "BCOPENE", "BCSYME2", "BCWALLE", "BJACOBI0", "BJACOBI1",
    "BJACOBI2", "BREAK", "BREAK1", "BREAK2", "BREAKIN1", "BREAKIN2", "BREAKIN3", "DECIDE", "DISERR1",
    "DRPROF", "DUMPIN3", "DUMPPROF", "ENRICH", "EQUI", "EQUI1", "ERRCON", "ERRCONB", "ERREST", "ESTABNOD",
    "FINDPAT", "FINDPAT1", "FLUXESV", "FLUXJUMP", "GENOD1", "GMRES", "INDICAT", "INFLOVEC", "INITCON",
    "INITCON1", "LOGIC1", "LOGIC2", "MAPC3D", "MAPC3D4", "MAPCNC", "MCOEFF", "MCOEFF4", "MCOEFFE", "MESH",
    "NEIGBR", "NODCOR", "POSTLDEM", "REFINEXY", "RESEREST", "RESIDU1", "RESIDUAL", "SOLELM", "SOLEVAL2",
    "SOLEVALU", "SOLIN2", "SOLVE2", "SOLWALL", "SPLIT1", "SPLIT2", "STEP3", "STRESSES", "SUBMESH", "SUBMESH1",
    "SUBMESH2", "SUBMESH3", "SUBMESH4", "SUBMESH5", "TESTCON", "TESTCONS", "TESTEP4", "TIMESTE1", "TIMESTEP",
    "UNREFI", "UNREFIXY", "USERFN", "USFNXY", "VISCPP",
};

}  // namespace

// The span points into the constant array, which lives as long as the program, so profile() can
// store it without copying the names.
std::span<const std::string_view> trace_names() { return kTraceNames; }

}  // namespace bostra
