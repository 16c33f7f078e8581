// Families and ancestors.
#include <string>

#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Follows father links through the refinement forest, either one level up to list an element's
// family and its place there, or all the way to the root. Both queries read the shared mesh record
// and hand results back through reference arguments. An unknown father type or an out-of-range
// refinement kind ends the run.
[[noreturn]] void incorrect_family(const char* message, int F, int kind) {
    rt::fail_run({message, rt::fmt::free("nfather, kindrf = ", F, kind)});
}

}  // namespace

void faminf(int NEL, rt::fvec<int> NBROS, int& NRBROS, int& IPOS) {
    const auto& E = data_structure2D.ELEMS;
    for (int i = 1; i <= 4; ++i) NBROS(i) = 0;
    NRBROS = 0;
    IPOS = 0;
    const int F = E(NEL).nfather;
    if (F < 1) return;
    const auto& father = E(F);
    int n = 0;
    if (father.type == "trian") {
        if (father.kindrf < 4) n = 2;
        else if (father.kindrf == 4) n = 4;
        else incorrect_family("FAMINF: INCORRECT DATA", F, father.kindrf);
    } else if (father.type == "quadr") {
        if (father.kindrf <= 2) n = 2;
        else incorrect_family("FAMINF: INCORRECT DATA!!!", F, father.kindrf);
    } else {
        rt::fail_run("FAMINF: WRONG DATA !!!, type = " + father.type.str());
    }
    NRBROS = n;
    for (int i = 1; i <= n; ++i) {
        NBROS(i) = father.sons(i);
        if (IPOS == 0 && father.sons(i) == NEL) IPOS = i;
    }
    // This only warns: NBROS and NRBROS stay filled, so a caller must test IPOS for 0 before using
    // it as an index.
    if (IPOS == 0) rt::term_write("FAMINF: INCORRECT DATA!!! Noson=0");
}

void findan(int NEL, int& NELA, int& NLEV) {
    const auto& E = data_structure2D.ELEMS;
    NELA = NEL;
    NLEV = 0;
    // A root has a zero or negative nfather, so a root passed as NEL comes back unchanged with
    // NLEV 0.
    while (E(NELA).nfather > 0) {
        NELA = E(NELA).nfather;
        ++NLEV;
    }
}

}  // namespace narvel
