// The names narvel's routines trace under.
#include "narvel/blocks/trace_names.hpp"

namespace narvel {

namespace {

// Holds one fixed, alphabetical table of routine names and hands it out as a read-only view. The
// table is private to this file, so callers reach it through trace_names() alone, and a name added
// here shows up there with no count to update.
constexpr std::string_view kTraceNames[] = {
    "ADERIVAT", "AFFELEM", "AFFELEM1", "AFFSELEC", "BCKWRD", "BCMODEM", "BDERIVAT", "BREAKQ2H", "BREAKQ2V",
    "BREAKT4", "CELEMEM", "CELEMEM0", "CELEMEM1", "CELEMEM2", "CELEMEM3", "CINFELEM", "CNST1", "CNST11",
    "CNST2", "CNST21", "COMPLT", "CPDOFQ", "CSDERIVA", "DHPMEDG", "DISERR", "ELMSOL", "ENRICH", "ERRDIV",
    "ERREST", "ERRTRUE", "EXACT", "EXACTCYL", "FDERIVAT", "FGDERIVA", "FINLIMS", "FRESNEL", "FRWCP", "FRWRS",
    "HDERIVAT", "HP2GEN", "HPMSID", "HPMSID1", "INFELDAT", "INICOR4", "INIDOF1", "INIDOF2", "INIDOF4",
    "INTERP", "LOGICEM", "LOGICINF", "LOGICMQE", "LOGICQEM", "LOGICTEM", "LSVISID1", "LSVISIDS", "MAIN1",
    "MAPC3D", "MAPCNC", "MLINE", "MODORDQ", "NCORINF", "NODCOR", "NODGEN", "NODMOD", "PROJ1", "REFINE4",
    "REORDQEM", "REORDTEM", "RESOL", "SCOPYBJ", "SOLEINF", "SOLELM", "SOLELM0", "SOLOUTIF", "SOLVE1", "START",
    "SURFSS", "TEST", "TSTSOL", "UPDATENE", "UPDATEQ", "UPDATET",
};

}  // namespace

// The span points into the constant table, which lives as long as the program, so callers may keep
// it without copying.
std::span<const std::string_view> trace_names() { return kTraceNames; }

}  // namespace narvel
